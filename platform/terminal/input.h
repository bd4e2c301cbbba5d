// Terminal keys to PC keystrokes: what ncurses delivers becomes make and break codes with the
// modifiers the PC program expects.
#pragma once

#include <curses.h>

#include <cstdint>

#include "platform/keyboard.h"

namespace platform::terminal {

// Key codes the front-end defines for sequences ncurses has no name for.
inline constexpr int kKeyCtrlLeft = KEY_MAX + 1;
inline constexpr int kKeyCtrlRight = KEY_MAX + 2;
inline constexpr int kKeyCtrlHome = KEY_MAX + 3;
inline constexpr int kKeyCtrlEnd = KEY_MAX + 4;
inline constexpr int kKeyCtrlPgUp = KEY_MAX + 5;
inline constexpr int kKeyCtrlPgDn = KEY_MAX + 6;

// What a terminal key means to the host rather than to the PC.
enum class HostKey { None, TogglePhone, PowerOff, Resize };

// Teaches ncurses the escape sequences behind the codes above.
void define_extra_keys();

// Delivers one key from wget_wch: `is_code` when ncurses reported a KEY_ code, `alt` when it
// came right after an Esc prefix.
HostKey deliver_key(Keyboard& keyboard, wint_t key, bool is_code, bool alt);

}  // namespace platform::terminal
