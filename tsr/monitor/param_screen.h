// The parameter screen: the six values of the running copy, edited in place from the note
// window. PgDn takes every text into the record, Esc drops every edit.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

inline constexpr uint8_t VIDBIA = 3;  // row of the first parameter
inline constexpr uint8_t VIDC1 = 33;  // first column of a value
inline constexpr uint8_t VIDC2 = 46;  // last column of a value
inline constexpr uint8_t VIDC3 = 13;  // value text size with its NUL

// Shows the parameters and edits them until PgDn or Esc.
void param(Resident& r, uint16_t record, uint16_t labels, uint16_t values);
// Edits one value text in the field from first to last column of row; returns the key that
// ended the edit (a line feed when the text became full).
int16_t get(Resident& r, uint8_t row, uint8_t first, uint8_t last, uint16_t text);
// The field after index (or before it, going up), wrapping at both ends.
uint16_t incp(uint16_t index, bool up, uint16_t count);
// 0 for a key that ends a field (Enter, Esc, Up, Down, PgDn), else 1.
int newfield(int16_t key);
// The screen's two heading rows and a cleared third.
void PUTHEADR(Resident& r);

}  // namespace tsr
