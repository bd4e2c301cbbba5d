// The runtime's console, key poll and sound on the machine.
#include "rpt_fixture.h"

namespace rpt::testing {
namespace {

using ConsoleTest = RptTest;

// Rows and columns are 1-based. Printing into the last cell of the screen leaves the cursor on
// that cell, and the screen scrolls only when one more character follows.
TEST_F(ConsoleTest, PrintsInTheCurrentColoursAndWrapsWithoutScrollingAFullRow) {
    Console& console = rt.console;
    console.Cls();
    console.Color(14, 1);
    console.Locate(25, 79);
    console.Print("AB");  // fills row 25 exactly: nothing may scroll
    EXPECT_EQ(Char(25, 79), 'A');
    EXPECT_EQ(Char(25, 80), 'B');
    EXPECT_EQ(Attr(25, 80), Attribute(14, 1));
    EXPECT_EQ(console.Cursor(), (CursorAt{25, 80}));

    console.Locate(3, 80);
    console.Print("XY");  // the second character goes to the next row
    EXPECT_EQ(Char(3, 80), 'X');
    EXPECT_EQ(Char(4, 1), 'Y');
    EXPECT_EQ(console.CharAt(4, 1), 'Y');

    console.Locate(1, 1);
    console.Print("top");
    console.Locate(25, 80);
    console.Print("!?");  // past the last cell the screen scrolls up one row
    // After the scroll, the '!' from cell 25,80 sits at column 80 of row 24 (offset 79), the '?'
    // starts the new row 25, and "top" has left row 1.
    EXPECT_EQ(Shown(24).substr(79), "!");
    EXPECT_EQ(Shown(25), "?");
    EXPECT_NE(Shown(1).substr(0, 3), "top");
}

TEST_F(ConsoleTest, BackgroundsAboveSevenDoNotBlink) {
    rt.console.Color(15, 9);
    // The expected attribute has background 1, so a background of 9 loses its 8.
    EXPECT_EQ(rt.console.Attribute(), Attribute(15, 1));
}

TEST_F(ConsoleTest, TheBiosCursorFollowsOnlyWhenSynchronised) {
    rt.console.Locate(12, 40);
    // Locate is 1-based and the BIOS cursor is 0-based, so 12,40 is 11,39. Locate alone must not
    // move the BIOS cursor.
    EXPECT_NE(machine.screen().cursor(), (platform::CursorPos{11, 39}));
    rt.console.SyncCursor();
    EXPECT_EQ(machine.screen().cursor(), (platform::CursorPos{11, 39}));
}

TEST_F(ConsoleTest, KeysComeBackAsCharacterCodesOrExtendedCodes) {
    // Extended keys come back as 256 plus their scan code, as the F1 row spells out. Plain keys
    // come back as their character, so Shift+a gives 'A'.
    const struct {
        const char* chord;
        int code;
    } cases[] = {
        {"Enter", key::Enter},         {"Esc", key::Esc}, {"F10", key::F10}, {"Alt+H", key::AltH},
        {"Shift+Tab", key::ShiftTab},  {"Up", key::Up},   {"Del", key::Del}, {"Ctrl+T", key::CtrlT},
        {"Backspace", key::Backspace}, {"a", 'a'},        {"Shift+a", 'A'},  {"F1", 256 + 0x3B},
    };
    for (const auto& c : cases) {
        Press({c.chord});
        int code = 0;
        // A pressed key may not be ready on the first poll, so poll up to 100 times while PollKey
        // returns 0.
        for (int polls = 0; polls < 100 && code == 0; ++polls)
            code = rt.keys.PollKey();
        EXPECT_EQ(code, c.code) << c.chord;
    }
    // Each chord was read exactly once, so nothing is left queued.
    EXPECT_EQ(rt.keys.PollKey(), 0);
}

TEST_F(ConsoleTest, ToneSoundsItsFrequencyForItsTicksAndBellGoesThroughDos) {
    const uint64_t before = machine.now();
    // Tone takes a frequency in Hz and a length in timer ticks and waits it out. The check allows
    // a tick either side of 2.
    rt.sound.Tone(90, 2);
    ASSERT_EQ(machine.speaker().tones().size(), 1u);
    EXPECT_NEAR(machine.speaker().tones()[0].frequency_hz, 90, 1);
    const uint64_t took = machine.now() - before;
    EXPECT_GE(took, 1 * platform::kPitClocksPerTick);
    EXPECT_LE(took, 3 * platform::kPitClocksPerTick);

    rt.sound.Tone(90, 0.1);  // a tenth of a tick, about 5.5 ms
    ASSERT_EQ(machine.speaker().tones().size(), 2u);
    EXPECT_NEAR(static_cast<double>(machine.speaker().tones()[1].pit_clocks),
                0.1 * platform::kPitClocksPerTick, 800);
    // The speaker is off once Tone returns.
    EXPECT_FALSE(machine.speaker().sounding());

    rt.sound.Bell();
    EXPECT_EQ(dos.bells, 1);
}

}  // namespace
}  // namespace rpt::testing
