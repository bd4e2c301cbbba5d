// Scan code set 1 to BIOS key words, US layout, and the INT 9 / INT 16h services.
#include "platform/keyboard.h"

#include <array>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bda.h"
#include "platform/machine.h"

namespace platform {

namespace {

namespace scan {
constexpr uint8_t Esc = 0x01, Backspace = 0x0E, Tab = 0x0F, Enter = 0x1C, Ctrl = 0x1D;
constexpr uint8_t LeftShift = 0x2A, RightShift = 0x36, KeypadStar = 0x37, Alt = 0x38;
constexpr uint8_t CapsLock = 0x3A, F1 = 0x3B, NumLock = 0x45, ScrollLock = 0x46;
constexpr uint8_t KeypadFirst = 0x47, KeypadLast = 0x53, Ins = 0x52;
// A release code is its make code with Break (bit 7) set; Extended is the E0 prefix byte that grey
// keys send before their code.
constexpr uint8_t Extended = 0xE0, Break = 0x80;
}  // namespace scan

// Key words (scan code high, ASCII low) for each make code: plain, Shift, Ctrl, Alt.
// 0 means the combination gives no key.
struct KeyWords {
    uint16_t plain, shifted, ctrl, alt;
};

// Built at compile time; the 0x54 entries cover make codes 0 to 0x53, and any code not set below
// stays all zero, so it gives no key in any combination. Lookups index by make code, so callers
// must keep codes below the table size.
constexpr std::array<KeyWords, 0x54> kKeyWords = [] {
    std::array<KeyWords, 0x54> t{};
    auto set = [&](uint8_t code, uint16_t plain, uint16_t shifted, uint16_t ctrl, uint16_t alt) {
        t[code] = {plain, shifted, ctrl, alt};
    };
    set(0x01, 0x011B, 0x011B, 0x011B, 0);
    const char* digits = "1234567890";
    const char* shifted_digits = "!@#$%^&*()";
    for (int i = 0; i < 10; ++i) {
        // Digit i sits at make code 0x02 + i: the 1 key, code 0x02, gets plain 0x0231, Shift
        // 0x0221, no Ctrl word and Alt 0x7800.
        uint8_t code = static_cast<uint8_t>(0x02 + i);
        set(code, code << 8 | digits[i], code << 8 | shifted_digits[i], 0, (0x78 + i) << 8);
    }
    // The loop gave every digit a Ctrl word of 0, so the two digits that do give a Ctrl key are
    // patched after it.
    t[0x03].ctrl = 0x0300;  // Ctrl-2 is NUL
    t[0x07].ctrl = 0x071E;  // Ctrl-6 is RS
    set(0x0C, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200);
    set(0x0D, 0x0D3D, 0x0D2B, 0, 0x8300);
    set(0x0E, 0x0E08, 0x0E08, 0x0E7F, 0);
    set(0x0F, 0x0F09, 0x0F00, 0, 0);
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const uint8_t firsts[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; rows[r][i]; ++i) {
            // Each row runs on from its first make code: q is 0x10, so it gets plain 0x1071, Shift
            // 0x1051 (c - 32 is the capital), Ctrl 0x1011 (letter number 17) and Alt 0x1000.
            uint8_t code = static_cast<uint8_t>(firsts[r] + i);
            char c = rows[r][i];
            set(code, code << 8 | c, code << 8 | (c - 32), code << 8 | (c - 'a' + 1), code << 8);
        }
    }
    set(0x1A, 0x1A5B, 0x1A7B, 0x1A1B, 0);
    set(0x1B, 0x1B5D, 0x1B7D, 0x1B1D, 0);
    set(0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0);
    set(0x27, 0x273B, 0x273A, 0, 0);
    set(0x28, 0x2827, 0x2822, 0, 0);
    set(0x29, 0x2960, 0x297E, 0, 0);
    set(0x2B, 0x2B5C, 0x2B7C, 0x2B1C, 0);
    set(0x33, 0x332C, 0x333C, 0, 0);
    set(0x34, 0x342E, 0x343E, 0, 0);
    set(0x35, 0x352F, 0x353F, 0, 0);
    set(0x37, 0x372A, 0, 0x7200, 0);  // Shift-PrtSc prints the screen instead
    set(0x39, 0x3920, 0x3920, 0x3920, 0x3920);
    for (int i = 0; i < 10; ++i) {
        // F1 to F10 are consecutive codes from 0x3B; F1 gets 0x3B00 plain, 0x5400 with Shift,
        // 0x5E00 with Ctrl and 0x6800 with Alt, each with ASCII 0.
        uint8_t code = static_cast<uint8_t>(scan::F1 + i);
        set(code, code << 8, (0x54 + i) << 8, (0x5E + i) << 8, (0x68 + i) << 8);
    }
    // The keypad: cursor keys plain, digits with Num Lock or Shift.
    set(0x47, 0x4700, 0x4737, 0x7700, 0);
    set(0x48, 0x4800, 0x4838, 0, 0);
    set(0x49, 0x4900, 0x4939, 0x8400, 0);
    set(0x4A, 0x4A2D, 0x4A2D, 0, 0);
    set(0x4B, 0x4B00, 0x4B34, 0x7300, 0);
    set(0x4C, 0, 0x4C35, 0, 0);
    set(0x4D, 0x4D00, 0x4D36, 0x7400, 0);
    set(0x4E, 0x4E2B, 0x4E2B, 0, 0);
    set(0x4F, 0x4F00, 0x4F31, 0x7500, 0);
    set(0x50, 0x5000, 0x5032, 0, 0);
    set(0x51, 0x5100, 0x5133, 0x7600, 0);
    set(0x52, 0x5200, 0x5230, 0, 0);
    set(0x53, 0x5300, 0x532E, 0, 0);
    return t;
}();

// The digit of each keypad key, for Alt + keypad entry; -1 for the others.
constexpr int keypad_digit(uint8_t code) {
    // Indexed by code - 0x47 over the 13 codes 0x47 to 0x53: 0x4F is index 8, digit 1; the minus,
    // plus and decimal point keys have -1.
    constexpr int kDigits[] = {7, 8, 9, -1, 4, 5, 6, -1, 1, 2, 3, 0, -1};
    return code >= scan::KeypadFirst && code <= scan::KeypadLast ? kDigits[code - scan::KeypadFirst]
                                                                 : -1;
}

// The make-code ranges of the three letter rows filled in the table; only these keys have their
// case flipped by Caps Lock.
bool is_letter_code(uint8_t code) {
    return (code >= 0x10 && code <= 0x19) || (code >= 0x1E && code <= 0x26) ||
           (code >= 0x2C && code <= 0x32);
}

// Key names: the make code, with 0xE000 added for the grey keys that send an E0 prefix.
struct NamedKey {
    const char* name;
    uint16_t code;
};
// Set in the high byte of a key-name code to mean an E0 prefix goes first; the low byte stays the
// make code.
constexpr uint16_t kGrey = 0xE000;
constexpr NamedKey kNamedKeys[] = {
    {"esc", 0x01},          {"backspace", 0x0E},    {"tab", 0x0F},
    {"enter", 0x1C},        {"ctrl", 0x1D},         {"shift", 0x2A},
    {"lshift", 0x2A},       {"rshift", 0x36},       {"alt", 0x38},
    {"space", 0x39},        {"capslock", 0x3A},     {"numlock", 0x45},
    {"scrolllock", 0x46},   {"f1", 0x3B},           {"f2", 0x3C},
    {"f3", 0x3D},           {"f4", 0x3E},           {"f5", 0x3F},
    {"f6", 0x40},           {"f7", 0x41},           {"f8", 0x42},
    {"f9", 0x43},           {"f10", 0x44},          {"kp7", 0x47},
    {"kp8", 0x48},          {"kp9", 0x49},          {"kp-", 0x4A},
    {"kp4", 0x4B},          {"kp5", 0x4C},          {"kp6", 0x4D},
    {"kp+", 0x4E},          {"kp1", 0x4F},          {"kp2", 0x50},
    {"kp3", 0x51},          {"kp0", 0x52},          {"kp.", 0x53},
    {"kp*", 0x37},          {"home", kGrey | 0x47}, {"up", kGrey | 0x48},
    {"pgup", kGrey | 0x49}, {"left", kGrey | 0x4B}, {"right", kGrey | 0x4D},
    {"end", kGrey | 0x4F},  {"down", kGrey | 0x50}, {"pgdn", kGrey | 0x51},
    {"ins", kGrey | 0x52},  {"del", kGrey | 0x53},
};

// The make code and Shift need of a printable ASCII character, from the key word table.
bool find_character(char c, uint8_t& code, bool& shifted) {
    // Scans make codes upward and returns the first key whose plain or Shift word has this ASCII
    // byte, trying plain before Shift on each key; the keypad star is skipped so it is never
    // chosen for a character.
    for (uint8_t k = 0x02; k <= 0x39; ++k) {
        if (k == scan::KeypadStar) continue;
        // The nonzero test keeps a table entry that gives no key from matching the NUL character
        // through its zero low byte.
        if ((kKeyWords[k].plain & 0xFF) == static_cast<uint8_t>(c) && kKeyWords[k].plain) {
            code = k;
            shifted = false;
            return true;
        }
        if ((kKeyWords[k].shifted & 0xFF) == static_cast<uint8_t>(c) && kKeyWords[k].shifted) {
            code = k;
            shifted = true;
            return true;
        }
    }
    return false;
}

// Lowercases the name, tries the named keys, then accepts a single character only if its key types
// it without Shift: "A" becomes "a" and gives 0x1E, while "!" needs Shift on the 1 key and throws.
uint16_t code_of(std::string_view name) {
    std::string lower;
    for (char c : name)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const NamedKey& k : kNamedKeys)
        if (lower == k.name) return k.code;
    uint8_t code = 0;
    bool shifted = false;
    if (lower.size() == 1 && find_character(lower[0], code, shifted) && !shifted) return code;
    throw std::invalid_argument("unknown key name: " + std::string(name));
}

}  // namespace

Keyboard::Keyboard(Machine& machine) : machine_(machine) {
    Memory& mem = machine.memory();
    // Head and tail on the same offset mark the buffer empty; store and take_key advance them in
    // steps of two bytes.
    mem.poke16(bda::kSegment, bda::KbdHead, bda::KbdBuffer);
    mem.poke16(bda::kSegment, bda::KbdTail, bda::KbdBuffer);
    mem.poke16(bda::kSegment, bda::KbdBufferStart, bda::KbdBuffer);
    mem.poke16(bda::kSegment, bda::KbdBufferLimit, bda::KbdBufferEnd);
    mem.poke8(bda::kSegment, bda::ShiftFlags, 0);

    // Reads of the data port return the byte that feed latched; the port takes no writes.
    data_port_ = machine.ports().attach(
        port::KbdData, [this] { return latch_; }, nullptr);
    machine.speaker().on_control_write([this](uint8_t before, uint8_t after) {
        // Counts only a fall of bit 7 from set to clear on the speaker control port as one
        // acknowledge.
        if ((before & 0x80) && !(after & 0x80)) ++acknowledges_;
    });
    auto& ints = machine.interrupts();
    // The registrations are kept as members, so the handlers leave their far addresses when the
    // Keyboard is destroyed; the vectors then point INT 9 and INT 16h at those addresses.
    int09_ = ints.place({seg::Rom, rom::Keyboard}, [this](Regs& r) { keyboard_interrupt(r); });
    int16_ = ints.place({seg::Rom, rom::KeyboardServices}, [this](Regs& r) { services(r); });
    ints.set_vector(0x09, {seg::Rom, rom::Keyboard});
    ints.set_vector(0x16, {seg::Rom, rom::KeyboardServices});
}

// ---- host side -------------------------------------------------------------------------

void Keyboard::press(std::string_view name) {
    uint16_t code = code_of(name);
    // Grey keys send the E0 prefix first; the cast keeps only the make code.
    if (code & kGrey) send(scan::Extended);
    send(static_cast<uint8_t>(code));
}

void Keyboard::release(std::string_view name) {
    uint16_t code = code_of(name);
    if (code & kGrey) send(scan::Extended);
    // The release is the make code with bit 7 set, behind the same prefix.
    send(static_cast<uint8_t>(code | scan::Break));
}

namespace {

// "Alt+X" is the key X with Alt held; a "+" that ends the chord is not a separator.
std::vector<std::string_view> split_chord(std::string_view chord) {
    std::vector<std::string_view> keys;
    // The search for '+' starts at index 1 and a '+' in last place stops the loop, so "kp+" stays
    // one key and "Alt+X" splits into "Alt" and "X".
    while (chord.size() > 1) {
        size_t plus = chord.find('+', 1);
        if (plus == std::string_view::npos || plus == chord.size() - 1) break;
        keys.push_back(chord.substr(0, plus));
        chord.remove_prefix(plus + 1);
    }
    keys.push_back(chord);
    return keys;
}

}  // namespace

bool Keyboard::valid_chord(std::string_view chord) {
    try {
        // Runs code_of on each part only for its exception; an empty chord splits into one empty
        // name and so is invalid.
        for (auto key : split_chord(chord))
            code_of(key);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

void Keyboard::tap(std::string_view chord) {
    auto keys = split_chord(chord);
    // Keys go down in chord order and come up in reverse, so "Alt+X" sends Alt down, X down, X up,
    // Alt up.
    for (auto key : keys)
        press(key);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        release(*it);
}

void Keyboard::tap_code(uint16_t code) {
    // A grey key repeats the E0 prefix before its release byte as well as before its make byte.
    if (code & kGrey) send(scan::Extended);
    send(static_cast<uint8_t>(code));
    if (code & kGrey) send(scan::Extended);
    send(static_cast<uint8_t>(code | scan::Break));
}

void Keyboard::type(std::string_view text) {
    for (char ch : text) {
        uint8_t c = static_cast<uint8_t>(ch);
        uint8_t code = 0;
        bool shifted = false;
        if (c == '\r' || c == '\n') {
            tap_code(scan::Enter);
        } else if (c == '\t') {
            tap_code(scan::Tab);
        } else if (c == '\b') {
            tap_code(scan::Backspace);
        } else if (c == 0x1B) {
            tap_code(scan::Esc);
        } else if (c >= 0x80) {
            alt_keypad(c);
        } else if (c >= 1 && c <= 26) {  // Ctrl + the letter of this control code
            find_character(static_cast<char>('a' + c - 1), code, shifted);
            send(scan::Ctrl);
            tap_code(code);
            send(scan::Ctrl | scan::Break);
        } else if (find_character(static_cast<char>(c), code, shifted)) {
            // The shift state comes from the BIOS data area, so it reflects only bytes INT 9 has
            // already handled, not those still queued. Shift is sent when the character's need for
            // it differs from Caps Lock on a letter: with Caps Lock on, 'A' goes without Shift and
            // 'a' with it. A character with no key in the table sends nothing.
            bool caps_letter = is_letter_code(code) && (shift_flags() & shift::CapsLock);
            bool need_shift = shifted != caps_letter;
            if (need_shift) send(scan::LeftShift);
            tap_code(code);
            if (need_shift) send(scan::LeftShift | scan::Break);
        }
    }
}

void Keyboard::alt_keypad(uint8_t code) {
    // The keypad make code for each digit 0 to 9, indexed by the digit.
    static constexpr uint8_t kKeypadOf[] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                            0x4C, 0x4D, 0x47, 0x48, 0x49};
    send(scan::Alt);
    // Taps the decimal digits of the code with Alt held: 130 taps the keys 0x4F, 0x51 and 0x52.
    // Releasing Alt makes INT 9 store the accumulated value as a key word with scan code 0.
    std::string digits = std::to_string(code);
    for (char d : digits)
        tap_code(kKeypadOf[d - '0']);
    send(scan::Alt | scan::Break);
}

void Keyboard::feed() {
    const Pic& pic = machine_.interrupts().pic();
    if (queue_.empty() || (pic.requests() & 0x02) || (pic.in_service() & 0x02)) return;
    latch_ = queue_.front();
    queue_.pop_front();
    machine_.interrupts().raise_irq(1);
}

uint8_t Keyboard::shift_flags() const {
    return machine_.memory().peek8(bda::kSegment, bda::ShiftFlags);
}

int Keyboard::buffered() const {
    const Memory& mem = machine_.memory();
    int head = mem.peek16(bda::kSegment, bda::KbdHead);
    int tail = mem.peek16(bda::kSegment, bda::KbdTail);
    int size = bda::KbdBufferEnd - bda::KbdBuffer;
    // Counts the bytes from head to tail around the ring and halves them to keys: with a 32-byte
    // buffer, a tail 28 bytes behind the head gives (-28 + 32) % 32 = 4 bytes, two keys.
    return ((tail - head + size) % size) / 2;
}

// ---- INT 9 -----------------------------------------------------------------------------

void Keyboard::keyboard_interrupt(Regs&) {
    uint8_t code = machine_.ports().in(port::KbdData);
    // The E0 prefix only marks the next byte; the flag is cleared once that byte is translated.
    if (code == scan::Extended) {
        extended_ = true;
    } else {
        translate(code);
        extended_ = false;
    }
    // The non-specific EOI takes IRQ 1 out of service, which feed waits for before latching the
    // next byte.
    machine_.ports().out(port::PicCommand, 0x20);
}

void Keyboard::translate(uint8_t code) {
    if (code & scan::Break)
        key_up(code & 0x7F);
    else
        key_down(code);
}

void Keyboard::key_up(uint8_t code) {
    Memory& mem = machine_.memory();
    uint8_t flags = mem.peek8(bda::kSegment, bda::ShiftFlags);
    uint8_t held = mem.peek8(bda::kSegment, bda::ShiftFlags2);
    switch (code) {
        case scan::LeftShift:
            // A left Shift release after E0 is the fake shift around grey keys and leaves the flag
            // alone.
            if (!extended_) flags &= ~shift::LeftShift;
            break;
        case scan::RightShift:
            flags &= ~shift::RightShift;
            break;
        case scan::Ctrl:
            flags &= ~shift::Ctrl;
            break;
        case scan::Alt: {
            flags &= ~shift::Alt;
            // Releasing Alt ends keypad entry: the accumulator is cleared and, if its value was
            // nonzero, that value is stored as a key word whose high byte is zero.
            uint8_t typed = mem.peek8(bda::kSegment, bda::AltKeypad);
            mem.poke8(bda::kSegment, bda::AltKeypad, 0);
            if (typed != 0) store(typed);  // the code typed on the keypad, scan code 0
            break;
        }
        case scan::CapsLock:
            // The lock keys clear only their held bit in the second flags byte, leaving the
            // toggled state in the first byte; the next press can then toggle again.
            held &= ~shift::CapsLock;
            break;
        case scan::NumLock:
            held &= ~shift::NumLock;
            break;
        case scan::ScrollLock:
            held &= ~shift::ScrollLock;
            break;
        case scan::Ins:
            held &= ~shift::Insert;
            break;
        default:
            break;
    }
    mem.poke8(bda::kSegment, bda::ShiftFlags, flags);
    mem.poke8(bda::kSegment, bda::ShiftFlags2, held);
}

void Keyboard::key_down(uint8_t code) {
    Memory& mem = machine_.memory();
    uint8_t flags = mem.peek8(bda::kSegment, bda::ShiftFlags);
    uint8_t held = mem.peek8(bda::kSegment, bda::ShiftFlags2);
    auto save = [&] {
        mem.poke8(bda::kSegment, bda::ShiftFlags, flags);
        mem.poke8(bda::kSegment, bda::ShiftFlags2, held);
    };
    // Flips a lock state only on the first make code after a release, so repeated make codes while
    // the key is held do not toggle it again; both flag bytes are saved either way.
    auto toggle = [&](uint8_t bit) {
        if (!(held & bit)) {
            held |= bit;
            flags ^= bit;
        }
        save();
    };
    switch (code) {
        case scan::LeftShift:
            if (!extended_) flags |= shift::LeftShift;  // E0 2A is a fake shift of grey keys
            return save();
        case scan::RightShift:
            flags |= shift::RightShift;
            return save();
        case scan::Ctrl:
            flags |= shift::Ctrl;
            return save();
        case scan::Alt:
            // The keypad accumulator restarts only on the first Alt make code, not on repeats
            // while Alt is held.
            if (!(flags & shift::Alt)) mem.poke8(bda::kSegment, bda::AltKeypad, 0);
            flags |= shift::Alt;
            return save();
        case scan::CapsLock:
            return toggle(shift::CapsLock);
        case scan::NumLock:
            return toggle(shift::NumLock);
        case scan::ScrollLock:
            // Ctrl with Scroll Lock empties the buffer by moving head onto tail, sets the break
            // flag, calls INT 1Bh and then stores a zero key word.
            if (flags & shift::Ctrl) {  // Ctrl-Break
                mem.poke16(bda::kSegment, bda::KbdHead, mem.peek16(bda::kSegment, bda::KbdTail));
                mem.poke8(bda::kSegment, bda::BreakFlag, 0x80);
                Regs r;
                machine_.interrupts().int86(0x1B, r);
                store(0x0000);
                return;
            }
            return toggle(shift::ScrollLock);
        default:
            break;
    }
    // Past the shift keys, make codes beyond the table are dropped.
    if (code >= kKeyWords.size()) return;  // F11, F12 and beyond give no key here

    const KeyWords& words = kKeyWords[code];
    // Keypad minus and plus give the same words either way, so they are left out of the Num Lock
    // choice.
    bool keypad =
        code >= scan::KeypadFirst && code <= scan::KeypadLast && code != 0x4A && code != 0x4E;
    bool shifted = flags & (shift::LeftShift | shift::RightShift);

    // Alt takes precedence over Ctrl, and both over Shift and the lock states.
    if (flags & shift::Alt) {
        int digit = keypad_digit(code);
        // Alt with a non-grey keypad digit adds it to the byte-sized accumulator as typed * 10 +
        // digit: 1, 3, 0 give 1, 13, 130; larger values wrap modulo 256. Grey keys fall through to
        // their Alt words, which are zero here.
        if (digit >= 0 && !extended_) {
            uint8_t typed = mem.peek8(bda::kSegment, bda::AltKeypad);
            mem.poke8(bda::kSegment, bda::AltKeypad, static_cast<uint8_t>(typed * 10 + digit));
            return;
        }
        if (words.alt) store(words.alt);
        return;
    }
    if (flags & shift::Ctrl) {
        if (words.ctrl) store(words.ctrl);
        return;
    }
    // Shift with the non-grey 0x37 key calls INT 5 and stores nothing.
    if (code == scan::KeypadStar && shifted && !extended_) {  // Shift-PrtSc
        Regs r;
        machine_.interrupts().int86(0x05, r);
        return;
    }
    uint16_t word;
    if (keypad) {
        // Grey keys always give cursor words; keypad keys give digits when Num Lock and Shift
        // differ, so Shift with Num Lock on gives the cursor word.
        bool digits = !extended_ && (((flags & shift::NumLock) != 0) != shifted);
        word = digits ? words.shifted : words.plain;
        // Ins toggles the insert state only when it acts as a cursor key, and its held bit stops
        // repeats from toggling it again.
        if (!digits && code == scan::Ins) toggle(shift::Insert);
    } else if (is_letter_code(code)) {
        bool upper = ((flags & shift::CapsLock) != 0) != shifted;
        word = upper ? words.shifted : words.plain;
    } else {
        word = shifted ? words.shifted : words.plain;
    }
    // A zero word marks a combination with no key, and nothing is stored.
    if (word) store(word);
}

// ---- the BIOS key buffer -----------------------------------------------------------------

bool Keyboard::store(uint16_t key_word) {
    Memory& mem = machine_.memory();
    // The buffer is a ring of words in the BIOS data segment; one slot is always left free so that
    // head == tail can mean empty, and a full buffer beeps and drops the key, returning false.
    uint16_t tail = mem.peek16(bda::kSegment, bda::KbdTail);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next >= bda::KbdBufferEnd) next = bda::KbdBuffer;
    if (next == mem.peek16(bda::kSegment, bda::KbdHead)) {
        beep();  // the buffer is full: the key is lost
        return false;
    }
    mem.poke16(bda::kSegment, tail, key_word);
    mem.poke16(bda::kSegment, bda::KbdTail, next);
    return true;
}

bool Keyboard::buffer_empty() const {
    const Memory& mem = machine_.memory();
    return mem.peek16(bda::kSegment, bda::KbdHead) == mem.peek16(bda::kSegment, bda::KbdTail);
}

uint16_t Keyboard::peek_key() const {
    const Memory& mem = machine_.memory();
    // Reads the word at the head without moving it; the INT 16h services check buffer_empty before
    // calling it.
    return mem.peek16(bda::kSegment, mem.peek16(bda::kSegment, bda::KbdHead));
}

uint16_t Keyboard::take_key() {
    Memory& mem = machine_.memory();
    uint16_t head = mem.peek16(bda::kSegment, bda::KbdHead);
    uint16_t key = mem.peek16(bda::kSegment, head);
    // Advances the head one word, wrapping to the buffer start; it does not check for empty, so
    // the caller must.
    head = static_cast<uint16_t>(head + 2);
    if (head >= bda::KbdBufferEnd) head = bda::KbdBuffer;
    mem.poke16(bda::kSegment, bda::KbdHead, head);
    return key;
}

void Keyboard::beep() {
    Ports& ports = machine_.ports();
    ports.out(port::PitControl, 0xB6);
    ports.out(port::PitChannel2, 0xA9);  // 1193: about 1000 Hz
    ports.out(port::PitChannel2, 0x04);
    uint8_t control = ports.in(port::SystemControl);
    // Sets the low two bits on top of the value read and restores that value after the wait;
    // busy_wait passes through a poll point.
    ports.out(port::SystemControl, control | 0x03);
    machine_.busy_wait(1000);
    ports.out(port::SystemControl, control);
}

// ---- INT 16h -----------------------------------------------------------------------------

void Keyboard::services(Regs& r) {
    Interrupts& ints = machine_.interrupts();
    switch (r.ah()) {
        case 0x00:  // AH=00h wait for a key and take it
        case 0x10:
            // Interrupts are enabled so IRQ 1 can be delivered while waiting; each idle is a poll
            // point that feeds the keyboard.
            ints.sti();
            while (buffer_empty())
                machine_.idle();
            r.ax = take_key();
            break;
        case 0x01:  // AH=01h is a key waiting? ZF clear and AX = the key, which stays
        case 0x11:
            ints.sti();
            // One poll lets a pending keystroke arrive before the check; AX is left unchanged when
            // the buffer is empty.
            machine_.poll();
            r.set_zf(buffer_empty());
            if (!buffer_empty()) r.ax = peek_key();
            break;
        case 0x02:  // AH=02h shift flags
        case 0x12:
            r.set_al(shift_flags());
            break;
        case 0x05:  // AH=05h put a key into the buffer
            // CX holds the key word to store; AL returns 0 when stored and 1 when the buffer was
            // full. Other AH values leave the registers unchanged.
            r.set_al(store(r.cx) ? 0 : 1);
            break;
        default:
            break;
    }
}

}  // namespace platform
