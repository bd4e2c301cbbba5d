// The switch test: the telephone picture follows the line switch on the game port.
#include "rpt/setup/switch_test.h"

#include "rpt/setup/screen_routines.h"
#include "rpt_fixture.h"

namespace rpt::testing {
namespace {

// Row 7 of the picture while the handset is lifted.
constexpr const char* kOffHook = "                   OFF HOOK";
// Row 10 of the picture while the handset lies on the hook.
constexpr const char* kHandsetDownRow10 = "  / ----- /  |  |___________|  |  \\ ----- \\";

class PhoneSwitchTest : public RptTest {
  protected:
    PhoneSwitchTest() {
        DefaultValues();
        NormalColors(d);
        SetCommandLine("test");
    }
    // The picture rows start at column 16.
    std::string Picture(int row) { return Shown(row).size() > 15 ? Shown(row).substr(15) : ""; }
    // Sets button 0 of the game port at an absolute tick; closed means on hook.
    void Switch(uint64_t tick, bool closed) {
        machine.timeline().at(
            tick, [closed](platform::Machine& m) { m.gameport().set_button(0, closed); });
    }
    void At(uint64_t tick, std::function<void()> check) {
        machine.timeline().at(tick, [check](platform::Machine&) { check(); });
    }
};

// The switch starts closed; it opens at tick 5 and the picture at tick 7 shows the phone lifted,
// then it closes at 9 and by 11 the handset lies down again.
TEST_F(PhoneSwitchTest, TheHandsetLiftsAndLiesDownWithTheSwitch) {
    machine.gameport().set_button(0, true);  // closed: on hook
    At(2, [this] {
        EXPECT_EQ(Shown(1), std::string(22, ' ') + "Dialvane - Switch and Game Port Test");
        EXPECT_EQ(Attr(1, 23), Attribute(15, 1));
        EXPECT_EQ(Shown(2), std::string(30, ' ') + "Press <Esc> to quit");
        EXPECT_EQ(Picture(7), "    /-----------------------------------\\");
        EXPECT_EQ(Picture(10), kHandsetDownRow10);
        EXPECT_EQ(Shown(3), "");
        EXPECT_EQ(Picture(11), "          ___|                 |___");
        EXPECT_EQ(Picture(14), "     /      |  1      2      3  |      \\");
        EXPECT_EQ(Picture(23), "      -----                       -----");
    });
    Switch(5, false);
    At(7, [this] {
        // Off hook the top edge moves up from row 7 to row 3, and row 7 holds OFF HOOK.
        EXPECT_EQ(Picture(3), "    /-----------------------------------\\");
        EXPECT_EQ(Picture(7), kOffHook);
        EXPECT_EQ(Picture(8), "");
        EXPECT_EQ(Picture(10), "             |  |___________|  |");
    });
    Switch(9, true);
    At(11, [this] {
        EXPECT_EQ(Picture(7), "    /-----------------------------------\\");
        EXPECT_EQ(Shown(3), "");
        EXPECT_EQ(Picture(10), kHandsetDownRow10);
    });
    // Only Esc ends the test; the x at tick 12 changes nothing.
    machine.timeline().at(12, [](platform::Machine& m) { m.keyboard().tap("x"); });  // ignored
    machine.timeline().at(14, [](platform::Machine& m) { m.keyboard().tap("Esc"); });
    // The program ends with status 0 and a cleared screen, and without SOUND on the command line
    // no tone is played.
    EXPECT_EQ(EndsProgram([&] { SwitchTest(d); }), 0);
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(Shown(row), "") << row;
    EXPECT_TRUE(machine.speaker().tones().empty());
}

TEST_F(PhoneSwitchTest, NoDeviceOnThePortShowsOffHookForGood) {
    // Button 0 is never set closed here, so the picture shows OFF HOOK from the first check.
    At(2, [this] { EXPECT_EQ(Picture(7), kOffHook); });
    machine.timeline().at(3, [](platform::Machine& m) { m.keyboard().tap("Esc"); });
    EXPECT_EQ(EndsProgram([&] { SwitchTest(d); }), 0);
}

TEST_F(PhoneSwitchTest, WithSoundTheLineBuzzesWhileOffHook) {
    SetCommandLine("TEST SOUND");
    machine.gameport().set_button(0, true);
    // Open from tick 3 to tick 13 makes ten ticks off hook, and every tone must be near 90 Hz.
    Switch(3, false);
    Switch(13, true);
    machine.timeline().at(20, [](platform::Machine& m) { m.keyboard().tap("Esc"); });
    EXPECT_EQ(EndsProgram([&] { SwitchTest(d); }), 0);
    const auto& tones = machine.speaker().tones();
    ASSERT_FALSE(tones.empty());
    uint64_t sounded = 0;
    for (const auto& tone : tones) {
        EXPECT_NEAR(tone.frequency_hz, 90, 1);
        // Tone lengths are in PIT clocks, so the sum is compared with whole ticks of
        // kPitClocksPerTick; the bounds allow one tick either side of ten.
        sounded += tone.pit_clocks;
    }
    // Ten ticks off hook, buzzing nearly all the time.
    EXPECT_GT(sounded, 9 * platform::kPitClocksPerTick);
    EXPECT_LT(sounded, 11 * platform::kPitClocksPerTick);
}

}  // namespace
}  // namespace rpt::testing
