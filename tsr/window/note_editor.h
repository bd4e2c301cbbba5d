// The note's text grid: three rows of 76 cells on screen rows 2-4, columns 2-77, typed over in
// place, with the cursor kept inside the grid. The screen cursor is the master copy of the
// position; irow and icol follow it after every key.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

inline constexpr uint8_t kGridTop = 2;
inline constexpr uint8_t kGridBottom = 4;
inline constexpr uint8_t kGridLeft = 2;
inline constexpr uint8_t kGridRight = 77;

struct NoteGrid {
    uint16_t irow = 0;  // 0-2: screen row - 2
    uint16_t icol = 0;  // 0-75: screen column - 2
    uint8_t typed = 0;  // 1 once a character has been stored
};

// Stores a character (32-255) at the cell, shows it and moves on.
void EnterCharacter(Resident& r, NoteGrid& grid, uint8_t code);
// Erases the cell before the cursor (Backspace).
void vid8(Resident& r, NoteGrid& grid);
// Back into the grid after a cursor move.
void fence(Resident& r, NoteGrid& grid);
// Back into the grid after a character or Enter: runs on into the next row.
void fence2(Resident& r, NoteGrid& grid);
// One key of the note window that edits the grid: a character, Backspace, Enter, the arrows,
// Home, End, PgUp or PgDn. Returns false for any other key, which changes nothing.
bool EditNote(Resident& r, NoteGrid& grid, int16_t key);

}  // namespace tsr
