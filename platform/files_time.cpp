// Host file times and the date and time words of a DOS directory entry.
#include <algorithm>

#include "platform/files.h"

namespace platform {

namespace {

constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;
constexpr std::time_t kSecondsPerDay = 86'400;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::time_t days_from_civil(int year, int month, int day) {
    // Days are counted from March so that the leap day falls last in a year, which puts January
    // and February in the year before. For example, 1980-01-01 becomes year 1979 with month index
    // 10, which yields 3652 days.
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int year_of_era = year - era * 400;
    const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return static_cast<std::time_t>(era) * 146'097 + day_of_era - 719'468;
}

}  // namespace

// The date and time are treated as UTC, the same way dos_stamp reads them back through gmtime_r.
std::time_t host_time(Date date, TimeOfDay time) {
    return days_from_civil(date.year, date.month, date.day) * kSecondsPerDay + time.hour * 3600 +
           time.minute * 60 + time.second;
}

DosStamp dos_stamp(std::time_t host) {
    std::tm utc{};
    gmtime_r(&host, &utc);
    int year = utc.tm_year + 1900;
    // The year field counts from 1980, so earlier times can't be stored. They become midnight on
    // 1-1-1980, which is date word 33.
    if (year < kFirstDosYear) return {static_cast<uint16_t>(1 << 5 | 1), 0};  // 1-1-1980
    // The 7-bit year offset reaches no further than 2107.
    year = std::min(year, kLastDosYear);
    DosStamp stamp;
    stamp.date =
        static_cast<uint16_t>((year - kFirstDosYear) << 9 | (utc.tm_mon + 1) << 5 | utc.tm_mday);
    // Seconds are stored halved, so 13:45:31 gives 13<<11 | 45<<5 | 15 = 28079.
    stamp.time = static_cast<uint16_t>(utc.tm_hour << 11 | utc.tm_min << 5 | utc.tm_sec / 2);
    return stamp;
}

}  // namespace platform
