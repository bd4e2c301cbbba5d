// Bringing the runtime up and ending the program.
#include "rpt/runtime/runtime.h"

#include "rpt/runtime/run_error.h"

namespace rpt {

namespace {
constexpr uint8_t kDos = 0x21;
}  // namespace

Runtime::Runtime(platform::Machine& machine, const ProgramSegments& segments)
    : console(machine),
      keys(machine),
      sound(machine),
      critical_errors(machine, segments),
      files(machine, segments, critical_errors),
      machine_(machine) {}

void Runtime::EndProgram(uint8_t status) {
    files.CloseAll();
    platform::Regs regs;
    regs.set_ah(0x4C);  // AH=4Ch end the program with a return code
    regs.set_al(status);
    machine_.int86(kDos, regs);
    // DOS does not come back from AH=4Ch; only a routine run without DOS gets here.
    throw ProgramEnded(status);
}

}  // namespace rpt
