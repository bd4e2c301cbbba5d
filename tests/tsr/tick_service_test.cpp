// The tick service: one sample per tick after the BIOS has counted it, the pop-up attempt with
// its waits and its abandonment, and the guards that keep both halves from nesting.
#include "tsr/monitor/tick_service.h"
#include "hooked_fixture.h"
#include "tsr/monitor/call_timer.h"

namespace tsr {
namespace {

constexpr uint8_t kOnHookButtons = 0xF0;   // bit 4 open: on hook with the default line value
constexpr uint8_t kOffHookButtons = 0xE0;  // bit 4 closed

// Helpers for the tests below: bios_ticks reads the BIOS tick count straight from the data area,
// line sets the game-port buttons now, and line_at schedules the same change for an absolute
// machine tick.
class TickServiceTest : public HookedTest {
  protected:
    uint32_t bios_ticks() {
        return machine.memory().peek32(platform::bda::kSegment, platform::bda::TickCount);
    }
    void line(uint8_t buttons) { machine.gameport().set_buttons(buttons); }
    void line_at(uint64_t tick, uint8_t buttons) {
        machine.timeline().at(
            tick, [buttons](platform::Machine& m) { m.gameport().set_buttons(buttons); });
    }
};

// Each mode byte is written to the BIOS data area and then classified on its own, so the list pins
// down both edges of every range that counts as text.
TEST_F(TickServiceTest, TextModesByTheBiosModeByte) {
    struct Case {
        uint8_t mode;
        bool text;
    } cases[] = {
        {0x00, true},  {0x03, true},  {0x07, true},  {0x36, true},  {0x39, true},
        {0x80, true},  {0xFF, true},  {0x04, false}, {0x06, false}, {0x08, false},
        {0x12, false}, {0x13, false}, {0x35, false}, {0x3A, false}, {0x7F, false},
    };
    for (const Case& c : cases) {
        set_video_mode_byte(c.mode);
        EXPECT_EQ(CHECK_TEXT_MODE(resident), c.text) << std::hex << int(c.mode);
    }
}

TEST_F(TickServiceTest, EachTickSamplesAfterTheBiosCountedIt) {
    line(kOffHookButtons);
    machine.run_for(1);
    EXPECT_EQ(pg().line.LINE_STATE, kOffHook);
    // The sampled start equals the BIOS count read after the tick, so the BIOS must already have
    // incremented it when the sample was taken.
    EXPECT_EQ(pg().pgtimr.start.count, bios_ticks()) << "the count of this very tick";
    EXPECT_EQ(pg().LAST_INT, 8);
    // Nothing is left in service at the interrupt controller once the tick has been handled.
    EXPECT_EQ(machine.interrupts().pic().in_service(), 0);
}

TEST_F(TickServiceTest, NoSamplesWhileAPopupIsWantedOrGraphicsAreShown) {
    struct Case {
        const char* what;
        uint8_t popflag;
        uint8_t mode;
        uint8_t sample_busy;
        bool sampled;
    } cases[] = {
        {"text mode", 0, 0x03, 0, true},
        {"pop-up wanted", 1, 0x03, 0, false},
        {"graphics mode", 0, 0x12, 0, false},
        {"sampling half already busy", 0, 0x03, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pg().line.LINE_STATE = kOnHook;
        pg().POPFLAG = c.popflag;
        pg().INT8_SAMPLE_BUSY = c.sample_busy;
        // With the pop-up half held busy, only the sampling half can react to the tick, so each
        // case tests the sampling guards alone.
        pg().INT8_POPUP_BUSY = 1;  // the pop-up half stays out of this
        set_video_mode_byte(c.mode);
        line(kOffHookButtons);
        machine.run_for(1);
        EXPECT_EQ(pg().line.LINE_STATE, c.sampled ? kOffHook : kOnHook);
        // The busy flag is found as it was set, whether the sampling half ran or was turned away.
        EXPECT_EQ(pg().INT8_SAMPLE_BUSY, c.sample_busy);
        line(kOnHookButtons);
        // Clearing the flag and taking an on-hook tick, then resetting the call timer, leaves the
        // next case with no call in progress.
        pg().INT8_SAMPLE_BUSY = 0;
        machine.run_for(1);
        RESET_PGROUP_TIMER(resident);
    }
}

TEST_F(TickServiceTest, ARequestInGraphicsIsAbandonedAndTheCallStaysHeld) {
    // The call ends while DOS is busy; the screen goes to graphics before DOS is free.
    const uint64_t t = machine.ticks();
    set_in_dos(1);
    line_at(t + 5, kOffHookButtons);
    line_at(t + 30, kOnHookButtons);
    machine.timeline().at(t + 35, [this](platform::Machine&) { set_video_mode_byte(0x12); });
    machine.timeline().at(t + 40, [this](platform::Machine&) { set_in_dos(0); });
    machine.run_for(50);
    EXPECT_EQ(pg().POPFLAG, 0) << "abandoned";
    EXPECT_FALSE(window_open());
    EXPECT_EQ(pg().pgcooo.PGROUP_TIMER_AVAIL, 0) << "the call is still held";
    // The call ran from t+5 to t+30, so 25 ticks: the hang-up stopped the timer before the request
    // was abandoned.
    EXPECT_EQ(pg().pgtimr.elapsed.count, 25u);

    // A call made in graphics is not seen at all.
    line(kOffHookButtons);
    machine.run_for(5);
    line(kOnHookButtons);
    machine.run_for(5);
    // The screen is still in graphics from t+35, so this second call changes neither the line
    // state nor the held elapsed count.
    EXPECT_EQ(pg().line.LINE_STATE, kOnHook);
    EXPECT_EQ(pg().pgtimr.elapsed.count, 25u);

    // The hot key in text mode opens the window with the held call.
    set_video_mode_byte(0x03);
    machine.timeline().at(machine.ticks() + 2, [this](platform::Machine& m) {
        EXPECT_TRUE(window_open());
        EXPECT_EQ(dg().timer.tlo3.count, 25u);
        m.keyboard().tap("F10");
    });
    // Raising the request directly stands for the hot key; within two ticks the window shows the
    // held 25 ticks, and the F10 tap lets it close.
    pg().POPFLAG = 1;
    machine.run_for(4);
    EXPECT_EQ(pg().pgcooo.PGROUP_TIMER_AVAIL, 0xFF) << "the call was taken";
}

TEST_F(TickServiceTest, ARequestWaitsForDosAndKeepsTheTimesOfTheHangUp) {
    const uint64_t t = machine.ticks();
    line_at(t + 2, kOffHookButtons);
    line_at(t + 40, kOnHookButtons);
    set_in_dos(1);
    machine.run_for(60);
    ASSERT_EQ(pg().POPFLAG, 1) << "waiting";
    // A copy is taken so the window's copies can be compared with the times the hang-up left,
    // unchanged by the wait.
    const CallTimer call = pg().pgtimr;
    // Off hook at t+2 and on hook at t+40 give 38 ticks; the request is still waiting because DOS
    // is busy.
    EXPECT_EQ(call.elapsed.count, 38u);

    set_in_dos(0);
    uint32_t opened_at = 0;
    machine.timeline().at(machine.ticks() + 3, [&](platform::Machine& m) {
        EXPECT_TRUE(window_open());
        EXPECT_EQ(dg().timer.tlo.count, uint32_t(call.start.count));
        EXPECT_EQ(dg().timer.tlo2.count, uint32_t(call.stop.count));
        EXPECT_EQ(dg().timer.tlo3.count, 38u);
        EXPECT_EQ(dg().timer.idit, 8);
        opened_at = bios_ticks();
        m.keyboard().tap("F10");
    });
    machine.run_for(5);
    // A nonzero value proves the scheduled check ran, so the window did open within three ticks of
    // DOS becoming free.
    EXPECT_NE(opened_at, 0u);
    EXPECT_EQ(pg().POPFLAG, 0);
    EXPECT_EQ(pg().pgtimr.start.count, 0u) << "the call timer was reset";
    EXPECT_EQ(pg().pgcooo.DGROUP_TIMER_AVAIL, 0xFF);
    EXPECT_FALSE(window_open());
}

// The call lasts from t+10 to t+50, 40 ticks; its request must wait for the first window to close
// at t+60 and then open the second window by t+70.
TEST_F(TickServiceTest, ACallEndingInsideAWindowOpensTheNextAfterIt) {
    // The first window is open from the hot key; a call is made and ends while it is open.
    const uint64_t t = machine.ticks();
    int second_opened = 0;
    line_at(t + 10, kOffHookButtons);
    line_at(t + 50, kOnHookButtons);
    machine.timeline().at(t + 60, [&](platform::Machine& m) {
        EXPECT_EQ(pg().POPFLAG, 1) << "the second request waits";
        EXPECT_EQ(pg().pgcooo.DGROUP_TIMER_AVAIL, 0) << "the first window owns the timer";
        m.keyboard().tap("F10");
    });
    machine.timeline().at(t + 70, [&](platform::Machine& m) {
        if (window_open()) ++second_opened;
        EXPECT_EQ(dg().timer.tlo3.count, 40u);
        m.keyboard().tap("F10");
    });
    // This request opens the first window before the call starts.
    pg().POPFLAG = 1;
    machine.run_for(80);
    EXPECT_EQ(second_opened, 1);
    EXPECT_EQ(pg().POPFLAG, 0);
    EXPECT_FALSE(window_open());
}

TEST_F(TickServiceTest, AHotKeyDuringACallHandsTheRunningCallToTheWindow) {
    const uint64_t t = machine.ticks();
    line_at(t + 5, kOffHookButtons);
    uint32_t hang_up = 0;
    machine.timeline().at(t + 20, [&](platform::Machine&) {
        EXPECT_TRUE(window_open());
        EXPECT_EQ(pg().pgcooo.DGROUP_TIMER_RUNNING, 0xFF) << "handed over while running";
        EXPECT_EQ(dg().timer.atimeron, 0xFF);
        EXPECT_EQ(pg().pgcooo.PGROUP_TIMER_RUNNING, 0) << "the call timer is free";
    });
    line_at(t + 40, kOnHookButtons);
    // Actions run before the tick's interrupt: the count of the hang-up tick itself.
    machine.timeline().at(t + 41, [&](platform::Machine&) { hang_up = bios_ticks(); });
    machine.timeline().at(t + 60, [&](platform::Machine& m) {
        EXPECT_EQ(pg().pgcooo.DGROUP_TIMER_RUNNING, 0) << "the hang-up stopped it";
        EXPECT_EQ(dg().timer.tlo2.count, hang_up);
        EXPECT_EQ(dg().timer.tlo3.count, 35u);
        EXPECT_EQ(pg().POPFLAG, 0) << "no second request for the same call";
        m.keyboard().tap("F10");
    });
    // The hot key comes ten ticks in, while the call begun at t+5 is running, so the window takes
    // over the running timer; 35 ticks is the span from t+5 to the hang-up at t+40.
    machine.run_for(10);
    machine.keyboard().tap("Alt+1");
    machine.run_for(60);
    EXPECT_FALSE(window_open());
}

TEST_F(TickServiceTest, ABusyPopupHalfTriesNothing) {
    pg().INT8_POPUP_BUSY = 1;
    pg().POPFLAG = 1;
    machine.run_for(3);
    EXPECT_EQ(pg().POPFLAG, 1);
    EXPECT_EQ(pg().INT8_POPUP_BUSY, 1);
    // Same meaning as above.
    pg().INT8_POPUP_BUSY = 0x80;  // taken as a signed number: not busy
    // Once the busy flag no longer counts, the waiting request opens the window; the F10 tap
    // closes it, and the request is cleared.
    machine.timeline().at(machine.ticks() + 2,
                          [](platform::Machine& m) { m.keyboard().tap("F10"); });
    machine.run_for(3);
    EXPECT_EQ(pg().POPFLAG, 0);
}

TEST_F(TickServiceTest, StatusLineOnlyWithTheDisplayFlag) {
    struct Case {
        uint16_t pflag;
        const char* cells;
    } cases[] = {{0, "       "}, {1, "0p11d00"}};
    for (const Case& c : cases) {
        // The hang-up at the end of the previous case may have left a request; it is cleared so
        // the tick samples.
        pg().POPFLAG = 0;
        platform::Regs clear;  // AH=00h set mode 3: a blank screen
        clear.ax = 0x0003;
        machine.int86(0x10, clear);
        // The display flag alone decides whether the sampling tick writes the status text at the
        // top-left of the screen, which was blanked just before.
        dg().params.P.PFLAG = c.pflag;
        RESET_PGROUP_TIMER(resident);
        pg().line.LINE_STATE = kOnHook;
        line(kOffHookButtons);
        machine.run_for(1);
        EXPECT_EQ(row_text(0).substr(0, 7), c.cells);
        line(kOnHookButtons);
        // The pop-up half is held busy for the hang-up tick, so no window opens over the screen
        // before the next case.
        pg().INT8_POPUP_BUSY = 1;
        machine.run_for(1);
        pg().INT8_POPUP_BUSY = 0;
    }
}

}  // namespace
}  // namespace tsr
