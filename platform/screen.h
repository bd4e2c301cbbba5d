// The video adapter and the video BIOS (INT 10h).
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

namespace platform {

class Machine;

class Screen {
public:
    explicit Screen(Machine& machine);

private:
    void services(Regs& regs);  // INT 10h

    Machine& machine_;
    Interrupts::Registration int10_;
};

}  // namespace platform
