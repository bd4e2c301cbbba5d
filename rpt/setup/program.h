// DVANRPT from its start to its end: the report runs over the shared state, and the run-time
// errors that end it with their text on the screen.
#pragma once

#include <string_view>

#include "platform/machine.h"
#include "platform/program.h"
#include "platform/shell.h"
#include "rpt/setup/dvanrpt.h"

namespace rpt {

// Runs ReportRun, the main loop; a run-time error writes its text and ends the program through DOS
// with the error number as the return code.
[[noreturn]] void RunDvanrpt(Dvanrpt& d);

inline constexpr std::string_view kProgramName = "DVANRPT";

// DVANRPT as a DOS program: EXEC gives it its memory block, in which it lays out its code and
// data segments, and it reads its words from the command tail.
class DvanrptProgram : public platform::Program {
  public:
    DvanrptProgram(platform::Machine& machine, platform::CommandShell& shell)
        : machine_(machine), shell_(shell) {}
    int run(platform::Process& self) override;

  private:
    platform::Machine& machine_;
    platform::CommandShell& shell_;
};

// Makes DVANRPT a program the machine's DOS can start, with the command interpreter it uses
// to copy, show and write files.
void RegisterDvanrpt(platform::Dos& dos, platform::CommandShell& shell);

}  // namespace rpt
