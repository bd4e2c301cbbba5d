// What the two end-of-run graphs share: their axis and bar characters, bars scaled to a width,
// rounding halves away from zero, the summary row, the closing prompt, and printing the
// finished screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rpt/report/report_state.h"

namespace rpt {

struct GraphChars {
    char vertical, corner, horizontal, bar;
};
// Code page 437 lines and shade when USE BOX GRAPHIC CHARS is "Y", else plain ASCII.
GraphChars ChooseGraphChars(const Dvanrpt& d);

// A bar of `width` cells for `value` on a scale whose `max` fills it; ">>>>>" ends a bar that
// would not fit. No cells at all when the scale is nil.
std::string BarText(double value, double max, int width, char bar);

// The whole part of x + 0.5 with the sign of x: 2.5 gives 3, -2.5 gives -3.
int32_t RoundHalfAway(double x);

// Cuts a selection summary longer than the screen to 73 characters and "...etc." and shows
// it centred on row 25.
void ShowSummaryRow(Report& r);

// Interactively: "<Enter> or <Ctrl-P>rint" in the key colour and a key, Ctrl-P printing the
// screen. In batch mode the screen is printed when `print_word` is on the command line.
void FinishGraph(Report& r, std::string_view print_word);

// Copies the 25 rows of the text screen to the print device, centred on the page, then a
// form feed. A failure offers retry or quit; quitting leaves the printout as it is.
void PrintScreen(Report& r);

// A day count in two characters; only its last two digits when it has more.
std::string DayCountText(int32_t days);

// `text` right-aligned in `width` cells (a longer text is kept whole).
std::string RightAligned(std::string_view text, std::size_t width);

}  // namespace rpt
