// Busy counters: raised before the chained call and lowered after it.
#include "tsr/monitor/busy_counters.h"

#include "tsr/monitor/vectors.h"

namespace tsr {

namespace {

// A program ended from inside the chained service unwinds through here; the counter must come
// down all the same, or no pop-up could ever open again.
class Counted {
  public:
    explicit Counted(uint8_t& counter) : counter_(counter) { ++counter_; }
    ~Counted() { --counter_; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

  private:
    uint8_t& counter_;
};

void Chain(Resident& r, uint8_t vector, uint8_t& counter, platform::Regs& regs) {
    Counted busy(counter);
    r.machine().interrupts().call(PRIORINT(r, vector), regs);
}

}  // namespace

void INT5(Resident& r, platform::Regs& regs) {
    const uint16_t caller_flags = regs.flags;
    Chain(r, vec::PrintScreen, r.code().int5_busy, regs);
    regs.flags = caller_flags;
}

void INT10(Resident& r, platform::Regs& regs) {
    const uint16_t caller_flags = regs.flags;
    Chain(r, vec::Video, r.code().int10_busy, regs);
    regs.flags = caller_flags;
}

void INT13(Resident& r, platform::Regs& regs) {
    Chain(r, vec::Disk, r.code().int13_busy, regs);
}

}  // namespace tsr
