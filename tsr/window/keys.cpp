// INT 16h key reads and the key history.
#include "tsr/window/keys.h"

namespace tsr {

namespace {

constexpr uint8_t kKeyboard = 0x16;
constexpr uint8_t kDosIdle = 0x28;

}  // namespace

int16_t MGETCH(Resident& r) {
    platform::Regs regs;
    regs.ax = 0x0000;  // AH=00h wait for a key and take it
    r.int86(kKeyboard, regs);
    const int16_t code = regs.al() != 0 ? static_cast<int16_t>(regs.al())
                                        : static_cast<int16_t>(-static_cast<int16_t>(regs.ah()));
    ResidentData& dg = r.data();
    const uint16_t slot = dg.TBBP % kKeyHistory;
    dg.TBB[slot] = static_cast<uint16_t>(code);
    dg.TBBP = static_cast<uint16_t>((slot + 1) % kKeyHistory);
    return code;
}

int a_finger(Resident& r) {
    platform::Interrupts& ints = r.machine().interrupts();
    const bool were_on = ints.enabled();
    ints.cli();
    platform::Regs regs;
    regs.ax = 0x0100;  // AH=01h is a key waiting?
    r.int86(kKeyboard, regs);
    if (were_on) ints.sti();
    return regs.zf() ? 0 : 1;
}

int16_t getfore(Resident& r) {
    while (!a_finger(r)) {
        platform::Regs regs;
        r.int86(kDosIdle, regs);
    }
    return MGETCH(r);
}

}  // namespace tsr
