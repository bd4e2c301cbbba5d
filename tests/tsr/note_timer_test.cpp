// The note-window timer: the hand-over from the call timer, its lock, the toggle, the release,
// the status line and the date of the record.
#include "tsr/monitor/note_timer.h"
#include "resident_fixture.h"

namespace tsr {
namespace {

// The remaining fields of the record are value-initialised to zero.
TimeRecord Record(uint32_t count, uint8_t past_midnight) {
    TimeRecord t{};
    t.count = count;
    t.past_midnight = past_midnight;
    return t;
}

// flags() is the TimerFlags shared by both timers, and timer() is the note-window timer in the
// data group.
class NoteTimerTest : public ResidentTest {
  protected:
    TimerFlags& flags() { return pg().pgcooo; }
    NoteTimer& timer() { return dg().timer; }

    // A call timer holding a finished call from tick 1000 to tick 3000.
    void hold_call(uint8_t running, uint8_t phase) {
        // The stop and elapsed records carry the midnight flag, so the test can check that the
        // flag is handed over with them.
        pg().pgtimr.start = Record(1000, 0);
        pg().pgtimr.stop = Record(3000, 1);
        pg().pgtimr.elapsed = Record(2000, 1);
        flags().PGROUP_TIMER_RUNNING = running;
        flags().PGROUP_TIMER_AVAIL = 0;
        flags().PGROUP_TIMER_DTAT = phase;
    }
    // Reads 7 character bytes from the start of the video segment, at even offsets, and expects
    // attribute 0x07 in each odd byte.
    std::string status_cells(uint16_t segment) {
        std::string s;
        for (uint16_t i = 0; i < 7; ++i) {
            s.push_back(static_cast<char>(machine.memory().peek8(segment, 2 * i)));
            EXPECT_EQ(machine.memory().peek8(segment, 2 * i + 1), 0x07) << i;
        }
        return s;
    }
};

// A hand-over copies the three records and LAST_INT into the note timer and copies the running
// flag and phase into both its flag copies. It marks the note timer taken and leaves the call
// timer free, stopped and in phase 0. The timer is released first so that each case starts with
// the note timer free.
TEST_F(NoteTimerTest, HandOverMovesTheCallAndFreesTheCallTimer) {
    struct Case {
        uint8_t running, phase;
    } cases[] = {{0, 3}, {0xFF, 1}, {0, 0}};
    for (const Case& c : cases) {
        release_note_timer(resident);
        hold_call(c.running, c.phase);
        pg().LAST_INT = 0x1C;
        ASSERT_TRUE(MOVE_PGROUP_TO_DGROUP(resident));
        EXPECT_EQ(timer().idit, 0x1C);
        EXPECT_EQ(uint32_t{timer().tlo.count}, 1000u);
        EXPECT_EQ(uint32_t{timer().tlo2.count}, 3000u);
        EXPECT_EQ(timer().tlo2.past_midnight, 1);
        EXPECT_EQ(uint32_t{timer().tlo3.count}, 2000u);
        EXPECT_EQ(timer().tlo3.past_midnight, 1);
        EXPECT_EQ(flags().DGROUP_TIMER_AVAIL, 0);
        EXPECT_EQ(timer().atimerav, 0);
        EXPECT_EQ(flags().DGROUP_TIMER_RUNNING, c.running);
        EXPECT_EQ(timer().atimeron, c.running);
        EXPECT_EQ(flags().DGROUP_TIMER_DTAT, c.phase);
        EXPECT_EQ(timer().atimertt, c.phase);
        EXPECT_EQ(flags().PGROUP_TIMER_AVAIL, 0xFF);
        EXPECT_EQ(flags().PGROUP_TIMER_RUNNING, 0);
        EXPECT_EQ(flags().PGROUP_TIMER_DTAT, 0);
    }
}

// While the note timer is taken, a second hand-over returns false and changes neither timer.
// Releasing it frees it and clears its running flag and phase, but keeps the old records until the
// next hand-over replaces them.
TEST_F(NoteTimerTest, AnOwnedTimerRefusesASecondHandOverUntilReleased) {
    hold_call(0, 3);
    ASSERT_TRUE(MOVE_PGROUP_TO_DGROUP(resident));
    hold_call(0, 3);
    pg().pgtimr.start = Record(7777, 0);
    EXPECT_FALSE(MOVE_PGROUP_TO_DGROUP(resident));
    EXPECT_EQ(uint32_t{timer().tlo.count}, 1000u);
    EXPECT_EQ(flags().PGROUP_TIMER_AVAIL, 0);  // the second call stays held

    flags().DGROUP_TIMER_RUNNING = 1;
    flags().DGROUP_TIMER_DTAT = 3;
    release_note_timer(resident);
    EXPECT_EQ(flags().DGROUP_TIMER_AVAIL, 0xFF);
    EXPECT_EQ(flags().DGROUP_TIMER_RUNNING, 0);
    EXPECT_EQ(flags().DGROUP_TIMER_DTAT, 0);
    EXPECT_EQ(uint32_t{timer().tlo.count}, 1000u);  // records stay
    EXPECT_TRUE(MOVE_PGROUP_TO_DGROUP(resident));
    EXPECT_EQ(uint32_t{timer().tlo.count}, 7777u);
}

// togtim flips the running flag and returns the new phase. Stopping always gives phase 3, and any
// nonzero running value counts as running. Starting from phase 0 or 3 gives phase 1, and starting
// from phase 2 gives phase 0.
TEST_F(NoteTimerTest, ToggleSwitchesRunningAndStepsThePhase) {
    struct Case {
        uint8_t running, phase;
        uint8_t new_running;
        uint16_t new_phase;
    } cases[] = {
        {0, 0, 1, 1}, {1, 1, 0, 3},    {0, 3, 1, 1},
        {0, 2, 1, 0}, {0xFF, 1, 0, 3},  // a running call handed over is stopped outright
    };
    for (const Case& c : cases) {
        flags().DGROUP_TIMER_RUNNING = c.running;
        flags().DGROUP_TIMER_DTAT = c.phase;
        EXPECT_EQ(togtim(resident), c.new_phase) << int{c.running} << " " << int{c.phase};
        EXPECT_EQ(flags().DGROUP_TIMER_RUNNING, c.new_running);
        EXPECT_EQ(flags().DGROUP_TIMER_DTAT, c.new_phase);
    }
}

// With PFLAG 0, hook2 writes nothing. Otherwise it writes 7 cells at offset 0 of the video segment
// for the current mode: a line-state digit, 'p' with the call timer's running and phase digits,
// and 'd' with the note timer's. In "1p11d03" the running value 0xFF is shown as '1', and going
// off hook turns the first digit to '0'.
TEST_F(NoteTimerTest, StatusLineShowsBothTimersWhenTheDisplayFlagIsSet) {
    constexpr uint16_t kColour = 0xB800, kMono = 0xB000;
    set_mode(0x03);
    hook2(resident);  // display flag 0: nothing touched
    EXPECT_EQ(row_text(0).substr(0, 7), std::string(7, ' '));

    dg().params.P.PFLAG = 1;
    flags().PGROUP_TIMER_RUNNING = 0xFF;
    flags().PGROUP_TIMER_DTAT = 1;
    flags().DGROUP_TIMER_RUNNING = 0;
    flags().DGROUP_TIMER_DTAT = 3;
    hook2(resident);
    EXPECT_EQ(status_cells(kColour), "1p11d03");

    pg().line.LINE_STATE = kOffHook;
    set_mode(0x07);
    hook2(resident);
    EXPECT_EQ(status_cells(kMono), "0p11d03");
}

// The day, the month and the full year come from the DOS date. The year is kept as 2000, not as an
// offset.
TEST_F(NoteTimerTest, DateComesFromDos) {
    machine.clock().set_date({2000, 2, 29});
    get_date(resident);
    EXPECT_EQ(dg().note.t31, 29);
    EXPECT_EQ(dg().note.t12, 2);
    EXPECT_EQ(uint16_t{dg().note.y1980}, 2000);
}

}  // namespace
}  // namespace tsr
