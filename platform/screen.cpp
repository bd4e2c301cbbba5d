// The video adapter and INT 10h.
#include "platform/screen.h"

#include "platform/machine.h"

namespace platform {

Screen::Screen(Machine& machine) : machine_(machine) {
    auto& ints = machine.interrupts();
    int10_ = ints.place({seg::Rom, rom::Video}, [this](Regs& r) { services(r); });
    ints.set_vector(0x10, {seg::Rom, rom::Video});
}

void Screen::services(Regs&) {}

}  // namespace platform
