// The character shapes drawn in graphics modes.
#pragma once

#include <cstdint>

namespace platform {

// There is no font ROM in this machine, so graphics modes draw every character from a small
// synthetic glyph that is the same on every run. Blank and NUL light nothing and the full
// block 0DBh lights the whole cell, as in a real font. Every other character lights a vertical
// stroke in pixel column 3 between the top and bottom rows of the cell, so a probe that looks
// at column 3 first always finds its colour, plus the bits of its code rotated one place per
// row, so that different characters look different.
// The result is one pixel row of the cell: bit 7 is pixel column 0.
inline uint8_t GlyphRow(uint8_t character, int row, int height) {
    constexpr uint8_t kStroke = 0x80 >> 3;  // pixel column 3
    if (character == 0x00 || character == 0x20) return 0x00;
    if (character == 0xDB) return 0xFF;
    if (row == 0 || row == height - 1) return 0x00;
    const int turn = row & 7;
    const auto rotated = static_cast<uint8_t>(character << turn | character >> ((8 - turn) & 7));
    return rotated | kStroke;
}

}  // namespace platform
