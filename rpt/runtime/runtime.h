// The runtime of one DVANRPT run: its console, keyboard, sound and files on the machine, the
// critical-error handler it keeps while it runs, and the way it ends.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "rpt/runtime/console.h"
#include "rpt/runtime/critical_error.h"
#include "rpt/runtime/dos_files.h"
#include "rpt/runtime/keys.h"
#include "rpt/runtime/program_image.h"
#include "rpt/runtime/sound.h"

namespace rpt {

class Runtime {
  public:
    Runtime(platform::Machine& machine, const ProgramSegments& segments);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    platform::Machine& machine() { return machine_; }

    // Closes every file and ends the program through DOS (INT 21h AH=4Ch).
    [[noreturn]] void EndProgram(uint8_t status);

    Console console;
    Keys keys;
    Sound sound;
    CriticalErrorHandler critical_errors;
    DosFiles files;

  private:
    platform::Machine& machine_;
};

}  // namespace rpt
