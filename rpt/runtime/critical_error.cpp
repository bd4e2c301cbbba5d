// The INT 24h handler that answers Fail.
#include "rpt/runtime/critical_error.h"

namespace rpt {

namespace {
constexpr uint8_t kCriticalErrorVector = 0x24;
constexpr uint8_t kAnswerFail = 3;
constexpr uint8_t kNotADisk = 0x80;
}  // namespace

CriticalErrorHandler::CriticalErrorHandler(platform::Machine& machine,
                                           const ProgramSegments& segments)
    : machine_(machine) {
    auto& interrupts = machine.interrupts();
    const platform::FarPtr entry{segments.code, code::CriticalError};
    // The old vector is kept before the new one is set, so the destructor can put it back.
    previous_ = interrupts.vector(kCriticalErrorVector);
    registration_ = interrupts.place(entry, [this](platform::Regs& regs) { Handle(regs); });
    interrupts.set_vector(kCriticalErrorVector, entry);
}

CriticalErrorHandler::~CriticalErrorHandler() {
    machine_.interrupts().set_vector(kCriticalErrorVector, previous_);
}

void CriticalErrorHandler::Handle(platform::Regs& regs) {
    // A second critical error before Take replaces the first. AL = 3 tells DOS to fail the call.
    last_ = CriticalErrorReport{static_cast<uint8_t>(regs.di), (regs.ah() & kNotADisk) == 0};
    regs.set_al(kAnswerFail);
}

}  // namespace rpt
