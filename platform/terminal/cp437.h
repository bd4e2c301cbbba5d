// Code page 437, the PC's character set, as Unicode for the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::terminal {

// The Unicode character a PC shows for a byte of video memory.
char32_t cp437_to_unicode(uint8_t byte);
// A row of video memory as UTF-8 text, for screens printed on a terminal or into a file.
std::string cp437_to_utf8(std::string_view bytes);
// The byte for a character typed on the terminal, or 0 when code page 437 has none.
uint8_t unicode_to_cp437(char32_t ch);

}  // namespace platform::terminal
