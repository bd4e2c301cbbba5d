// The first graph of a run: the average phone time on each day of the week, as a bar per
// weekday.
#pragma once

#include "rpt/report/report_state.h"

namespace rpt {

// Draws the graph from the run statistics; waits for Enter or Ctrl-P (print), or in batch
// mode prints it when GRAPH1 is on the command line.
void WeekdayGraph(Report& r);

}  // namespace rpt
