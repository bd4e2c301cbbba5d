// Call records in the work file: which lines are examined, the digit tests of the date and
// the times, the expanded line with the weekday name after the date, and the in/out code,
// account code and note taken from it by their columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rpt/report/report_state.h"

namespace rpt {

// Lines longer than this (after their trailing blanks are removed) are examined; shorter
// ones are skipped without trace, except the last line of the file.
inline constexpr std::size_t kLongestSkippedLine = 40;

// Columns of the expanded line.
namespace column {
inline constexpr int Date = 1;
inline constexpr int Weekday = 10;
inline constexpr int Start = 14;
inline constexpr int Finish = 23;
inline constexpr int Elapsed = 32;
inline constexpr int Note = 41;
inline constexpr int DateLength = 8;
inline constexpr int WeekdayLength = 3;
inline constexpr int TimeLength = 8;
}  // namespace column

// The digit places of a MM-DD-YY date; the separators are not looked at.
bool IsDateLine(std::string_view line);

// "Sun" ... "Sat" for weekday 1 ... 7.
std::string_view DayName(int weekday);
// The day name of the date in `date_text` (month, day and two-digit year with "-" or "/"
// between them); sets the current call's date and weekday. Nothing when the text is not a
// calendar date: such a line is rejected like one that fails the digit test.
std::optional<std::string_view> WeekdayName(CurrentCall& call, std::string_view date_text);

// The record line with a blank and the day name inserted after the date.
std::string ExpandLine(std::string_view line, std::string_view day_name);

// The digit places of the start, finish and elapsed times of an expanded line. A column past
// the end of the line passes.
bool IsTimeLine(std::string_view expanded);

// Reads the start and finish times of the current call's expanded line and works out its
// length, finish - start; a call that runs past midnight ends on the next day. False when a
// time field is incomplete (a short last line) or is not a time of day (hour 29): such a line
// is rejected like one that fails the digit test.
bool ReadCallTimes(CurrentCall& call);

// The recomputed length as "hh:mm:ss" replaces the stored elapsed time in the line, so the
// listing and the export show it.
void WriteElapsed(CurrentCall& call);

// `length` characters from column `position` of a line; a position or length of 0 (a field
// that is not used) or a place past the end of the line gives an empty field.
std::string_view FieldAt(std::string_view line, int position, int length);
// Everything from column `position` to the end; empty for position 0.
std::string_view FieldFrom(std::string_view line, int position);

// The three note fields, placed by the note-layout settings.
std::string_view InoutField(const Report& r, std::string_view line);
std::string_view AccountField(const Report& r, std::string_view line);
std::string_view NotesField(const Report& r, std::string_view line);

}  // namespace rpt
