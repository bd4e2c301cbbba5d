// The selection table between runs: the TYPE keywords, the selection file that keeps the last
// table, and the one-line summary of it that the report pages and the graphs show.
#pragma once

#include <string>
#include <string_view>

#include "rpt/report/report_state.h"

namespace rpt {

// The keyword the first character of a typed TYPE stands for: A ACCOUNT, T TIME, D DATE,
// E ELAPSED, N NOTES, I INOUT, W WEEKDAY; anything else RECORD; nothing stays nothing.
std::string TypeKeyword(std::string_view typed);

// The keywords the selection screen offers: the fields whose position is 0 are left out.
std::string KeywordLine(const Report& r);

// Reads the rows the selection file holds (at most 10) over the table; without the file the
// table stays as it is.
void LoadSelection(Report& r);
// Writes the 10 rows as quoted TYPE and CRITERIA fields, unless the run was abandoned.
void SaveSelection(Report& r);

// "[TYPE=CRITERIA]and[...]" over the rows that have both, without the last "and".
std::string SelectionSummary(const SelectionTable& selection);

}  // namespace rpt
