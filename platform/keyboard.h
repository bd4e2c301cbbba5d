// The keyboard: the controller (port 0x60, IRQ 1), the BIOS keyboard interrupt (INT 9) that
// turns scan code set 1 into key words for a US layout, the shift state and key buffer in the
// BIOS data area, the keyboard services of INT 16h, and the host side that presses keys.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/interrupts.h"
#include "platform/ports.h"

namespace platform {

class Machine;

class Keyboard {
  public:
    explicit Keyboard(Machine& machine);

    // Host side. Key names are case-blind: letters, digits and punctuation as themselves,
    // "Space", "Enter", "Esc", "Backspace", "Tab", "F1"-"F10", "Up", "Down", "Left", "Right",
    // "Home", "End", "PgUp", "PgDn", "Ins", "Del" (the grey keys), "KP0"-"KP9", "KP.", "KP+",
    // "KP-", "KP*" (the keypad), "Shift" (left), "RShift", "Ctrl", "Alt", "CapsLock",
    // "NumLock", "ScrollLock". Unknown names throw std::invalid_argument.
    void press(std::string_view name);
    void release(std::string_view name);
    // Presses and releases a key with modifiers: "F10", "Alt+X", "Ctrl+T", "Shift+Tab".
    void tap(std::string_view chord);
    // Types text the way a person would: Shift for capitals and shifted punctuation, CR or LF
    // as Enter, TAB, BS and ESC as their keys, control characters as Ctrl+letter, and bytes
    // from 128 up as Alt plus their decimal code on the keypad.
    void type(std::string_view text);
    // Whether tap() knows every key of this chord.
    static bool valid_chord(std::string_view chord);
    // Holds Alt and types a code of 1-255 on the keypad.
    void alt_keypad(uint8_t code);
    // A raw byte from the keyboard, as if the keyboard sent it.
    void send(uint8_t scan_code) { queue_.push_back(scan_code); }

    bool has_queued() const { return !queue_.empty(); }
    // At a poll point: when the keyboard line is free, the next byte is latched into port
    // 0x60 and IRQ 1 is raised.
    void feed();

    uint8_t shift_flags() const;
    // Keys waiting in the BIOS buffer.
    int buffered() const;
    // Acknowledge pulses seen on port 0x61 bit 7.
    uint64_t acknowledges() const { return acknowledges_; }

  private:
    void keyboard_interrupt(Regs& regs);  // INT 9
    void services(Regs& regs);            // INT 16h
    void translate(uint8_t code);
    void key_down(uint8_t code);
    void key_up(uint8_t code);
    bool store(uint16_t key_word);
    bool buffer_empty() const;
    uint16_t peek_key() const;
    uint16_t take_key();
    void beep();
    void tap_code(uint16_t code);

    Machine& machine_;
    std::deque<uint8_t> queue_;
    uint8_t latch_ = 0;
    bool extended_ = false;  // an E0 prefix came before this code
    uint64_t acknowledges_ = 0;
    Ports::Attachment data_port_;
    Interrupts::Registration int09_, int16_;
};

}  // namespace platform
