// The export file: every selected call as a group of quoted fields, one to a line, for other
// programs to read.
#pragma once

#include <string_view>

#include "rpt/report/report_state.h"

namespace rpt {

inline constexpr std::string_view kExportFileName = "DVANRPT.EXP";

// Date, weekday, start, finish, elapsed, in/out code and account code (when their position
// is not 0) and note of the current call, from its line as read.
void WriteExportLines(Report& r);

}  // namespace rpt
