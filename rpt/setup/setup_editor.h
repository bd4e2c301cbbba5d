// The setup form: the first 14 settings edited field by field, with help boxes and range
// checks, saved when the form is left.
#pragma once

#include "rpt/setup/dvanrpt.h"

namespace rpt {

// Runs the form until F10 or Esc, then saves the settings (both keys save).
void SetupEditor(Dvanrpt& d);

}  // namespace rpt
