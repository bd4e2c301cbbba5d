// Call detection: settled readings, confirmed changes, the call timer and its signals.
#include <cstring>
#include <vector>

#include "resident_fixture.h"
#include "tsr/monitor/call_timer.h"
#include "tsr/monitor/line.h"
#include "tsr/monitor/params.h"
#include "tsr/monitor/tones.h"

namespace tsr {
namespace {

// The two samples differ only in bit 4, so they test the bit that a line value of 0x1x watches.
constexpr uint8_t kOpen = 0xF0;    // bit 4 open: on hook with the default line value
constexpr uint8_t kClosed = 0xE0;  // bit 4 closed to ground

class LineTest : public ResidentTest {
  protected:
    // Sets the line value the way a parameter change would. appadj has to run after the write: the
    // sampler reads only the mask and the on-hook pattern derived from PDIG, and the params tests
    // show 0x11 becoming mask 0x10 and pattern 0x10.
    void set_line_value(uint16_t pdig) {
        dg().params.P.PDIG = pdig;
        appadj(resident);
    }
    // One tick's sample with the switch and the clock as given.
    void sample(uint8_t buttons, uint32_t ticks, bool midnight = false) {
        // The clock is set before the sample so that any time CHECK_GCA reads during this step is
        // the given tick count. The midnight flag is raised only when asked for.
        set_clock(ticks, midnight);
        machine.gameport().set_buttons(buttons);
        CHECK_GCA(resident);
    }
    // The speaker keeps every tone since the fixture started, or since its last clear_tones. Later
    // samples therefore add to the list rather than replacing it.
    std::vector<uint16_t> tone_divisors() {
        std::vector<uint16_t> divisors;
        for (const platform::Tone& t : machine.speaker().tones())
            divisors.push_back(t.divisor);
        return divisors;
    }
    // ABEEP: 1000 Hz, then 100 Hz.
    const std::vector<uint16_t> kSignal = {1199, 11999};
    // Two signals back to back. In CallsThatCannotBeTimedAreSignalled this is what a hang-up
    // sounds when the call timer is still held by an earlier call.
    const std::vector<uint16_t> kDoubleSignal = {1199, 11999, 1199, 11999};
};

// The mask is the high nibble and the pattern is the low nibble moved up. For example, 0x33 gives
// mask 0x30 and pattern 0x30, and buttons 0xD0 give 0xD0 & 0x30 = 0x10, so the line is off hook.
// With 0x13 the mask is 0x10 and the pattern is 0x30, so a masked value of 0 or 0x10 can never
// equal the pattern.
TEST_F(LineTest, ReadingComparesTheWatchedBitsWithTheOnHookPattern) {
    struct Case {
        uint16_t line_value;
        uint8_t buttons;
        uint16_t reading;
    } cases[] = {
        {0x11, kOpen, kOnHook},
        {0x11, kClosed, kOffHook},  // DVANTSR's default: open = on hook
        {0x10, kClosed, kOnHook},
        {0x10, kOpen, kOffHook},  // the setup's default: closed
        {0x33, 0xF0, kOnHook},
        {0x33, 0xE0, kOffHook},
        {0x33, 0xD0, kOffHook},
        {0x32, 0xE0, kOnHook},
        {0x32, 0xF0, kOffHook},
        {0x11, 0x10, kOnHook},
        // A pattern bit outside the mask can never match: always off hook.
        {0x13, 0xF0, kOffHook},
        {0x13, 0xE0, kOffHook},
        {0x13, 0x00, kOffHook},
        {0x13, 0x30, kOffHook},
    };
    // All cases share one resident, and each case sets its own line value first, so the result
    // does not depend on the order of the cases.
    for (const Case& c : cases) {
        set_line_value(c.line_value);
        machine.gameport().set_buttons(c.buttons);
        EXPECT_EQ(GET_READING(resident), c.reading)
            << std::hex << "line " << c.line_value << " buttons " << int(c.buttons);
    }
}

// With steady buttons, a settled reading costs exactly four port reads: the first read plus three
// that agree with it.
TEST_F(LineTest, ReadingWaitsForFourEqualReads) {
    platform::GamePort& port = machine.gameport();
    port.set_buttons(kClosed);
    uint64_t before = port.reads();
    EXPECT_EQ(GET_READING(resident), kOffHook);
    EXPECT_EQ(port.reads() - before, 4u);

    // The queued reads come first, and then the port returns the set_buttons value again. The
    // sequence open, closed, open, closed, closed, closed, closed reaches its first run of four
    // equal reads at read 7.
    port.bounce({kOpen, kClosed, kOpen});
    before = port.reads();
    EXPECT_EQ(GET_READING(resident), kOffHook);
    EXPECT_EQ(port.reads() - before, 7u);  // three bouncing reads, then four equal ones

    // The three closed reads are cut off by the open ones before they reach four, so only the
    // final run of four open reads settles.
    port.bounce({kClosed, kClosed, kClosed, kOpen, kOpen, kOpen, kOpen});
    EXPECT_EQ(GET_READING(resident), kOnHook);  // three agreeing reads are not yet settled
}

// The source alternates on every read, so four equal reads never occur. GET_READING gives up after
// 1000 reads, and the value it returns is not checked.
TEST_F(LineTest, ReadingOfAContactThatNeverSettlesIsBounded) {
    struct Chattering : platform::LineSource {
        uint8_t buttons() override { return (flip = !flip) ? kOpen : kClosed; }
        bool flip = false;
    } source;
    machine.gameport().attach(&source);
    const uint64_t before = machine.gameport().reads();
    GET_READING(resident);
    EXPECT_EQ(machine.gameport().reads() - before, 1000u);
    // The source is a local object, so it is detached before it goes out of scope.
    machine.gameport().attach(nullptr);
}

// RECORD_READING reports a change once a run of readings that differ from LINE_STATE exceeds
// CONFIRM_LIMIT. With limit 2, four off-hook readings count runs of 1, 2 and 3, so the third is
// confirmed. The fourth then agrees with the new state and reports nothing.
TEST_F(LineTest, AChangeIsConfirmedWhenItsRunExceedsTheLimit) {
    struct Case {
        int16_t limit;
        std::vector<uint16_t> readings;
        std::vector<bool> changed;
    } cases[] = {
        {0, {kOnHook, kOffHook, kOffHook, kOnHook}, {false, true, false, true}},
        {2, {kOffHook, kOffHook, kOffHook, kOffHook}, {false, false, true, false}},
        // An agreeing reading in between starts the run again.
        {1, {kOffHook, kOnHook, kOffHook, kOffHook}, {false, false, false, true}},
        // A negative limit still needs one differing reading.
        {-1, {kOnHook, kOffHook}, {false, true}},
    };
    for (const Case& c : cases) {
        // A confirmed change moves LINE_STATE, and the counters carry the run, so each case starts
        // again from on hook with no run.
        pg().line.LINE_STATE = kOnHook;
        pg().line.TO_OFFHOOK_COUNT = 0;
        pg().line.TO_ONHOOK_COUNT = 0;
        // The value -1 is stored as 0xFFFF. The case expects a change after one differing reading,
        // which is what a signed comparison gives.
        pg().line.CONFIRM_LIMIT = static_cast<uint16_t>(c.limit);
        for (std::size_t i = 0; i < c.readings.size(); ++i)
            EXPECT_EQ(RECORD_READING(resident, c.readings[i]), c.changed[i])
                << "limit " << c.limit << " step " << i;
    }
}

// Reading the clock hands the midnight flag over to the caller and clears it, so a second read
// sees 0. Interrupts are enabled again afterwards.
TEST_F(LineTest, ClockReadTakesTheMidnightFlag) {
    set_clock(1234, true);
    const ClockReading first = GETTIME(resident);
    EXPECT_EQ(first.count, 1234u);
    EXPECT_EQ(first.midnight, 1);
    EXPECT_FALSE(midnight_flag());
    EXPECT_EQ(GETTIME(resident).midnight, 0);
    EXPECT_TRUE(machine.interrupts().enabled());
}

// A call is held only when its elapsed ticks exceed PTIME: with a minimum of 180, an elapsed count
// of 180 is dropped and 181 is held. Over midnight the elapsed count is 20 + 40 = 60. A clock read
// back from 1000 to 900 wraps to 0xFFFFFF9C, which still exceeds a minimum of 0. An elapsed count
// of 65536 shows that elapsed time is not kept in 16 bits.
TEST_F(LineTest, CallsLongerThanTheMinimumAreHeldShorterOnesDropped) {
    constexpr uint32_t kDay = platform::kTicksPerDay;
    struct Case {
        const char* name;
        uint16_t minimum;
        uint32_t start, stop;
        bool midnight;
        bool held;
        uint32_t elapsed;
    } cases[] = {
        {"equal to the minimum", 180, 1000, 1180, false, false, 0},
        {"one tick longer", 180, 1000, 1181, false, true, 181},
        {"about nine seconds", 180, 1000, 1163, false, false, 0},
        {"no minimum, no time", 0, 1000, 1000, false, false, 0},
        {"over midnight", 0, kDay - 40, 20, true, true, 60},
        {"clock read back by another reader", 0, 1000, 900, false, true, 0xFFFFFF9Cu},
        {"an hour-long call", 180, 100000, 100000 + 65536, false, true, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A held call leaves the call timer taken (PGROUP_TIMER_AVAIL 0). Without the reset, the
        // next case's start would be signalled instead of timed.
        RESET_PGROUP_TIMER(resident);
        pg().POPFLAG = 0;
        dg().params.P.PTIME = c.minimum;
        // Going off hook starts the call timer: it is running, in phase 1, with the start tick
        // recorded.
        sample(kClosed, c.start);
        EXPECT_EQ(pg().pgcooo.PGROUP_TIMER_RUNNING, 0xFF);
        EXPECT_EQ(pg().pgcooo.PGROUP_TIMER_DTAT, 1);
        EXPECT_EQ(pg().pgtimr.start.count, c.start);
        sample(kOpen, c.stop, c.midnight);

        const TimerFlags& f = pg().pgcooo;
        EXPECT_EQ(pg().POPFLAG, c.held ? 1 : 0);
        EXPECT_EQ(f.PGROUP_TIMER_RUNNING, 0);
        // A held call keeps the timer taken and moves it to phase 3 (PT_DTAT 2). A dropped call
        // frees the timer and zeroes its phases and records.
        EXPECT_EQ(f.PGROUP_TIMER_AVAIL, c.held ? 0 : 0xFF);
        EXPECT_EQ(f.PGROUP_TIMER_DTAT, c.held ? 3 : 0);
        EXPECT_EQ(dg().timer.PT_DTAT, c.held ? 2 : 0);
        if (c.held) {
            // In the midnight case the stop record keeps 20 and the midnight flag. Only the
            // elapsed count adds the day.
            EXPECT_EQ(pg().pgtimr.stop.count, c.stop);  // as read, not corrected
            EXPECT_EQ(pg().pgtimr.stop.past_midnight, c.midnight);
            EXPECT_EQ(pg().pgtimr.elapsed.count, c.elapsed);
            EXPECT_EQ(pg().pgtimr.elapsed.past_midnight, c.midnight);
        } else {
            EXPECT_EQ(pg().pgtimr.elapsed.count, 0u);
            EXPECT_EQ(pg().pgtimr.start.count, 0u);
        }
        // Neither a held nor a dropped call makes a sound.
        EXPECT_TRUE(tone_divisors().empty());
    }
}

// The start consumes the midnight flag, but the start record does not keep it.
TEST_F(LineTest, AStartDropsTheMidnightFlagItTakes) {
    sample(kClosed, 5, true);
    EXPECT_EQ(pg().pgtimr.start.past_midnight, 0);
    EXPECT_FALSE(midnight_flag());
}

// The first call is held (1000 ticks against the default minimum of 0). POPFLAG is then cleared as
// though its pop-up had been abandoned, so the call timer stays taken.
TEST_F(LineTest, CallsThatCannotBeTimedAreSignalled) {
    sample(kClosed, 1000);
    sample(kOpen, 2000);  // held, its pop-up abandoned
    ASSERT_EQ(pg().POPFLAG, 1);
    pg().POPFLAG = 0;
    // A byte copy of the held timer, compared with memcmp after the second call.
    const CallTimer held = pg().pgtimr;

    sample(kClosed, 3000);
    // A start while the timer is taken sounds one signal instead of starting the timer.
    EXPECT_EQ(tone_divisors(), kSignal);
    sample(kOpen, 4000);
    std::vector<uint16_t> expected = kSignal;
    expected.insert(expected.end(), kDoubleSignal.begin(), kDoubleSignal.end());
    EXPECT_EQ(tone_divisors(), expected);
    EXPECT_EQ(std::memcmp(&pg().pgtimr, &held, sizeof held), 0);  // the held call is untouched
    EXPECT_EQ(pg().POPFLAG, 0);
    // ToneDivisorsAndLengths shows that turns are the duration times 260, so each note of a signal
    // has a duration of 50.
    for (const platform::Tone& t : machine.speaker().tones())
        EXPECT_EQ(t.turns, 50u * 260u);
}

// The divisor falls as the frequency rises: 1000 Hz gives 1199 and 100 Hz gives 11999. Both 19 Hz
// and 0 give 63154. Each case also checks that a duration of 3 gives 3 × 260 turns and that the
// speaker is silent once xsound returns.
TEST_F(LineTest, ToneDivisorsAndLengths) {
    struct Case {
        uint16_t frequency_hz;
        uint16_t divisor;
    } cases[] = {{1000, 1199},
                 {100, 11999},
                 {700, 1714},
                 {19, 63154},
                 {0, 63154}};  // below 19 Hz the divisor would overflow: the lowest is taken
    for (const Case& c : cases) {
        // Each case must see only its own tone, because the speaker keeps every earlier tone.
        machine.speaker().clear_tones();
        xsound(resident, c.frequency_hz, 3);
        ASSERT_EQ(machine.speaker().tones().size(), 1u);
        EXPECT_EQ(machine.speaker().tones()[0].divisor, c.divisor) << c.frequency_hz;
        EXPECT_EQ(machine.speaker().tones()[0].turns, 3u * 260u);
        EXPECT_FALSE(machine.speaker().sounding());
    }
}

// The note-window timer is running from tick 1000 when a hang-up comes at 1500. The hang-up stops
// that timer: the stop is 1500, the elapsed time is 500, it is no longer running and it moves to
// phase 2. The shared flags show it stopped in phase 3. The call timer is not started, so there is
// no pop-up and no tone.
TEST_F(LineTest, AHangUpStopsTheNoteWindowTimerThatTookTheCall) {
    NoteTimer& t = dg().timer;
    t.tlo.count = 1000;
    t.atimeron = 0xFF;
    t.atimertt = 1;
    pg().pgcooo.DGROUP_TIMER_RUNNING = 0xFF;
    pg().pgcooo.DGROUP_TIMER_DTAT = 1;
    // The line has to be off hook already for the open sample to count as a hang-up.
    pg().line.LINE_STATE = kOffHook;

    sample(kOpen, 1500);
    EXPECT_EQ(t.tlo2.count, 1500u);
    EXPECT_EQ(t.tlo3.count, 500u);
    EXPECT_EQ(t.atimeron, 0);
    EXPECT_EQ(t.atimertt, 2);
    EXPECT_EQ(pg().pgcooo.DGROUP_TIMER_RUNNING, 0);
    EXPECT_EQ(pg().pgcooo.DGROUP_TIMER_DTAT, 3);
    EXPECT_EQ(pg().POPFLAG, 0);
    EXPECT_TRUE(tone_divisors().empty());
}

// The timer started 100 ticks before the end of the day and stops at tick 50 with the midnight
// flag set, so the elapsed count is 50 + 100 = 150. The second stop at 60 has no flag, but the
// stop record still carries it, so the elapsed count is 60 + 100 = 160.
TEST_F(LineTest, NoteWindowStopOverMidnightAddsADay) {
    NoteTimer& t = dg().timer;
    t.tlo.count = platform::kTicksPerDay - 100;
    set_clock(50, true);
    gttae(resident);
    EXPECT_EQ(t.tlo2.count, 50u);
    EXPECT_EQ(t.tlo2.past_midnight, 1);
    EXPECT_EQ(t.tlo3.count, 150u);
    // The flag stays with the records: a later stop still counts the day.
    set_clock(60);
    gttae(resident);
    EXPECT_EQ(t.tlo3.count, 160u);
}

// The reset follows a held call, so there is something to clear. Afterwards every byte of the call
// timer is zero, both copies of its state are free in phase 0, and interrupts are enabled again.
TEST_F(LineTest, ResetClearsTheCallTimerAndItsCopies) {
    sample(kClosed, 1000);
    sample(kOpen, 2000);
    RESET_PGROUP_TIMER(resident);
    const CallTimer zero{};
    EXPECT_EQ(std::memcmp(&pg().pgtimr, &zero, sizeof zero), 0);
    EXPECT_EQ(pg().pgcooo.PGROUP_TIMER_AVAIL, 0xFF);
    EXPECT_EQ(pg().pgcooo.PGROUP_TIMER_DTAT, 0);
    EXPECT_EQ(dg().timer.PT_AVAIL, 0xFF);
    EXPECT_EQ(dg().timer.PT_DTAT, 0);
    EXPECT_TRUE(machine.interrupts().enabled());
}

// The hook runs once per CHECK_GCA whether the sample changes nothing, starts a call or drops one.
TEST_F(LineTest, EverySampleEndsWithTheStatusLineHook) {
    // The counter is static so that the capture-free lambda can reach it. It is reset to 0 because
    // a static outlives a single test.
    static int calls;
    calls = 0;
    resident.set_after_sample([](Resident&) { ++calls; });
    sample(kOpen, 10);    // no change
    sample(kClosed, 20);  // start
    sample(kOpen, 30);    // dropped
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace tsr
