// Time of day: the BIOS tick count kept by the timer interrupt, the midnight flag, the
// calendar date that rolls at midnight, and the time-of-day services of INT 1Ah.
#pragma once

#include <cstdint>

#include "platform/bda.h"
#include "platform/interrupts.h"

namespace platform {

class Machine;

struct Date {
    uint16_t year = 1992;
    uint8_t month = 1;  // 1-12
    uint8_t day = 1;    // 1-31

    // 0 = Sunday ... 6 = Saturday, as DOS reports it.
    uint8_t weekday() const;
    Date next_day() const;
    Date previous_day() const;
    bool operator==(const Date&) const = default;
};

struct TimeOfDay {
    uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The tick count for a time of day (rounded down to the tick the BIOS would show).
uint32_t ticks_from_time(TimeOfDay time);
// The time of day a tick count stands for, to the hundredth of a second.
TimeOfDay time_from_ticks(uint32_t ticks);

class Clock {
  public:
    explicit Clock(Machine& machine);

    // Sets the calendar and the BIOS tick count, as at power-on.
    void set(Date date, TimeOfDay time);
    Date date() const { return date_; }
    void set_date(Date date) { date_ = date; }
    uint32_t ticks() const;
    bool midnight_flag() const;

  private:
    void timer_interrupt(Regs& regs);  // INT 8
    void time_of_day(Regs& regs);      // INT 1Ah

    Machine& machine_;
    Date date_;
    Interrupts::Registration int08_, int1a_;
};

}  // namespace platform
