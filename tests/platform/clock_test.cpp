// The BIOS tick count, midnight, the date and INT 1Ah.
#include <gtest/gtest.h>

#include "platform/machine.h"

namespace platform {
namespace {

// AH=00h reads the tick count into CX:DX and the midnight flag into AL.
Regs read_clock(Machine& m) {
    Regs r;
    r.ax = 0x0000;
    m.int86(0x1A, r);
    return r;
}

// Ticks run at roughly 18.2 a second and are rounded down. One second gives 18 ticks and one hour
// gives 65543.
TEST(ClockTest, BootsAtTheGivenTimeOfDay) {
    struct Case {
        TimeOfDay time;
        uint32_t ticks;
    } cases[] = {
        {{0, 0, 0, 0}, 0},
        {{0, 0, 1, 0}, 18},
        {{1, 0, 0, 0}, 65543},
        {{12, 0, 0, 0}, 786520},
        {{23, 59, 59, 99}, kTicksPerDay - 1},
    };
    for (const Case& c : cases) {
        Machine m({{1992, 6, 15}, c.time});
        EXPECT_EQ(m.clock().ticks(), c.ticks) << int(c.time.hour) << ":" << int(c.time.minute);
    }
}

// The round trip must not gain time and may lose at most one tick's worth.
TEST(ClockTest, TimeOfDayFromTicksIsWithinATick) {
    auto hundredths = [](TimeOfDay t) {
        return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
    };
    for (TimeOfDay t :
         {TimeOfDay{0, 0, 0, 0}, TimeOfDay{9, 30, 15, 50}, TimeOfDay{23, 59, 59, 0}}) {
        int back = hundredths(time_from_ticks(ticks_from_time(t)));
        EXPECT_LE(hundredths(t) - back, 6);  // a tick is 5.5 hundredths
        EXPECT_GE(hundredths(t) - back, 0);
    }
}

TEST(ClockTest, TickCountWrapsAtMidnightAndRollsTheDate) {
    // At 23:59:59.90 the count is two ticks before the end of the day.
    Machine m({{1999, 12, 31}, {23, 59, 59, 90}});
    uint32_t before = m.clock().ticks();
    ASSERT_EQ(before, kTicksPerDay - 2);
    m.run_for(1);
    EXPECT_EQ(m.clock().ticks(), kTicksPerDay - 1);
    // The flag is raised only by the tick that wraps the count to zero.
    EXPECT_FALSE(m.clock().midnight_flag());
    m.run_for(1);
    EXPECT_EQ(m.clock().ticks(), 0u);
    EXPECT_TRUE(m.clock().midnight_flag());
    EXPECT_EQ(m.clock().date(), (Date{2000, 1, 1}));
}

TEST(ClockTest, Int1aReadsCountAndClearsTheMidnightFlag) {
    Machine m({{1992, 2, 28}, {23, 59, 59, 99}});
    // Starting on the last tick of the day, three ticks wrap the count and leave it at 2.
    m.run_for(3);
    Regs r = read_clock(m);
    // CX holds the high word and DX the low word of the count.
    EXPECT_EQ(uint32_t{r.cx} << 16 | r.dx, 2u);
    EXPECT_EQ(r.al(), 1);
    // A second read returns 0 in AL, because the first read cleared the flag.
    EXPECT_EQ(read_clock(m).al(), 0);
    // 1992 is a leap year, so the date rolls to 29 February.
    EXPECT_EQ(m.clock().date(), (Date{1992, 2, 29}));
}

// AH=01h sets the count from CX:DX, here 0x0018 << 16 = 0x180000.
TEST(ClockTest, Int1aSetsTheCount) {
    Machine m;
    Regs r;
    r.ax = 0x0100;
    r.cx = 0x0018;
    r.dx = 0x0000;
    m.int86(0x1A, r);
    EXPECT_EQ(m.clock().ticks(), 0x180000u);
}

// As the cases show, weekdays are numbered with Monday as 1 and Saturday as 6. Each case also
// checks previous_day as the inverse of next_day.
TEST(ClockTest, DatesKnowTheirWeekdayAndNextDay) {
    struct Case {
        Date date;
        uint8_t weekday;
        Date next;
    } cases[] = {
        {{1992, 6, 15}, 1, {1992, 6, 16}},  // a Monday
        {{2000, 1, 1}, 6, {2000, 1, 2}},    // a Saturday
        {{1900, 2, 28}, 3, {1900, 3, 1}},   // 1900 was no leap year
        {{2000, 2, 28}, 1, {2000, 2, 29}},  // 2000 was
        {{1999, 12, 31}, 5, {2000, 1, 1}}, {{2026, 12, 12}, 6, {2026, 12, 13}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date.weekday(), c.weekday) << c.date.year << "-" << int(c.date.month);
        EXPECT_EQ(c.date.next_day(), c.next);
        EXPECT_EQ(c.next.previous_day(), c.date);
    }
}

// INT 1Ch is pointed at a placed handler, which must run once for each of 18 ticks.
TEST(ClockTest, UserTimerInterruptIsCalledEveryTick) {
    Machine m;
    int calls = 0;
    auto hook = m.interrupts().place({0x3000, 0}, [&](Regs&) { ++calls; });
    m.interrupts().set_vector(0x1C, {0x3000, 0});
    m.run_for(18);
    EXPECT_EQ(calls, 18);
}

}  // namespace
}  // namespace platform
