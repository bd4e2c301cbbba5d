// The selection screen: the ten-row table of TYPE and SELECTION CRITERIA, its help lines and
// example, the TYPE shorthand and the word TODAY.
#pragma once

#include "rpt/report/report_state.h"

namespace rpt {

// Shows the table for editing until F10 (or, in batch mode, at once) and saves it; Esc sets
// the abort flag. Leaves the selection summary of the table.
void SelectionScreen(Report& r);

}  // namespace rpt
