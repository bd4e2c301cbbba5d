// The timeline host.
#include "platform/headless.h"

#include "platform/machine.h"

namespace platform {

Timeline& Timeline::at(uint64_t tick, Action action) {
    events_.emplace(tick, std::move(action));
    return *this;
}

Timeline& Timeline::stop_at(uint64_t tick, int status, std::string reason) {
    return at(tick, [status, reason](Machine&) { throw MachineStop(reason, status); });
}

void Timeline::run_due(Machine& machine, uint64_t tick) {
    // An action may schedule further actions or unwind the machine; take each one out
    // before running it.
    while (!events_.empty() && events_.begin()->first <= tick) {
        Action action = std::move(events_.begin()->second);
        events_.erase(events_.begin());
        idle_since_exhausted_ = 0;
        action(machine);
    }
}

void Timeline::check(Machine& machine) {
    run_due(machine, machine.ticks());
    machine.advance(kCheckPitClocks);
}

void Timeline::idle(Machine& machine) {
    run_due(machine, machine.ticks());
    if (machine.keyboard().has_queued()) return;  // input is on its way: no time passes
    if (events_.empty() && ++idle_since_exhausted_ > grace_ticks_)
        throw MachineStop("a program waits for input that the script never gives", 2);
    machine.advance_to_next_tick();
}

void Timeline::delay(Machine& machine, uint64_t pit_clocks) {
    run_due(machine, machine.ticks());
    machine.advance(pit_clocks);
}

}  // namespace platform
