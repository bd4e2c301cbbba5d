// Centred lines with key colours, cleared rows, the two-line prompt and the message box.
#include "rpt/setup/screen_routines.h"

#include "rpt_fixture.h"

namespace rpt::testing {
namespace {

// Each test starts from the default settings, the normal colours set from d and a cleared screen,
// so any text and colours that appear come from the routine under test.
class ScreenRoutinesTest : public RptTest {
  protected:
    ScreenRoutinesTest() {
        DefaultValues();
        NormalColors(d);
        rt.console.Cls();
    }
    // A screen full of a pattern, to see what is restored.
    void FillScreen() {
        // Fills all 25 rows of 80 columns. The character at (row, column) is 'A' + (row + column)
        // % 26, so row 1 begins with 'C' and each row is the one above shifted by one letter. A
        // row put back in the wrong place would then fail to compare equal.
        for (int row = 1; row <= 25; ++row) {
            rt.console.Locate(row, 1);
            std::string text;
            for (int column = 1; column <= 80; ++column)
                text += static_cast<char>('A' + (row + column) % 26);
            rt.console.Print(text);
        }
    }
    // Captures every row so a whole screen can be compared before and after a routine that must
    // restore it.
    std::vector<std::string> Screen() {
        std::vector<std::string> rows;
        for (int row = 1; row <= 25; ++row)
            rows.push_back(Row(row));
        return rows;
    }
};

TEST_F(ScreenRoutinesTest, CenterLineShowsKeyNamesInTheKeyColour) {
    // The line is 56 characters, so it gets (80 - 56) / 2 = 12 blanks and fills columns 13 to 68.
    // Its three bracketed key names sit at columns 19-23, 36-42 and 56-63 and take colour 14;
    // everything else takes colour 11.
    const uint8_t text = Attribute(11, 1), keys = Attribute(14, 1);
    // Placing the cursor away from row 23 shows that CenterLine puts the cursor back where it was.
    rt.console.Locate(7, 7);
    CenterLine(d, 23, "Press <Esc> to quit or <Enter> to start or <Ctrl-S>etup.");
    EXPECT_EQ(Shown(23),
              std::string(12, ' ') + "Press <Esc> to quit or <Enter> to start or <Ctrl-S>etup.");
    for (int column = 13; column <= 68; ++column) {
        // "<Esc>", "<Enter>" and "<Ctrl-S>"
        const bool in_key = (column >= 19 && column <= 23) || (column >= 36 && column <= 42) ||
                            (column >= 56 && column <= 63);
        EXPECT_EQ(Attr(23, column), in_key ? keys : text) << column;
    }
    EXPECT_EQ(rt.console.Cursor(), (CursorAt{7, 7}));
    // After the line is drawn, the text colour is left current, not the key colour.
    EXPECT_EQ(rt.console.Attribute(), text);
}

TEST_F(ScreenRoutinesTest, CenterLineIndentRoundsHalvesToEvenAndLeavesTheRestOfTheRow) {
    rt.console.Locate(5, 1);
    // Filling row 5 with '#' shows that CenterLine writes only its indent and its text. The 20
    // blanks plus 39 characters end at column 59, so columns 60 to 80 keep their 21 '#'.
    rt.console.Print(std::string(80, '#'));
    CenterLine(d, 5, std::string(39, 'x'));  // 40 - 19.5 = 20.5: 20 blanks
    EXPECT_EQ(Row(5), std::string(20, ' ') + std::string(39, 'x') + std::string(21, '#'));
    CenterLine(d, 6, std::string(100, 'y'));  // cut to the width of the screen
    EXPECT_EQ(Row(6), std::string(80, 'y'));
}

TEST_F(ScreenRoutinesTest, CenterLineWithoutClosingBracketAndOnTheTopRows) {
    CenterLine(d, 2, "Press <Esc");
    // 35 blanks, "Press " in bright white on rows 1 and 2, "<Esc" to the end in the key colour.
    EXPECT_EQ(Shown(2), std::string(35, ' ') + "Press <Esc");
    // Column 41 is the blank after "Press", the last cell in the text colour; column 42 is the '<'
    // where the key colour begins.
    EXPECT_EQ(Attr(2, 41), Attribute(15, 1));
    EXPECT_EQ(Attr(2, 42), Attribute(14, 1));
    EXPECT_EQ(Attr(2, 45), Attribute(14, 1));
    // With the foreground setting changed to 3, row 1 still shows bright white while row 3 follows
    // the setting. "Title" gets 40 - 2.5 = 37.5 blanks, which rounds to even 38, so column 38 is
    // the last indent blank. This shows that the indent is painted in the row's colour too.
    d.settings[setting::ForegroundColor].value = 3;
    CenterLine(d, 1, "Title");
    EXPECT_EQ(Attr(1, 38), Attribute(15, 1));
    CenterLine(d, 3, "Title");
    EXPECT_EQ(Attr(3, 38), Attribute(3, 1));
}

TEST_F(ScreenRoutinesTest, ClearRowsBlanksWholeRowsInTheCurrentColours) {
    FillScreen();
    // The blanked rows take the colours that are current when ClearRows is called, and they reach
    // the bottom-right cell at 25,80.
    rt.console.Color(7, 4);
    ClearRows(d, 18, 25);
    // Row 17, just above the cleared range, keeps all 80 pattern characters, so the clearing
    // starts exactly at row 18.
    EXPECT_EQ(Shown(17).size(), 80u);
    for (int row = 18; row <= 25; ++row)
        EXPECT_EQ(Shown(row), "") << row;
    EXPECT_EQ(Attr(25, 80), Attribute(7, 4));
}

TEST_F(ScreenRoutinesTest, PressEnterRestoresRowsTwentyFourAndTwentyFiveAndReturnsTheKey) {
    FillScreen();
    const auto before = Screen();
    rt.console.Locate(3, 9);
    // The callback runs one tick later, while PressEnter is waiting. The 22nd character of row 24
    // ('U' = 'A' + 46 % 26) and the 39th of row 25 ('M' = 'A' + 64 % 26) are still the pattern. So
    // the prompt writes only its text, with " <Press Enter>" added to the second line, and blanks
    // nothing else.
    machine.timeline().at(machine.ticks() + 1, [&](platform::Machine& m) {
        EXPECT_EQ(Shown(24).substr(0, 22), "File:X doesn't exist.U");
        EXPECT_EQ(Shown(25).substr(0, 39), "The program will now end <Press Enter>M");
        // Any key ends the wait, and PressEnter returns that key, here Esc.
        m.keyboard().tap("Esc");
    });
    EXPECT_EQ(PressEnter(d, "File:X doesn't exist.", "The program will now end"), key::Esc);
    // Once the key is read, both prompt rows are restored, the cursor is back at 3,9 and exactly
    // one bell has sounded.
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(rt.console.Cursor(), (CursorAt{3, 9}));
    EXPECT_EQ(dos.bells, 1);
}

TEST_F(ScreenRoutinesTest, MessageBoxWrapsAtBlanksNearTheEndAndRestoresTheScreen) {
    FillScreen();
    const auto before = Screen();
    const std::string text =
        "The DVANTSR command line has been modified in your C:\\AUTOEXEC.BAT file. You must "
        "reboot for the change to take place.";
    // The box spans columns 15 to 65, which is 51 cells, so substr(14, 51) cuts the box out of
    // each row. Row 12 is the top border, rows 13 to 15 hold the text, and row 16 is the bottom
    // border with "<Enter>" after its first line character.
    machine.timeline().at(machine.ticks() + 1, [&](platform::Machine& m) {
        EXPECT_EQ(Row(12).substr(14, 51), "\xDA" + std::string(49, '\xC4') + "\xBF");
        // A blank past the 39th character of a row (W = 47, less 8) starts the next row.
        EXPECT_EQ(Row(13).substr(14, 51),
                  "\xB3 The DVANTSR command line has been modified      \xB3");
        EXPECT_EQ(Row(14).substr(14, 51),
                  "\xB3 in your C:\\AUTOEXEC.BAT file. You must reboot   \xB3");
        EXPECT_EQ(Row(15).substr(14, 51),
                  "\xB3 for the change to take place.                   \xB3");
        EXPECT_EQ(Row(16).substr(14, 51), "\xC0\xC4<Enter>" + std::string(41, '\xC4') + "\xD9");
        // Any key, here 'x', closes the box, and the pattern underneath is then put back.
        m.keyboard().tap("x");
    });
    MessageBox(d, text, 12, 15, 16, 65);
    EXPECT_EQ(Screen(), before);
}

TEST_F(ScreenRoutinesTest, MessageBoxTextThatDoesNotFitKeepsOverwritingTheLastRow) {
    // With box graphics switched off, the border is drawn with '/', '\\', '-' and '|'.
    d.settings[setting::UseBoxGraphicChars].text = "N";
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += static_cast<char>('a' + i % 26);
    machine.timeline().at(machine.ticks() + 1, [&](platform::Machine& m) {
        EXPECT_EQ(Row(12).substr(14, 51), "/" + std::string(49, '-') + "\\");
        EXPECT_EQ(Row(13).substr(14, 51), "| " + text.substr(0, 47) + " |");
        // Rows after the first take one character more than W = 47.
        EXPECT_EQ(Row(14).substr(14, 51), "| " + text.substr(47, 48) + "|");
        // Row 15 is the last text row. It first takes characters 95-142, then is refilled with
        // 143-190. Finally the 9 characters 191-199 overwrite only its start, so characters
        // 152-190 of the previous fill remain after them.
        EXPECT_EQ(Row(15).substr(16, 48), text.substr(191, 9) + text.substr(152, 39));
        EXPECT_EQ(Row(16).substr(14, 51), "\\-<Enter>" + std::string(41, '-') + "/");
        m.keyboard().tap("Enter");
    });
    MessageBox(d, text, 12, 15, 16, 65);
}

TEST_F(ScreenRoutinesTest, MessageBoxInBatchModeDoesNotWait) {
    // In batch mode MessageBox returns with the screen as it was and without a single tick
    // passing, so it waits for no key.
    SetCommandLine("batch");
    FillScreen();
    const auto before = Screen();
    const uint64_t ticks = machine.ticks();
    MessageBox(d, "No one is there to read this.", 10, 10, 14, 40);
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(machine.ticks(), ticks);
}

}  // namespace
}  // namespace rpt::testing
