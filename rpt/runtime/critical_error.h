// DVANRPT's critical-error handler (INT 24h) for as long as it runs: it answers Fail, so a
// printer that is off line or a drive that is not ready comes back to the program as a failed
// call instead of DOS asking "Abort, Retry, Fail?", and it keeps what went wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/machine.h"
#include "rpt/runtime/program_image.h"

namespace rpt {

struct CriticalErrorReport {
    uint8_t code = 0;     // DI low byte: 0 write-protected ... 0Ch general failure
    bool on_disk = true;  // AH bit 7 clear: a disk, not a character device
};

class CriticalErrorHandler {
  public:
    CriticalErrorHandler(platform::Machine& machine, const ProgramSegments& segments);
    ~CriticalErrorHandler();
    CriticalErrorHandler(const CriticalErrorHandler&) = delete;
    CriticalErrorHandler& operator=(const CriticalErrorHandler&) = delete;

    // What the handler saw since the last Take(), and forgets it.
    std::optional<CriticalErrorReport> Take() { return std::exchange(last_, std::nullopt); }

  private:
    void Handle(platform::Regs& regs);

    platform::Machine& machine_;
    platform::FarPtr previous_;
    platform::Interrupts::Registration registration_;
    std::optional<CriticalErrorReport> last_;
};

}  // namespace rpt
