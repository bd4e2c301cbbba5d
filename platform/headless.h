// The headless host: a timeline of host events in virtual time. Tests and batch runs use it;
// it never reads the wall clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/host.h"

namespace platform {

class Timeline : public HostEvents {
  public:
    using Action = std::function<void(Machine&)>;

    // A busy poll lets this much virtual time pass: about 54 microseconds.
    static constexpr uint64_t kCheckPitClocks = 64;
    // After the last event the machine may still idle this many ticks (about five seconds)
    // to finish what it is doing before a wait for input counts as never ending.
    static constexpr uint64_t kDefaultGraceTicks = 91;

    // Runs `action` when the machine reaches tick `tick` (ticks since power-on). Actions at a
    // tick already past run at the next poll point. Actions at one tick run in the order given.
    Timeline& at(uint64_t tick, Action action);
    // Ends the run at `tick` with MachineStop and the given status.
    Timeline& stop_at(uint64_t tick, int status = 0, std::string reason = "end of script");

    bool exhausted() const { return events_.empty(); }
    uint64_t last_event_tick() const { return events_.empty() ? 0 : events_.rbegin()->first; }
    void set_grace_ticks(uint64_t ticks) { grace_ticks_ = ticks; }

    void check(Machine& machine) override;
    void idle(Machine& machine) override;
    void delay(Machine& machine, uint64_t pit_clocks) override;
    void on_tick(Machine& machine, uint64_t tick) override { run_due(machine, tick); }

  private:
    void run_due(Machine& machine, uint64_t tick);

    std::multimap<uint64_t, Action> events_;
    uint64_t grace_ticks_ = kDefaultGraceTicks;
    uint64_t idle_since_exhausted_ = 0;
};

}  // namespace platform
