// The game port's buttons and the BIOS joystick service.
#include "platform/gameport.h"

#include "platform/bda.h"
#include "platform/machine.h"

namespace platform {

GamePort::GamePort(Machine& machine) {
    port_ = machine.ports().attach(
        port::GamePort, [this] { return read(); }, [this](uint8_t) { fired_ = true; });
}

void GamePort::set_button(int button, bool closed) {
    uint8_t bit = static_cast<uint8_t>(0x10 << button);
    buttons_ = static_cast<uint8_t>(closed ? buttons_ & ~bit : buttons_ | bit);
}

void GamePort::bounce(std::initializer_list<uint8_t> readings) {
    for (uint8_t r : readings)
        bounce_.push_back(r & 0xF0);
}

uint8_t GamePort::read() {
    ++reads_;
    uint8_t bits;
    if (!bounce_.empty()) {
        bits = bounce_.front();
        bounce_.pop_front();
    } else {
        bits = source_ ? static_cast<uint8_t>(source_->buttons() & 0xF0) : buttons_;
    }
    // No paddles are attached, so a fired one-shot never times out.
    return static_cast<uint8_t>(bits | (fired_ ? 0x0F : 0x00));
}

void GamePort::joystick_service(Regs& r) {
    if (r.dx == 0) {  // DX=0: read the switches into AL bits 4-7
        r.set_al(read() & 0xF0);
    } else {  // DX=1: the resistive inputs; nothing is attached
        r.ax = r.bx = r.cx = r.dx = 0;
    }
    r.set_cf(false);
}

}  // namespace platform
