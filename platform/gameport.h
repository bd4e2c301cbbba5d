// The game port at 0x201: writing fires the joystick one-shots, reading shows the four
// button inputs in bits 4-7 (1 = open, 0 = closed to ground). The telephone line switch is
// wired to one of these buttons.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>

#include "platform/interrupts.h"
#include "platform/ports.h"

namespace platform {

class Machine;

// Where the button states come from on the host (a joystick device, a file, a key).
class LineSource {
  public:
    virtual ~LineSource() = default;
    // The four button bits in bits 4-7 of the result; the low nibble is ignored.
    virtual uint8_t buttons() = 0;
};

class GamePort {
  public:
    static constexpr uint8_t kAllOpen = 0xF0;

    explicit GamePort(Machine& machine);

    // The steady state of the buttons (bits 4-7), used when no host source is attached.
    void set_buttons(uint8_t bits) { buttons_ = bits & 0xF0; }
    uint8_t buttons() const { return buttons_; }
    // Closes (presses) or opens one button, 0-3.
    void set_button(int button, bool closed);
    // The next port reads return these readings one by one before the steady state shows:
    // a switch's contacts bounce for a few reads after it moves.
    void bounce(std::initializer_list<uint8_t> readings);
    // A host source replaces the steady state; nullptr detaches it.
    void attach(LineSource* source) { source_ = source; }

    // What a read of port 0x201 returns now (consumes a bounce reading).
    uint8_t read();
    uint64_t reads() const { return reads_; }

  private:
    void joystick_service(Regs& regs);  // INT 15h AH=84h, called by the system BIOS

    friend class SystemBios;
    uint8_t buttons_ = kAllOpen;
    std::deque<uint8_t> bounce_;
    LineSource* source_ = nullptr;
    bool fired_ = false;
    uint64_t reads_ = 0;
    Ports::Attachment port_;
};

}  // namespace platform
