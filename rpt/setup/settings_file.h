// The settings file DVANRPT.DEF: one line of fixed-width slots, loaded into the settings
// table before every main screen and written back by every save.
#pragma once

#include <string_view>

#include "rpt/setup/dvanrpt.h"

namespace rpt {

inline constexpr std::string_view kSettingsFile = "DVANRPT.DEF";

// Reads the settings file into the text and numeric values (a missing file is created empty
// and every entry takes its default), notes a first installation and the loader line at
// load. With the word OFFSETS on the command line the slot layout is printed on PRN and the
// program ends.
void LoadSettings(Dvanrpt& d);

// Writes the settings file from the text values and, when the loader line no longer matches
// the one at load, installs the new one in C:\AUTOEXEC.BAT.
void SaveSettings(Dvanrpt& d);

}  // namespace rpt
