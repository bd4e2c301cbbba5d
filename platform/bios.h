// The system BIOS services that belong to no single device: equipment and memory size
// (INT 11h, 12h), the disk BIOS's transfer timing (INT 13h) and the system services of
// INT 15h (joystick, wait). It also lays down the ROM and the BIOS data area at power-on.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

namespace platform {

class Machine;

class SystemBios {
  public:
    // A sector moves in about a millisecond, in timer input clocks.
    static constexpr uint64_t kPitClocksPerSector = 1'193;

    explicit SystemBios(Machine& machine);

  private:
    void equipment(Regs& regs);    // INT 11h
    void memory_size(Regs& regs);  // INT 12h
    void disk(Regs& regs);         // INT 13h
    void system(Regs& regs);       // INT 15h

    Machine& machine_;
    Interrupts::Registration int11_, int12_, int13_, int15_;
};

}  // namespace platform
