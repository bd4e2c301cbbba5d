// INT 21h file functions as the note file and the dump file use them.
#include "tsr/window/dos_file.h"

namespace tsr {

namespace {

constexpr uint8_t kDos = 0x21;
constexpr uint16_t kOpenFailed = 0xFF00;
constexpr uint16_t kWriteFailed = 0x8000;
constexpr uint16_t kBadMode = 0xFFFF;
constexpr uint16_t kNormalFile = 0;  // attribute of a created file, and Find First's mask

platform::Regs Call(Resident& r, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    platform::Regs regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    r.int86(kDos, regs);
    return regs;
}

int16_t OpenError(uint16_t code) {
    return static_cast<int16_t>(kOpenFailed | (code & 0xFF));
}

uint16_t Length(const Resident& r, uint16_t text) {
    uint16_t length = 0;
    while (r.peek(static_cast<uint16_t>(text + length)) != 0)
        ++length;
    return length;
}

}  // namespace

int ifnot(Resident& r, uint16_t path) {
    if (!Call(r, 0x4E00, 0, kNormalFile, path).cf()) return 1;             // AH=4Eh find first
    const platform::Regs created = Call(r, 0x3C00, 0, kNormalFile, path);  // AH=3Ch create
    if (created.cf()) return 0;
    return Call(r, 0x3E00, created.ax).cf() ? 0 : 1;  // AH=3Eh close
}

int16_t ffopen(Resident& r, uint16_t path, uint8_t mode) {
    platform::Regs regs;
    switch (mode) {
        case 'r':
            regs = Call(r, 0x3D00, 0, 0, path);  // AH=3Dh open, read only
            break;
        case 'w':
            regs = Call(r, 0x3C00, 0, kNormalFile, path);  // AH=3Ch create or truncate
            break;
        case 'a': {
            regs = Call(r, 0x3D01, 0, 0, path);  // AH=3Dh open, write only
            if (regs.cf()) break;
            const uint16_t handle = regs.ax;
            const platform::Regs moved = Call(r, 0x4202, handle);  // AX=4202h seek to the end
            if (!moved.cf()) return static_cast<int16_t>(handle);
            const platform::Regs closed = Call(r, 0x3E00, handle);
            return OpenError(closed.cf() ? closed.ax : moved.ax);
        }
        default:
            return static_cast<int16_t>(kBadMode);
    }
    return regs.cf() ? OpenError(regs.ax) : static_cast<int16_t>(regs.ax);
}

int16_t ffoutput(Resident& r, int16_t handle, uint16_t text) {
    const uint16_t length = Length(r, text);
    if (length == 0) return -1;
    // AH=40h write
    const platform::Regs regs = Call(r, 0x4000, static_cast<uint16_t>(handle), length, text);
    return static_cast<int16_t>(regs.cf() ? kWriteFailed | regs.ax : regs.ax);
}

int16_t ffclose(Resident& r, int16_t handle) {
    const platform::Regs regs = Call(r, 0x3E00, static_cast<uint16_t>(handle));  // AH=3Eh close
    return static_cast<int16_t>(regs.cf() ? regs.ax : 0);
}

}  // namespace tsr
