// Character output through the video BIOS, one cell at a time on the active page.
// A cell word is the attribute in the high byte and the character in the low byte.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "tsr/monitor/resident.h"

namespace tsr {

// Writes a cell at the cursor; the cursor stays.
void iopiin(Resident& r, uint16_t cell);
// Writes a cell and advances.
void iopicu(Resident& r, uint16_t cell);
// Writes a character keeping the screen's attribute (in graphics modes it takes the colour of
// _IOATTR); the cursor stays.
void iopcin(Resident& r, uint8_t character);
void iopccu(Resident& r, uint8_t character);
// Gives the cell under the cursor a new attribute; returns its character.
uint8_t IOPACN(Resident& r, uint8_t attribute);
uint8_t IOPACU(Resident& r, uint8_t attribute);
void ioptin(Resident& r, uint8_t character, uint8_t attribute);
// After a written cell: one column right, unless the cursor is in the last column and the
// right-edge wrap is off.
void xcol_rig(Resident& r);

// Writes a NUL-ended text of the data segment with the attribute of _IOATTR.
void INT10IOM(Resident& r, uint16_t text);
void MULTIPUT(Resident& r, std::initializer_list<uint16_t> texts);
// Blanks with _IOATTR from the cursor to the end of the row; the cursor stays.
void CLR2END(Resident& r);
// Scrolls the top `rows` rows up by `lines` (0 clears them), filling with the high byte of
// _IOATTR.
void rollup(Resident& r, uint8_t rows, uint8_t lines);

}  // namespace tsr
