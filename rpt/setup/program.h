// DVANRPT from its start to its end: the main loop over the shared state, and the run-time
// errors that end it with their text on the screen.
#pragma once

#include "rpt/setup/dvanrpt.h"

namespace rpt {

// One cycle after another of: settings table, main screen, report run; Esc on the main
// screen ends the program.
[[noreturn]] void MainLoop(Dvanrpt& d);

// Runs the main loop; a run-time error writes its text and ends the program through DOS
// with the error number as the return code.
[[noreturn]] void RunDvanrpt(Dvanrpt& d);

}  // namespace rpt
