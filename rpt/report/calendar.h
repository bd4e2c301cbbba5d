// Dates and times as the report writer reads and writes them: day serials with their weekday,
// month/day/year dates with two-digit years in the 1900s, times of day in seconds, and the
// hours:minutes:seconds texts of the listing and the graphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rpt {

inline constexpr int32_t kSecondsPerDay = 86'400;

struct CalendarDate {
    int year = 1900;
    int month = 1;
    int day = 1;
};

// Consecutive calendar days differ by exactly 1.
int32_t DaySerial(const CalendarDate& date);
// 1 = Sunday ... 7 = Saturday.
int WeekdayOf(int32_t serial);

// Month, day and year separated by "/" or "-": one or two digits each for month and day, and
// a year of one or two digits (1900-1999) or of four. Only calendar dates are read.
std::optional<CalendarDate> ReadDate(std::string_view text);
// "mm/dd/yy".
std::string FormatDate(const CalendarDate& date);
// "mm-dd-yyyy", the form the word TODAY is replaced by.
std::string FormatLongDate(const CalendarDate& date);

// A time of day written "hh:mm:ss", as call records hold it; hours 00-23.
std::optional<int32_t> ReadClockTime(std::string_view text);
// A time of day as typed in a criterion: "h:mm" or "h:mm:ss" in 24-hour form, or with "AM" or
// "PM" (also "A", "P", "A.M.", "P.M.") after it, where the minutes may be left out too.
std::optional<int32_t> ReadTime(std::string_view text);
// "hh:mm:ss" of seconds within a day.
std::string FormatClock(int32_t seconds);

// Hours without leading zeros (and without limit), then minutes and seconds: 3725 gives
// "1:02:05", 360000 gives "100:00:00".
std::string FormatSeconds(int64_t seconds);

}  // namespace rpt
