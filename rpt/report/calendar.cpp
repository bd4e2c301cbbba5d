// Day serials, date and time texts.
#include "rpt/report/calendar.h"

#include <algorithm>
#include <array>

namespace rpt {

namespace {

// Two-digit years read by ReadDate are placed in this century: "1/5/95" becomes 1995.
constexpr int kTwoDigitCentury = 1900;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
// WeekdayOf numbers Sunday as 1. Serial 0 gives ((0 + 4) % 7) + 1 = 5, which is Thursday.
constexpr int kThursday = 5;  // the weekday of serial 0, 1 January 1970

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    // Index 0 is unused, so months index from 1. A caller must pass a month of 1 to 12, and
    // ReadDate checks this before calling.
    static constexpr std::array<int, 13> kDays{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month)];
}

// A text split at every character of `separators` into at most three runs of digits.
struct DigitGroups {
    std::array<int, 3> value{};
    std::array<std::size_t, 3> digits{};
    std::size_t count = 0;
};

// Nothing when a run is empty, longer than `max_digits` or not all digits, or when there are
// more than three.
std::optional<DigitGroups> SplitDigits(std::string_view text, std::string_view separators,
                                       std::size_t max_digits) {
    DigitGroups groups;
    std::size_t start = 0;
    for (;;) {
        // This is checked at the top of each pass, so a fourth group is refused before it is read:
        // "1/2/3/4" gives nothing.
        if (groups.count == groups.value.size()) return std::nullopt;
        // find_first_of gives npos after the last separator. min turns that into the text's end,
        // so the last run ends where the text ends.
        const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
        const std::string_view group = text.substr(start, end - start);
        // An empty run also catches a leading, trailing or doubled separator. "1//95", "1/2/" and
        // an empty text all give nothing.
        if (group.empty() || group.size() > max_digits) return std::nullopt;
        int value = 0;
        for (char c : group) {
            if (!IsDigit(c)) return std::nullopt;
            value = value * 10 + (c - '0');
        }
        groups.value[groups.count] = value;
        groups.digits[groups.count] = group.size();
        ++groups.count;
        if (end == text.size()) return groups;
        // Skips the single separator character that ended this run.
        start = end + 1;
    }
}

// The last two digits, with a leading zero.
std::string TwoDigits(int n) {
    // Adding 100 before the second modulo keeps a negative number's digits in 0-99. 1995 gives
    // "95", 2005 gives "05" and -5 gives "95".
    const int last_two = (n % 100 + 100) % 100;
    return {static_cast<char>('0' + last_two / 10), static_cast<char>('0' + last_two % 10)};
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

int32_t DaySerial(const CalendarDate& date) {
    // Days from 1 January 1970 of the proleptic Gregorian calendar, counted in 400-year eras.
    const int y = date.month <= 2 ? date.year - 1 : date.year;
    // Division in C++ rounds toward zero, and this bends it to round down for negative years, so
    // years -399 to -1 fall in era -1.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int year_of_era = y - era * 400;
    // Counting months from March puts February last, so a leap day lands at the end of the shifted
    // year and needs no table. January and February belong to the previous year, which is why y is
    // taken one lower for them.
    const int month_from_march = date.month > 2 ? date.month - 3 : date.month + 9;
    // (153 * m + 2) / 5 is the number of days before shifted month m. For m = 10 (January) it
    // gives 1532 / 5 = 306.
    const int day_of_year = (153 * month_from_march + 2) / 5 + date.day - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // For 1 January 1970: y = 1969, era 4, year_of_era 369, day_of_year 306, day_of_era 134685 +
    // 92 - 3 + 306 = 135080. Then 4 * 146097 + 135080 - 719468 = 0, so serial 0 is that day.
    return era * 146'097 + day_of_era - 719'468;
}

int WeekdayOf(int32_t serial) {
    // The double modulo keeps negative serials in 0-6. Serial -1 (31 December 1969) gives ((-1 +
    // 4) % 7 + 7) % 7 = 3, so it returns 4, Wednesday.
    const int from_sunday = ((serial + kThursday - 1) % 7 + 7) % 7;
    return from_sunday + 1;
}

std::optional<CalendarDate> ReadDate(std::string_view text) {
    const auto groups = SplitDigits(text, "/-", 4);
    // Month, day and year are all required: "1/5" gives nothing.
    if (!groups || groups->count != 3) return std::nullopt;
    // Month and day take at most two digits and a year one, two or four. A three-digit year is
    // refused.
    if (groups->digits[0] > 2 || groups->digits[1] > 2 || groups->digits[2] == 3)
        return std::nullopt;
    // The groups come as month, day, year, while the struct is built as year, month, day.
    CalendarDate date{groups->value[2], groups->value[0], groups->value[1]};
    if (groups->digits[2] <= 2) date.year += kTwoDigitCentury;
    // February's length can only be checked once the year is known. "2/29/00" reads as 1900, which
    // is not a leap year, so it is refused.
    if (date.month < 1 || date.month > 12) return std::nullopt;
    if (date.day < 1 || date.day > DaysInMonth(date.year, date.month)) return std::nullopt;
    return date;
}

std::string FormatDate(const CalendarDate& date) {
    return TwoDigits(date.month) + "/" + TwoDigits(date.day) + "/" + TwoDigits(date.year);
}

std::string FormatLongDate(const CalendarDate& date) {
    return TwoDigits(date.month) + "-" + TwoDigits(date.day) + "-" + std::to_string(date.year);
}

std::optional<int32_t> ReadClockTime(std::string_view text) {
    // Only the exact "hh:mm:ss" form with two-digit fields passes. "7:05:00" is refused here,
    // though ReadTime accepts it.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    const auto groups = SplitDigits(text, ":", 2);
    if (!groups || groups->count != 3) return std::nullopt;
    const int hours = groups->value[0], minutes = groups->value[1], seconds = groups->value[2];
    if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    // The result is seconds since midnight: "13:30:15" gives 48615.
    return hours * kSecondsPerHour + minutes * kSecondsPerMinute + seconds;
}

std::optional<int32_t> ReadTime(std::string_view text) {
    enum class Half { None, Am, Pm } half = Half::None;
    for (const auto& [suffix, which] :
         {std::pair{"A.M.", Half::Am}, std::pair{"P.M.", Half::Pm}, std::pair{"AM", Half::Am},
          std::pair{"PM", Half::Pm}, std::pair{"A", Half::Am}, std::pair{"P", Half::Pm}}) {
        if (EndsWith(text, suffix)) {
            // Only the first matching suffix is removed. The match is case-sensitive, so a
            // lower-case "pm" stays in the text and then fails as a non-digit.
            text.remove_suffix(std::string_view(suffix).size());
            half = which;
            break;
        }
    }
    const auto groups = SplitDigits(text, ":", 2);
    if (!groups) return std::nullopt;
    // Without AM or PM a lone number is not a time.
    if (half == Half::None && groups->count < 2) return std::nullopt;
    // Missing groups stay 0 from DigitGroups' zeroed array, so "5PM" has minutes and seconds 0 and
    // gives 61200.
    int hours = groups->value[0];
    const int minutes = groups->value[1];
    const int seconds = groups->value[2];
    if (minutes > 59 || seconds > 59) return std::nullopt;
    if (half == Half::None) {
        if (hours > 23) return std::nullopt;
    } else {
        if (hours < 1 || hours > 12) return std::nullopt;
        // 12 AM becomes hour 0 and 12 PM stays hour 12. "12:30AM" gives 1800 and "1:30PM" gives
        // 48600.
        hours %= 12;
        if (half == Half::Pm) hours += 12;
    }
    return hours * kSecondsPerHour + minutes * kSecondsPerMinute + seconds;
}

std::string FormatClock(int32_t seconds) {
    // 48615 gives "13:30:15". Hours are not reduced modulo 24.
    return TwoDigits(seconds / kSecondsPerHour) + ":" +
           TwoDigits(seconds / kSecondsPerMinute % 60) + ":" + TwoDigits(seconds % 60);
}

std::string FormatSeconds(int64_t seconds) {
    // Whole hours rounded down, so the minutes and seconds are never negative.
    int64_t hours = seconds / kSecondsPerHour;
    // Integer division rounds toward zero, so a negative remainder steps hours down by one. -1
    // gives hours -1 with 3599 left, which prints as "-1:59:59".
    if (seconds % kSecondsPerHour < 0) --hours;
    seconds -= hours * kSecondsPerHour;
    const auto minutes = static_cast<int>(seconds / kSecondsPerMinute);
    const auto rest = static_cast<int>(seconds - int64_t{minutes} * kSecondsPerMinute);
    return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(rest);
}

}  // namespace rpt
