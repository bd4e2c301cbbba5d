// INT 9: the hot key is taken here, so this handler acknowledges the keyboard and the interrupt
// controller itself instead of the BIOS.
#include "tsr/monitor/hot_key.h"

#include "platform/bda.h"
#include "tsr/monitor/vectors.h"

namespace tsr {

namespace {

namespace port = platform::port;

constexpr uint8_t kKeyRelease = 0x80;
constexpr uint8_t kKeyboardAcknowledge = 0x80;  // port 61h bit 7, the PC/XT keyboard interface
constexpr uint8_t kEndOfInterrupt = 0x20;

bool IsHotKey(Resident& r) {
    const CodeHeader& header = r.code().header;
    const uint8_t shift = r.memory().peek8(platform::bda::kSegment, platform::bda::ShiftFlags);
    if ((shift & header.SHIFTM) == 0) return false;
    if (header.INHOT == 1) return false;  // inside the window the hot key is an ordinary key
    const uint8_t scan_code = r.machine().ports().in(port::KbdData);
    return (scan_code & kKeyRelease) == 0 && scan_code == header.CSHOT;
}

}  // namespace

void INT9(Resident& r, platform::Regs& regs) {
    platform::Interrupts& ints = r.machine().interrupts();
    if (!IsHotKey(r)) {
        // The previous handler reads the same byte from port 60h.
        ints.call(PRIORINT(r, vec::Keyboard), regs);
        return;
    }
    platform::Ports& ports = r.machine().ports();
    ints.sti();
    const uint8_t control = ports.in(port::SystemControl);
    ports.out(port::SystemControl, control | kKeyboardAcknowledge);
    ports.out(port::SystemControl, control);
    ints.cli();
    ports.out(port::PicCommand, kEndOfInterrupt);
    ints.sti();
    r.code().POPFLAG = 1;
}

}  // namespace tsr
