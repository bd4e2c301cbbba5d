// Power-on and the poll points of the machine.
#include "platform/machine.h"

namespace platform {

// Members are built in declaration order, so memory_ and ports_ exist before interrupts_, and the
// devices after it can place their handlers and attach ports.
Machine::Machine(const MachineOptions& options)
    : interrupts_(memory_, ports_),
      bios_(*this),
      clock_(*this),
      speaker_(*this),
      keyboard_(*this),
      gameport_(*this),
      screen_(*this),
      printer_(*this),
      dos_(*this) {
    clock_.set(options.date, options.time);
}

void Machine::service_devices() {
    // Feeding first lets a byte latched now have its IRQ 1 delivered in the same call.
    keyboard_.feed();
    interrupts_.deliver_pending();
}

void Machine::poll() {
    host_->check(*this);
    service_devices();
}

void Machine::idle() {
    host_->idle(*this);
    service_devices();
}

void Machine::delay(uint64_t pit_clocks) {
    host_->delay(*this, pit_clocks);
    service_devices();
}

void Machine::busy_wait(uint64_t turns) {
    speaker_.count_turns(turns);
    delay(turns * Speaker::kPitClocksPerTurn);
}

void Machine::advance(uint64_t pit_clocks) {
    const uint64_t target = now_ + pit_clocks;
    while (now_ < target) {
        // Steps to each tick boundary in turn, raising IRQ 0 and delivering at each; a target
        // short of the next boundary just moves now_ there.
        const uint64_t boundary = (ticks_ + 1) * kPitClocksPerTick;
        if (boundary > target) {
            now_ = target;
            break;
        }
        now_ = boundary;
        ++ticks_;
        host_->on_tick(*this, ticks_);
        interrupts_.raise_irq(0);
        service_devices();
    }
}

}  // namespace platform
