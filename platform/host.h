// What drives the machine from outside: the host's side of every poll point.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

class Machine;

// The machine asks its host for time and input at poll points only. A headless host runs a
// script of events in virtual time; the terminal host follows the wall clock and the user.
class HostEvents {
  public:
    virtual ~HostEvents() = default;
    // A program checks for input while it computes: let a little time pass, return at once.
    virtual void check(Machine& machine) = 0;
    // The program has nothing to do until something happens (a key, a tick, a line change).
    virtual void idle(Machine& machine) = 0;
    // The program waits for a device or busy-waits: this much time must pass.
    virtual void delay(Machine& machine, uint64_t pit_clocks) = 0;
    // A tick boundary is reached, just before its timer interrupt is raised.
    virtual void on_tick(Machine& /*machine*/, uint64_t /*tick*/) {}
};

// Ends a machine run from the host side: the script is done, or a program waits for input
// that will never come. It unwinds every program on the machine.
class MachineStop : public std::runtime_error {
  public:
    MachineStop(std::string reason, int status)
        : std::runtime_error(std::move(reason)), status_(status) {}
    int status() const { return status_; }

  private:
    int status_;
};

}  // namespace platform
