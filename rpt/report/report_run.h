// The main loop of DVANRPT: one report run after another until the main screen ends the
// program. A run copies the note file to the work file, takes the selection, reads and tests
// every call record, lists, exports and totals the selected calls, hands the report to the
// printer or a viewer, deals with the reject file and draws the two graphs.
#pragma once

#include "rpt/report/report_state.h"

namespace rpt {

// Never returns: Esc on the main screen, a missing note file or a run-time error ends the
// program.
[[noreturn]] void ReportRun(Dvanrpt& d);

// One report run; returns when it is done or abandoned (the abort flag).
void RunReport(Report& r);

// Resets the run state and the statistics and reads the command-line words of a run.
void StartRun(Report& r);

// Reads the work file: every candidate line is counted, rejected or tested, and the selected
// calls are listed and exported; the footer ends the report. False when the run was
// abandoned on the way.
bool ReadWorkFile(Report& r);

// Adds the current call to the weekday and hourly statistics and the span of dates.
void AccumulateCall(Report& r);
// The number of each weekday in the period the report covers, as the graphs divide by it.
void CountWeekdays(Report& r);

// The total and the average at the end of the report, when calls were listed.
void WriteFooter(Report& r);
// Copies the report file line by line to the print device; a printer error offers retry or
// quit, and quitting abandons the run.
void PrintReport(Report& r);

}  // namespace rpt
