// Sample call records.
#include "apps/sample_notes.h"

#include <cstdio>

namespace apps {

namespace {

// A small linear congruential generator: the sample must be the same on every machine.
class Random {
  public:
    explicit Random(uint32_t seed) : state_(seed) {}
    // The constants are the well-known 32-bit LCG multiplier and increment. The low 8 bits are
    // dropped because low bits of a power-of-two LCG repeat quickly; results lie in 0 to 2^24-1.
    uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // Both bounds are included: between(0, 1) yields 0 or 1.
    int between(int low, int high) { return low + static_cast<int>(next() % (high - low + 1)); }

  private:
    uint32_t state_;
};

constexpr const char* kAccounts[] = {"SCH", "ACM", "BWI", "DLT", "KRN", "MPL", "ORV", "TEX"};
constexpr const char* kNotes[] = {
    "Called about the invoice",
    "Wants a quote for the spring order",
    "Left a message with the receptionist",
    "Shipping date moved to Friday",
    "Asked for the new price list",
    "Complaint about a damaged box, sending a replacement",
    "Follow-up on last week's meeting",
    "Confirmed the delivery address",
    "Technical question about the installation",
    "Discussed the contract renewal",
    "Wrong number",
    "Payment sent today, check number to follow",
    "Needs help with the report~private: was upset about the delay",
    "Scheduled a visit for next Tuesday",
};

// Hours wrap at 24, so 90000 seconds prints as 01:00:00.
std::string hms(uint32_t seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600 % 24, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

}  // namespace

std::string call_record(platform::Date date, uint32_t start_seconds, uint32_t length_seconds,
                        const std::string& note) {
    char day[16];
    // MM-DD-YY with a two-digit year: 1998-11-02 becomes "11-02-98".
    std::snprintf(day, sizeof day, "%02d-%02d-%02d", date.month, date.day, date.year % 100);
    return std::string(day) + " " + hms(start_seconds) + " " + hms(start_seconds + length_seconds) +
           " " + hms(length_seconds) + " " + note;
}

uint64_t append_sample_notes(const SampleOptions& options, std::string& out) {
    Random random(options.seed);
    platform::Date date = options.first_day;
    uint64_t count = 0;
    // Every random draw below happens in a fixed order; adding, removing or reordering a draw
    // changes all the bytes that follow for the same seed.
    for (int d = 0; d < options.days; ++d, date = date.next_day()) {
        const int weekday = date.weekday();
        const bool weekend = weekday == 0 || weekday == 6;
        // Weekdays 0 and 6 are treated as the weekend and get zero or one call.
        int calls = weekend ? random.between(0, 1)
                            : random.between(options.min_calls_per_day, options.max_calls_per_day);
        // The first call of a day starts between 08:00 and 09:00.
        uint32_t clock = static_cast<uint32_t>(8 * 3600 + random.between(0, 3600));
        for (int c = 0; c < calls; ++c) {
            // Most calls are short; a few are long.
            uint32_t length = random.between(0, 9) < 8
                                  ? static_cast<uint32_t>(random.between(20, 420))
                                  : static_cast<uint32_t>(random.between(600, 2400));
            // A call that would end at or after 19:00 ends the day, and the remaining calls are
            // skipped.
            if (clock + length >= 19 * 3600) break;
            std::string note = std::string(random.between(0, 1) ? "I " : "O ") +
                               kAccounts[random.next() % std::size(kAccounts)] + " " +
                               kNotes[random.next() % std::size(kNotes)];
            out += call_record(date, clock, length, note);
            out += "\r\n";
            ++count;
            // The next call starts 2 to 90 minutes after this one ends.
            clock += length + static_cast<uint32_t>(random.between(120, 5400));
        }
    }
    return count;
}

}  // namespace apps
