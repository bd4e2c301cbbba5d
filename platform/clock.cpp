// The BIOS timer interrupt and the time-of-day services.
#include "platform/clock.h"

#include "platform/machine.h"

namespace platform {

namespace {

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1-12, since it indexes kDays directly; February gets 29 days only when leap()
// holds.
int days_in_month(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// Packs a value of 0-99 into two BCD digits, e.g. 47 gives 0x47.
uint8_t bcd(int value) {
    return static_cast<uint8_t>((value / 10) << 4 | value % 10);
}

}  // namespace

// Example, 1 January 1992: m = 13, y = 1991, so h = (1 + 36 + 1991 + 497 - 19 + 4) % 7 = 4, a
// Wednesday in Zeller's count. (4 + 6) % 7 = 3 is Wednesday counted from Sunday = 0.
uint8_t Date::weekday() const {
    // Zeller's congruence with January and February counted as months 13 and 14.
    int m = month, y = year;
    // January and February count as the previous year, so that year's leap day falls after them.
    if (m < 3) {
        m += 12;
        --y;
    }
    int h = (day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;  // 0 = Saturday
    return static_cast<uint8_t>((h + 6) % 7);
}

// Rolls the day first and the month and year only on overflow, so 31 December 1992 becomes 1
// January 1993.
Date Date::next_day() const {
    Date d = *this;
    if (++d.day > days_in_month(d.year, d.month)) {
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}

// The BIOS counts 1,573,040 ticks in a day (a rate of 18.2065 per second); DOS converts
// between ticks and the time of day with that ratio.
constexpr uint64_t kHundredthsPerDay = 8'640'000;

// The day is refilled from the month just stepped back to, so 1 March 1992 gives 29 February.
Date Date::previous_day() const {
    Date d = *this;
    if (--d.day == 0) {
        if (--d.month == 0) {
            d.month = 12;
            --d.year;
        }
        d.day = static_cast<uint8_t>(days_in_month(d.year, d.month));
    }
    return d;
}

// The product needs 64 bits: a full day in hundredths times kTicksPerDay is about 1.4e13. Noon
// (4,320,000 hundredths) gives 786,520 ticks; the division truncates.
uint32_t ticks_from_time(TimeOfDay t) {
    uint64_t hundredths = ((t.hour * 60ull + t.minute) * 60 + t.second) * 100 + t.hundredths;
    return static_cast<uint32_t>(hundredths * kTicksPerDay / kHundredthsPerDay);
}

TimeOfDay time_from_ticks(uint32_t ticks) {
    // Adding half the divisor rounds to the nearest hundredth rather than down, so 786,520 ticks
    // reads back as exactly 12:00:00.00.
    uint64_t hundredths = (uint64_t{ticks} * kHundredthsPerDay + kTicksPerDay / 2) / kTicksPerDay;
    TimeOfDay t;
    t.hundredths = static_cast<uint8_t>(hundredths % 100);
    uint64_t seconds = hundredths / 100;
    t.second = static_cast<uint8_t>(seconds % 60);
    t.minute = static_cast<uint8_t>(seconds / 60 % 60);
    // The % 24 keeps the hour in range even for a count at or past kTicksPerDay.
    t.hour = static_cast<uint8_t>(seconds / 3600 % 24);
    return t;
}

// Places both handlers at their ROM entry points and points vectors 08h and 1Ah at them; the
// registrations are kept in int08_ and int1a_.
Clock::Clock(Machine& machine) : machine_(machine) {
    auto& ints = machine.interrupts();
    int08_ = ints.place({seg::Rom, rom::Timer}, [this](Regs& r) { timer_interrupt(r); });
    int1a_ = ints.place({seg::Rom, rom::TimeOfDay}, [this](Regs& r) { time_of_day(r); });
    ints.set_vector(0x08, {seg::Rom, rom::Timer});
    ints.set_vector(0x1A, {seg::Rom, rom::TimeOfDay});
}

// The midnight flag is cleared so a later INT 1Ah AH=00h does not report a rollover from before
// the clock was set.
void Clock::set(Date date, TimeOfDay time) {
    date_ = date;
    machine_.memory().poke32(bda::kSegment, bda::TickCount, ticks_from_time(time));
    machine_.memory().poke8(bda::kSegment, bda::MidnightFlag, 0);
}

uint32_t Clock::ticks() const {
    return machine_.memory().peek32(bda::kSegment, bda::TickCount);
}

bool Clock::midnight_flag() const {
    return machine_.memory().peek8(bda::kSegment, bda::MidnightFlag) != 0;
}

// The new count is stored before INT 1Ch runs, so a user tick hook already sees this tick; the
// end-of-interrupt to the PIC is sent last.
void Clock::timer_interrupt(Regs&) {
    Memory& mem = machine_.memory();
    uint32_t count = mem.peek32(bda::kSegment, bda::TickCount) + 1;
    // Using >= also wraps a count set beyond a day through AH=01h.
    if (count >= kTicksPerDay) {
        count = 0;
        mem.poke8(bda::kSegment, bda::MidnightFlag, 1);
        date_ = date_.next_day();
    }
    mem.poke32(bda::kSegment, bda::TickCount, count);
    // The 1Ch hook gets fresh registers, not the interrupted code's.
    Regs user;
    machine_.interrupts().int86(0x1C, user);
    machine_.ports().out(port::PicCommand, 0x20);
}

void Clock::time_of_day(Regs& r) {
    Memory& mem = machine_.memory();
    switch (r.ah()) {
        // AL returns the flag before it is cleared, so only the first reader after midnight sees
        // it.
        case 0x00: {  // AH=00h read the tick count; reading clears the midnight flag
            uint32_t count = ticks();
            r.cx = static_cast<uint16_t>(count >> 16);
            r.dx = static_cast<uint16_t>(count);
            r.set_al(mem.peek8(bda::kSegment, bda::MidnightFlag));
            mem.poke8(bda::kSegment, bda::MidnightFlag, 0);
            break;
        }
        case 0x01:  // AH=01h set the tick count
            // CX holds the high word and DX the low word, as AH=00h returns them.
            mem.poke32(bda::kSegment, bda::TickCount, uint32_t{r.cx} << 16 | r.dx);
            mem.poke8(bda::kSegment, bda::MidnightFlag, 0);
            break;
        case 0x02: {  // AH=02h read the real-time clock, BCD
            TimeOfDay t = time_from_ticks(ticks());
            r.set_ch(bcd(t.hour));
            r.set_cl(bcd(t.minute));
            r.set_dh(bcd(t.second));
            // DL is always returned as zero.
            r.set_dl(0);
            r.set_cf(false);
            break;
        }
        case 0x04:  // AH=04h read the real-time clock's date, BCD
            // A year of 1992 gives CH = 0x19 and CL = 0x92.
            r.set_ch(bcd(date_.year / 100));
            r.set_cl(bcd(date_.year % 100));
            r.set_dh(bcd(date_.month));
            r.set_dl(bcd(date_.day));
            r.set_cf(false);
            break;
        // Other functions return with the registers and carry untouched.
        default:
            break;
    }
}

}  // namespace platform
