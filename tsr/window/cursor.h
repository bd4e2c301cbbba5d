// Cursor placement and movement on the active page, with the edge rules of the note window.
// A position is a word: row in the high byte, column in the low byte, (0, 0) top left.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

constexpr uint16_t Position(uint8_t row, uint8_t column) {
    return static_cast<uint16_t>(row << 8 | column);
}
constexpr uint8_t RowOf(uint16_t position) {
    return static_cast<uint8_t>(position >> 8);
}
constexpr uint8_t ColumnOf(uint16_t position) {
    return static_cast<uint8_t>(position);
}

// The result of a move that could not be made.
inline constexpr uint8_t kNoMove = 0xFF;

// Puts the cursor at a position through the BIOS; returns where it was.
uint16_t ATLOC1(Resident& r, uint16_t position);
uint16_t ATLOC1_0(Resident& r);
void atloc3(Resident& r, uint8_t row, uint8_t column);
// Where the BIOS says the cursor is.
uint16_t GETCUR1(Resident& r);

// The active page's cursor word in the BIOS data area, read or written without a BIOS call.
uint16_t CURSOR_TO_DX(const Resident& r);
void DX_TO_CURSOR(Resident& r, uint16_t position);
// Steps in the BIOS data area for loops that read the screen cell by cell: one column right
// (wrapping to the next row, no move at the bottom-right cell), and to the start of the next
// row (from the last row back to the top left).
void QWKRIGHT(Resident& r);
void ATINC(Resident& r);

// One step, no move past the screen's edges; the result is the distance left to the edge in
// the direction of the move, or kNoMove. Horizontal steps wrap between rows.
uint8_t row_up(Resident& r);
uint8_t row_down(Resident& r);
uint8_t col_left(Resident& r);
uint8_t COL_RIGH(Resident& r);
// COL_RIGH and col_left, keeping the result in x_cp.
void colxr(Resident& r);
void colxl(Resident& r);

}  // namespace tsr
