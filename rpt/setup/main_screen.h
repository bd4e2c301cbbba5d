// The main screen: banner and key lines, the start of a report run, the end of the program,
// the setup form, the note-layout screen and the three colour keys.
#pragma once

#include <string>

#include "rpt/setup/dvanrpt.h"

namespace rpt {

inline constexpr std::string_view kBatchFlagFile = "BATCH.FLG";

// Shows the main screen until a key decides: true to start a report run (Enter, F10), false
// to end the program (Esc). Settings are reloaded before every redraw. In batch mode the
// first pass answers Enter and the next Esc, through the file BATCH.FLG.
bool MainScreen(Dvanrpt& d);

// "Blk", "Blu", ... "LtWht" for colours 0-15, "Unknown" for any other number.
std::string ColorName(int n);
// The next colour of the cycle 1, 2, ... 15, 1.
int NextColor(int n);

}  // namespace rpt
