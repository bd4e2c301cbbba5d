// The line editor: how a field is placed, prepared, edited and handed back.
#include "rpt/setup/line_editor.h"

#include "rpt_fixture.h"

namespace rpt::testing {
namespace {

using LineEditorTest = RptTest;

// One editing case: the starting text, the field width, the chords queued before editing, and the
// text and key code EditField must hand back.
struct Edit {
    const char* name;
    const char* initial;
    int width;
    std::vector<const char*> keys;  // chords; a chord "=text" types the text
    const char* result;
    int exit_key;
};

TEST_F(LineEditorTest, EditsTextWithItsKeysAndReturnsTheKeyThatEndedIt) {
    // Letters go in as upper case and overwrite. The cursor stays inside the field, so in a 3-wide
    // field WXYZ fills W, X and Y, then Z replaces Y. Ins on a full field shifts the text right
    // and drops the last character. Ctrl+S and Ctrl+U come back as their control codes, 19 and 21.
    // The start mark's literal is split after \xFF so the hex escape does not swallow C and D.
    const Edit edits[] = {
        {"empty field, Enter at once", "", 5, {"Enter"}, "", key::Enter},
        {"outer blanks go, inner blank and letter case stay",
         "  ab c  ",
         10,
         {"Tab"},
         "ab c",
         key::Tab},
        {"typed letters are upper case", "  ab c  ", 10, {"=ab c", "F10"}, "AB C", key::F10},
        {"longer text is cut to the width", "ABCDEFGH", 4, {"Esc"}, "ABCD", key::Esc},
        {"an underscore comes back as a blank", "A_B", 5, {"Enter"}, "A B", key::Enter},
        {"backspace on the first cell does nothing",
         "AB",
         4,
         {"Backspace", "Enter"},
         "AB",
         key::Enter},
        {"backspace blanks the cell to the left without closing the gap",
         "ABCD",
         4,
         {"Right", "Right", "Backspace", "Enter"},
         "A CD",
         key::Enter},
        {"typing in the last cell overwrites it", "", 3, {"=WXYZ", "Enter"}, "WXZ", key::Enter},
        {"ins on a full field drops the last character",
         "ABCD",
         4,
         {"Ins", "Enter"},
         " ABC",
         key::Enter},
        {"del closes the gap", "ABCD", 4, {"Right", "Del", "Enter"}, "ACD", key::Enter},
        {"end goes past the last character", "AB", 5, {"End", "=c", "Enter"}, "ABC", key::Enter},
        {"end on a full field stays on the last cell",
         "ABC",
         3,
         {"End", "=z", "Enter"},
         "ABZ",
         key::Enter},
        {"end on an empty field leaves the cursor",
         "",
         4,
         {"Right", "End", "=q", "Enter"},
         " Q",
         key::Enter},
        {"home and left stay inside",
         "ABC",
         3,
         {"End", "Home", "Left", "=x", "Enter"},
         "XBC",
         key::Enter},
        {"right stops at the last cell",
         "",
         2,
         {"Right", "Right", "Right", "=r", "Enter"},
         " R",
         key::Enter},
        {"F1, Alt-X, grave accent and underscore are ignored",
         "AB",
         4,
         {"F1", "Alt+X", "`", "Shift+-", "Ctrl+E", "Enter"},
         "AB",
         key::Enter},
        {"up ends editing", "A", 2, {"Up"}, "A", key::Up},
        {"shift-tab ends editing", "A", 2, {"Shift+Tab"}, "A", key::ShiftTab},
        {"alt-h ends editing", "A", 2, {"Alt+H"}, "A", key::AltH},
        {"ctrl-s ends editing", "A", 2, {"Ctrl+S"}, "A", 19},
        {"ctrl-u ends editing", "A", 2, {"Ctrl+U"}, "A", 21},
        {"pgdn ends editing", "A", 2, {"PgDn"}, "A", key::PgDn},
        {"the start mark places the cursor",
         "AB\xFF"
         "CD",
         6,
         {"=x", "Enter"},
         "ABXCD",
         key::Enter},
    };
    // All keys of a case are queued before EditField runs, and each case starts at row 10, column
    // 1.
    for (const Edit& e : edits) {
        for (const char* k : e.keys) {
            if (k[0] == '=')
                Type(k + 1);
            else
                Press({k});
        }
        rt.console.Locate(10, 1);
        std::string text = e.initial;
        // -1 is no key code, so an exit key that is never set fails the check.
        int exit_key = -1;
        EditField(rt, "", text, e.width, exit_key);
        EXPECT_EQ(text, e.result) << e.name;
        EXPECT_EQ(exit_key, e.exit_key) << e.name;
    }
}

TEST_F(LineEditorTest, FieldShowsFillCharactersWhileEditingAndBlanksAfterwards) {
    rt.console.Cls();
    rt.console.Locate(3, 7);
    std::string text = "  ab c  ";
    int exit_key = 0;
    // The action runs 2 ticks later, while the editor is waiting for a key, and then ends the edit
    // with Enter.
    machine.timeline().at(machine.ticks() + 2, [&](platform::Machine&) {
        // While the editor waits, the field holds the text with its fill characters.
        EXPECT_EQ(Shown(3), "      Name: ab_c______");
        machine.keyboard().tap("Enter");
    });
    EditField(rt, "Name", text, 10, exit_key);
    // The outer blanks are trimmed before editing. The inner blank shows as '_' while editing, and
    // the 10-cell field is blanked afterwards. "Name: " starts at column 7, so the field fills
    // columns 13 to 22 and the cursor ends at 23.
    EXPECT_EQ(Shown(3), "      Name: ab c");
    EXPECT_EQ(Row(3).substr(12, 10), "ab c      ");
    EXPECT_EQ(rt.console.Cursor(), (CursorAt{3, 23}));
}

TEST_F(LineEditorTest, APositionPrefixPlacesThePromptAndNinetyNineCentres) {
    rt.console.Cls();
    std::string text = "I AAA N";
    int exit_key = 0;
    Press({"Enter"});
    // The prefix 2505 puts the prompt at row 25, column 5. The 7-character text follows the colon
    // and blank, starting at column 38.
    EditField(rt, "2505Enter your I's A's and N's here", text, 40, exit_key);
    EXPECT_EQ(Row(25).substr(4, 33), "Enter your I's A's and N's here: ");
    EXPECT_EQ(Row(25).substr(37, 7), "I AAA N");

    // Width 10 and a 25-character argument: column 40 - 17.5, rounded to the even 22.
    text = "";
    Press({"Enter"});
    EditField(rt, "1299Twenty-one characters", text, 10, exit_key);
    EXPECT_EQ(Row(12).substr(21, 23), "Twenty-one characters: ");

    // Row 99 is the middle row; a prefix of zeros means no prefix.
    Press({"Enter"});
    // Row 99 with column 01 puts the prompt at the start of row 12.
    EditField(rt, "9901Mid", text, 3, exit_key);
    EXPECT_EQ(Row(12).substr(0, 5), "Mid: ");
    rt.console.Locate(20, 30);
    Press({"Enter"});
    // With a prefix of zeros, the whole argument, zeros included, becomes the prompt, shown where
    // Locate left the cursor.
    EditField(rt, "0000", text, 3, exit_key);
    EXPECT_EQ(Row(20).substr(29, 6), "0000: ");
}

TEST_F(LineEditorTest, WaitKeyLeavesTheFlickeringCellShowingItsCharacter) {
    rt.console.Cls();
    rt.console.Locate(5, 5);
    machine.timeline().at(machine.ticks() + 3, [](platform::Machine& m) { m.keyboard().tap("x"); });
    // The tap comes 3 ticks later. WaitKey returns it, leaves '_' (its second argument) in the
    // cell, and leaves the cursor where it started.
    EXPECT_EQ(WaitKey(rt, '_'), 'x');
    EXPECT_EQ(Char(5, 5), '_');
    EXPECT_EQ(rt.console.Cursor(), (CursorAt{5, 5}));
    EXPECT_GE(machine.ticks(), 3u);  // time passed while it waited
}

}  // namespace
}  // namespace rpt::testing
