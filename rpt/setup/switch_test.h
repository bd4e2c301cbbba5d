// The switch test: a desk telephone drawn on the screen whose handset lifts ("OFF HOOK") and
// lies down as the line switch on the game port opens and closes, with an optional buzz.
#pragma once

#include "rpt/setup/dvanrpt.h"

namespace rpt {

// Runs until Esc, which clears the screen and ends the program.
[[noreturn]] void SwitchTest(Dvanrpt& d);

}  // namespace rpt
