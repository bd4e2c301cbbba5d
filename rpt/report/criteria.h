// The selection criteria: splitting a row's CRITERIA into tokens, reading date and time
// ranges, and testing the current call against every row (rows combine with AND, the tokens
// of a row with OR). DATE and WEEKDAY tests also fill the day counts and the weekday mask
// that the graphs divide by.
#pragma once

#include <string>
#include <string_view>

#include "rpt/report/report_state.h"

namespace rpt {

inline constexpr std::string_view kDefaultDateRange = "01/01/01|12/31/99";
inline constexpr std::string_view kDefaultTimeRange = "00:00:00|23:59:59";
inline constexpr std::string_view kTokenDelimiter = ",";

// The tokenizer's saved string and position, kept from one call to the next.
struct StrTokState {
    std::string saved;
    int position = 1;
};
// With a non-empty `s` starts on it; returns the next run of characters not in `delims`, or
// "" when there is none.
std::string StrTok(StrTokState& state, std::string_view s, std::string_view delims);

// Without any blanks, a-z in upper case.
std::string StripUpper(std::string_view s);
// `text` with the first occurrence of `word` replaced.
std::string ReplaceFirst(std::string_view text, std::string_view word,
                         std::string_view replacement);

// "mm/dd/yy" of a month/day/year text; an invalid one is reported, sets `err` and the abort
// flag.
std::string CheckDate(Report& r, std::string_view date, std::string& err);
// "hh:mm:ss" (24-hour) of a time text; "99:99:99" stands for 23:59:59. An invalid one is
// reported, sets `err` and the abort flag.
std::string CheckTime(Report& r, std::string_view time, std::string& err);
// "mm/dd/yy|mm/dd/yy" with the earlier date first, for a date or a range written with "|"
// or "TO"; the default range for an empty token.
std::string NormalizeDateRange(Report& r, std::string_view token, std::string& err);
// "hh:mm:ss|hh:mm:ss" with the earlier time first.
std::string NormalizeTimeRange(Report& r, std::string_view token, std::string& err);

// One token of a row of this TYPE against the current call.
bool TokenMatches(Report& r, std::string_view type, CriterionToken& token);
// Any token of the row matches; a row without criteria matches everything.
bool RowMatches(Report& r, int row);
// Every row matches; stops at the first row that does not.
bool RecordSelected(Report& r);

}  // namespace rpt
