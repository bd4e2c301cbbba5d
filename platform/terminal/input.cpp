// Terminal key translation.
#include "platform/terminal/input.h"

#include <cctype>
#include <string>

#include "platform/terminal/cp437.h"

namespace platform::terminal {

namespace {

// Maps ncurses key codes and the codes set up by define_extra_keys to the names Keyboard taps. Any
// other code gives nullptr, and deliver_key then drops the key.
const char* named_key(int code) {
    switch (code) {
        case KEY_UP:
            return "Up";
        case KEY_DOWN:
            return "Down";
        case KEY_LEFT:
            return "Left";
        case KEY_RIGHT:
            return "Right";
        case KEY_HOME:
            return "Home";
        case KEY_END:
            return "End";
        case KEY_PPAGE:
            return "PgUp";
        case KEY_NPAGE:
            return "PgDn";
        case KEY_IC:
            return "Ins";
        case KEY_DC:
            return "Del";
        case KEY_BACKSPACE:
            return "Backspace";
        case KEY_BTAB:
            return "Shift+Tab";
        case KEY_ENTER:
            return "Enter";
        case kKeyCtrlLeft:
            return "Ctrl+Left";
        case kKeyCtrlRight:
            return "Ctrl+Right";
        case kKeyCtrlHome:
            return "Ctrl+Home";
        case kKeyCtrlEnd:
            return "Ctrl+End";
        case kKeyCtrlPgUp:
            return "Ctrl+PgUp";
        case kKeyCtrlPgDn:
            return "Ctrl+PgDn";
        default:
            return nullptr;
    }
}

// Terminals report modified function keys as F13 and up: Shift adds 12, Ctrl 24, Alt 48.
HostKey deliver_function_key(Keyboard& keyboard, int n, bool alt) {
    // The ranges are tried in order, and the first that leaves a number from 1 to 12 wins. For n =
    // 26, the plain and Shift ranges give 26 and 14, and Ctrl gives 2, so Ctrl+F2 is tapped.
    // Nothing covers 37 to 48, so those fall through to the final return.
    static constexpr struct {
        int base;
        const char* prefix;
    } kRanges[] = {{0, ""}, {12, "Shift+"}, {24, "Ctrl+"}, {48, "Alt+"}};
    for (const auto& range : kRanges) {
        int key = n - range.base;
        if (key < 1 || key > 12) continue;
        // Plain F12 and F11 belong to the host. Their Shift or Ctrl forms are dropped by the next
        // line.
        if (range.base == 0 && key == 12) return HostKey::TogglePhone;
        if (range.base == 0 && key == 11) return HostKey::PowerOff;
        if (key > 10) return HostKey::None;  // the PC's keyboard has ten function keys
        std::string chord = range.prefix;
        // An Esc prefix turns a plain function key into Alt+Fn. On an already modified key it is
        // ignored.
        if (alt && range.base == 0) chord = "Alt+";
        keyboard.tap(chord + "F" + std::to_string(key));
        return HostKey::None;
    }
    return HostKey::None;
}

}  // namespace

// These are xterm sequences with modifier 5 (Ctrl). Renderer calls this after initscr and keypad,
// so wget_wch reports each sequence as one code.
void define_extra_keys() {
    define_key("\033[1;5D", kKeyCtrlLeft);
    define_key("\033[1;5C", kKeyCtrlRight);
    define_key("\033[1;5H", kKeyCtrlHome);
    define_key("\033[1;5F", kKeyCtrlEnd);
    define_key("\033[5;5~", kKeyCtrlPgUp);
    define_key("\033[6;5~", kKeyCtrlPgDn);
}

HostKey deliver_key(Keyboard& keyboard, wint_t key, bool is_code, bool alt) {
    if (is_code) {
        const int code = static_cast<int>(key);
        if (code == KEY_RESIZE) return HostKey::Resize;
        // KEY_F(n) is KEY_F0 + n, so the subtraction gives the function key number, 1 to 60.
        if (code >= KEY_F(1) && code <= KEY_F(60))
            return deliver_function_key(keyboard, code - KEY_F0, alt);
        if (const char* name = named_key(code)) keyboard.tap(name);
        return HostKey::None;
    }
    if (key == 27) {
        keyboard.tap("Esc");
    } else if (key == '\r' || key == '\n') {
        keyboard.tap(alt ? "Alt+Enter" : "Enter");
    } else if (key == '\t') {
        keyboard.tap("Tab");
    } else if (key == 127 || key == 8) {
        keyboard.tap("Backspace");
    } else if (key >= 1 && key <= 26) {
        // Code 3 gives 'a' + 2, so Ctrl+c. Codes 0 and 28 to 31 match no branch and are dropped.
        keyboard.tap(std::string("Ctrl+") + static_cast<char>('a' + key - 1));
    } else if (key >= 32 && key < 127) {
        const char c = static_cast<char>(key);
        // Alt with a letter or digit taps a lowercase chord, e.g. Esc then X gives Alt+x. Alt with
        // punctuation is typed as the plain character.
        if (alt && std::isalnum(static_cast<unsigned char>(c))) {
            keyboard.tap(std::string("Alt+") +
                         static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        } else {
            keyboard.type(std::string(1, c));
        }
    } else if (key >= 128) {
        // Characters beyond ASCII reach the PC as Alt plus their code on the keypad.
        if (uint8_t code = unicode_to_cp437(static_cast<char32_t>(key))) keyboard.alt_keypad(code);
    }
    return HostKey::None;
}

}  // namespace platform::terminal
