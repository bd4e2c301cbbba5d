// Keyboard poll and idle.
#include "rpt/runtime/keys.h"

namespace rpt {

namespace {
constexpr uint8_t kKeyboardBios = 0x16;
constexpr uint8_t kMultiplex = 0x2F;
constexpr uint16_t kReleaseTimeSlice = 0x1680;
constexpr uint8_t kGreyKeyPrefix = 0xE0;  // enhanced keyboards mark the grey keys with it
}  // namespace

int Keys::PollKey() {
    platform::Regs regs;
    regs.set_ah(0x01);  // AH=01h is a key waiting?
    machine_.int86(kKeyboardBios, regs);
    if (regs.zf()) return 0;
    regs = {};
    regs.set_ah(0x00);  // AH=00h take the key
    machine_.int86(kKeyboardBios, regs);
    const uint8_t character = regs.al();
    const uint8_t scan = regs.ah();
    if (character == 0 || (character == kGreyKeyPrefix && scan != 0)) return key::Extended + scan;
    return character;
}

void Keys::ReleaseTimeSlice() {
    platform::Regs regs;
    regs.ax = kReleaseTimeSlice;
    machine_.int86(kMultiplex, regs);
}

}  // namespace rpt
