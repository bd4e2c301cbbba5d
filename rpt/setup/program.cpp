// The program entry and the end of the program on a run-time error.
#include "rpt/setup/program.h"

#include <memory>
#include <string>

#include "rpt/report/report_run.h"
#include "rpt/runtime/run_error.h"
#include "rpt/setup/error_text.h"

namespace rpt {

void RunDvanrpt(Dvanrpt& d) {
    try {
        ReportRun(d);
    } catch (const RunError& error) {
        Console& console = d.rt.console;
        console.NewLine();
        console.Print(ErrorText(error.number()));
        console.NewLine();
        d.rt.EndProgram(static_cast<uint8_t>(error.number()));
    }
}

// EXEC puts the program's memory right after its PSP, where the code segment begins.
static_assert(kPspParagraphs == platform::Process::kPspParagraphs);

int DvanrptProgram::run(platform::Process& self) {
    Runtime rt(machine_, ProgramSegments::AfterPsp(self.psp()));
    Dvanrpt d(rt, shell_, self.command_tail());
    RunDvanrpt(d);
}

void RegisterDvanrpt(platform::Dos& dos, platform::CommandShell& shell) {
    dos.register_program(
        std::string(kProgramName), kImageParagraphs,
        [&shell](platform::Machine& machine) -> std::unique_ptr<platform::Program> {
            return std::make_unique<DvanrptProgram>(machine, shell);
        });
}

}  // namespace rpt
