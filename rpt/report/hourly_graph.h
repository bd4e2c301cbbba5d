// The second graph of a run: a table of the average number of calls that start in each hour
// of each day of the week, with a total row.
#pragma once

#include "rpt/report/report_state.h"

namespace rpt {

// Draws the table from the run statistics; waits for Enter or Ctrl-P (print), or in batch
// mode prints it when GRAPH2 is on the command line.
void HourlyGraph(Report& r);

}  // namespace rpt
