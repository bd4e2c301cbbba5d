// The report listing: the two questions of a run (stop and elapsed times on each line, notes
// cut at the hide character), the column header, and one line per selected call with page
// headers and page breaks.
#pragma once

#include <string>
#include <string_view>

#include "rpt/report/report_state.h"

namespace rpt {

// Written at the foot of every page and of the report.
std::string ProducedByLine();
// The blanks of PRINTER LEFT MARGIN, written before every line of the report.
std::string Margin(const Report& r);

// Asks whether the Finish and Elapsed columns are listed (in batch mode the command line has
// decided); Esc abandons the run.
void AskStopElapsed(Report& r);
// Asks whether notes are cut at the hide character (in batch mode the command line has
// decided); Esc abandons the run.
void AskHideChar(Report& r);

// The column header and the rule line of this run's pages.
void BuildListingHeader(Report& r);

// Lists the current call (and exports it first when export files are wanted), starting a new
// page when the page is full.
void WriteCall(Report& r);

}  // namespace rpt
