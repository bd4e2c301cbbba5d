// The shared screen routines: the colour scheme, a centred line with its key names in the key
// colour, blank rows, a two-line prompt that puts the bottom rows back, and a framed,
// word-wrapped message box that restores the screen under it.
#pragma once

#include <string>
#include <string_view>

#include "rpt/setup/dvanrpt.h"

namespace rpt {

inline constexpr int kBrightWhite = 15;

// Text colour on background colour, the colours every routine returns to.
void NormalColors(Dvanrpt& d);

// The frame characters: code page 437 single lines when USE BOX GRAPHIC CHARS is "Y", else
// plain ASCII.
struct BoxChars {
    char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
BoxChars ChooseBoxChars(const Dvanrpt& d);

// Writes `text` centred on `row`, each "<key>" in the key colour and the rest in the text
// colour (bright white on rows 1 and 2). Cells right of the text are left as they were.
void CenterLine(Dvanrpt& d, int row, std::string_view text);

// Blanks rows `first` to `last` in the current colours.
void ClearRows(Dvanrpt& d, int first, int last);

// Sounds the bell, shows `line1` on row 24 and `line2` + " <Press Enter>" on row 25, waits
// for any key, puts both rows back and returns the key code.
int PressEnter(Dvanrpt& d, std::string_view line1, std::string_view line2);

// Draws a box from (top, left) to (bottom, right) with `text` wrapped inside, waits for a key
// unless in batch mode, and puts back what the box covered.
void MessageBox(Dvanrpt& d, std::string_view text, int top, int left, int bottom, int right);

// The characters shown in part of a row, to be written back later.
std::string SaveChars(Dvanrpt& d, int row, int left, int right);

}  // namespace rpt
