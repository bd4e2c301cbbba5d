// The selection screen: its table and help rows, typing with the TYPE shorthand and TODAY,
// moving between cells, the Alt-H example, Esc, and batch mode.
#include "rpt/report/selection_screen.h"

#include "report_fixture.h"

namespace rpt::testing {
namespace {

class SelectionScreenTest : public ReportTest {
  protected:
    // Builds one 79-character table row: the left border, the TYPE cell padded to 9, the divider,
    // the criteria cell padded to 67 and the right border, with fill used for the padding.
    static std::string Frame(char left, char fill, char divider, char right, std::string type = {},
                             std::string criteria = {}) {
        type.resize(9, fill);
        criteria.resize(67, fill);
        return left + type + divider + criteria + right;
    }
    static std::string Blanks(std::size_t n) { return std::string(n, ' '); }
};

TEST_F(SelectionScreenTest, TheTableAndTheTypeHelpRowByRow) {
    // Batch mode makes SelectionScreen draw and return without waiting for keys, so the drawn
    // screen can be checked.
    SetCommandLine("BATCH");
    r.selection.type[3] = "NOTES";
    r.selection.criteria[3] = "SUPPORT,$";
    SelectionScreen(r);
    // Row 1 is the title, rows 2 to 5 the header, rows 6 to 15 the ten table rows and row 16 the
    // bottom border. Rows 17 to 22 are empty, and rows 23 to 25 show the TYPE help, the keyword
    // line and the keys.
    std::vector<std::string> expected = {
        Blanks(10) + "Dialvane(TM) Copyright (C) 1991 Quorva. All rights reserved.",
        Frame('\xC9', '\xCD', '\xCB', '\xBB'),
        Frame('\xBA', ' ', '\xBA', '\xBA', " TYPE OF ", "  SELECTION"),
        Frame('\xBA', ' ', '\xBA', '\xBA', " SELECT  ", "  CRITERIA"),
        Frame('\xCC', '\xCD', '\xCE', '\xB9'),
    };
    for (int row = 1; row <= 10; ++row) {
        std::string line = Frame('\xC7', ' ', '\xD7', '\xB6');
        if (row == 3) {
            // Table row 3 is screen row 8. Its TYPE text starts right after the border, and its
            // criteria start one column into the cell.
            line.replace(1, 5, "NOTES");
            line.replace(12, 9, "SUPPORT,$");
        }
        expected.push_back(line);
    }
    expected.push_back(Frame('\xC8', '\xCD', '\xCA', '\xBC'));
    for (int row = 17; row <= 22; ++row)
        expected.push_back("");
    expected.push_back(Blanks(16) + "For TYPE OF SELECT, enter one of the following:");
    expected.push_back(Blanks(14) + "RECORD DATE TIME ELAPSED WEEKDAY ACCOUNT NOTES INOUT");
    expected.push_back(Blanks(8) +
                       "Press <F10> to begin processing or <Esc> to quit or <Alt-H>elp.");
    EXPECT_EQ(Screen(), expected);
}

TEST_F(SelectionScreenTest, TypingUsesTheShorthandAndReplacesTheFirstTodayInDateRows) {
    // Enter moves from a TYPE cell to its criteria, and from there to the next row's TYPE. Typed
    // text is upper-cased and a TYPE is expanded from its first letter. In DATE rows only the
    // first TODAY is replaced, by the machine's date as mm-dd-yyyy.
    Type("d");
    Press({"Enter"});
    Type("01/01/92 to today");
    Press({"Enter"});  // to the TYPE of row 2
    Type("Notes");
    Press({"Enter"});
    Type("today");  // not a DATE row: stays
    Press({"Enter"});
    Type("Dates");
    Press({"Enter"});
    Type("TODAY to 12/31/92 TODAY");
    // F10 ends the screen, which saves the table and builds the summary.
    Press({"F10"});
    SelectionScreen(r);

    EXPECT_EQ(r.selection.type[1], "DATE");
    EXPECT_EQ(r.selection.criteria[1], "01/01/92 TO 06-15-1992");
    EXPECT_EQ(r.selection.type[2], "NOTES");
    EXPECT_EQ(r.selection.criteria[2], "TODAY");
    EXPECT_EQ(r.selection.type[3], "DATE");
    EXPECT_EQ(r.selection.criteria[3], "06-15-1992 TO 12/31/92 TODAY");
    // The screen keeps what was typed.
    EXPECT_EQ(Row(6).substr(1, 8), "DATE    ");
    EXPECT_EQ(Shown(6).substr(12), "01/01/92 TO TODAY" + Blanks(49) + "\xB6");
    EXPECT_EQ(Shown(8).substr(12, 23), "TODAY TO 12/31/92 TODAY");
    EXPECT_FALSE(d.abort_flag);
    // The first 89 characters of the saved file are its first three lines. They hold the stored
    // values with TODAY replaced, not the text as typed.
    EXPECT_EQ(dos.File("DVANRPT.SEL").substr(0, 89),
              "\"DATE\",\"01/01/92 TO 06-15-1992\"\r\n\"NOTES\",\"TODAY\"\r\n"
              "\"DATE\",\"06-15-1992 TO 12/31/92 TODAY\"\r\n");
    EXPECT_EQ(
        r.selection_summary,
        "[DATE=01/01/92 TO 06-15-1992]and[NOTES=TODAY]and[DATE=06-15-1992 TO 12/31/92 TODAY]");
}

TEST_F(SelectionScreenTest, UpAndDownKeepTheColumnAndStayInsideTheTable) {
    // Up on row 1 stays there, and three Downs then reach row 4 in the TYPE column. After 't' and
    // an Up, 'e' lands in row 3, and twelve Downs stop at row 10.
    Press({"Up", "Down", "Down", "Down"});
    Type("t");
    Press({"Up"});
    Type("e");
    for (int row = 1; row <= 12; ++row)
        Press({"Down"});
    Type("w");
    Press({"F10"});
    SelectionScreen(r);
    EXPECT_EQ(r.selection.type[3], "ELAPSED");
    EXPECT_EQ(r.selection.type[4], "TIME");
    EXPECT_EQ(r.selection.type[10], "WEEKDAY");
}

TEST_F(SelectionScreenTest, EnterOnTheLastRowStaysThereAndTheCriteriaHelpFollowsTheCursor) {
    // Twelve pairs of Enter run past the last row, yet the cursor stays on row 10's TYPE cell. So
    // 'i' lands there and row 9 stays empty.
    for (int row = 1; row <= 12; ++row)
        Press({"Enter", "Enter"});
    Type("i");
    Press({"Enter"});
    // Help for the criteria column while the cursor is there.
    machine.timeline().at(machine.ticks() + 5, [&](platform::Machine& m) {
        EXPECT_EQ(Shown(23),
                  "    For SELECTION CRITERIA, separate entries by commas or spaces and ranges");
        EXPECT_EQ(
            Shown(24),
            "  for DATES, TIMES, and ELAPSED should use the | or 'to'. ex. 01/10/92|02/03/92");
        m.keyboard().type("O");
        m.keyboard().tap("F10");
    });
    SelectionScreen(r);
    EXPECT_EQ(r.selection.type[10], "INOUT");
    EXPECT_EQ(r.selection.criteria[10], "O");
    EXPECT_EQ(r.selection.type[9], "");
}

TEST_F(SelectionScreenTest, AltHShowsTheExampleUntilTheColumnChanges) {
    // Builds one row of the help example: the border, TYPE padded to 9, the divider and a blank,
    // criteria padded to 24, the border, a blank and the explanation.
    auto example = [](std::string type, std::string criteria, std::string_view explanation) {
        type.resize(9, ' ');
        criteria.resize(24, ' ');
        return "\xBA" + type + "\xD7 " + criteria + "\xBA " + std::string(explanation);
    };
    // Alt+H shows the example. Down keeps the cursor in the TYPE column, so the example stays on
    // screen.
    Press({"Alt+H", "Down"});
    machine.timeline().at(machine.ticks() + 5, [&](platform::Machine& m) {
        const std::vector<std::string> screen = Screen();
        EXPECT_EQ(
            std::vector<std::string>(screen.begin() + 16, screen.end()),
            (std::vector<std::string>{
                " TYPE       SELECTION CRITERIA        EXPLANATION OF RESTRICTIONS -------------",
                "\xC9" + std::string(9, '\xCD') + "\xCB" + std::string(25, '\xCD') + "\xBB",
                example("INOUT", "O", "only outbound calls"),
                example("ELAPSED", "00:01:01 to 23:59:59", "all calls longer than a minute"),
                example("DATE", "03/01/92 to 03/31/92", "only calls from March 92"),
                example("ACCOUNT", "SCH,BBA", "all calls for BBA or SCH"),
                example("NOTES", "SUPPORT,$", "notes with 'SUPPORT' or '$' in them"),
                " In this example, the report would list all outbound calls over a minute from",
                " March 92 to accounts SCH or BBA with the word SUPPORT or the $ sign in them.",
            }));
        m.keyboard().tap("Enter");
    });
    // The Enter moved the cursor to the criteria column, which cleared the example from row 17
    // onward and brought back the criteria help.
    machine.timeline().at(machine.ticks() + 10, [&](platform::Machine& m) {
        EXPECT_EQ(Shown(17), "");
        EXPECT_EQ(Shown(23),
                  "    For SELECTION CRITERIA, separate entries by commas or spaces and ranges");
        m.keyboard().tap("F10");
    });
    SelectionScreen(r);
}

TEST_F(SelectionScreenTest, EscKeepsTheChangeInMemoryButSavesNothing) {
    // 'w' expands to WEEKDAY and "mon" is stored upper-cased. Esc leaves both in memory, sets the
    // abort flag and writes no file.
    Type("w");
    Press({"Enter"});
    Type("mon");
    Press({"Esc"});
    SelectionScreen(r);
    EXPECT_TRUE(d.abort_flag);
    EXPECT_EQ(r.selection.type[1], "WEEKDAY");
    EXPECT_EQ(r.selection.criteria[1], "MON");
    EXPECT_FALSE(dos.Has("DVANRPT.SEL"));
}

TEST_F(SelectionScreenTest, BatchModeExpandsTheFirstTypeAndRewritesTheFile) {
    SetCommandLine("batch");
    const struct {
        std::string_view loaded, stored;
    } cases[] = {{"Dates", "DATE"}, {"dates", "RECORD"}, {"", ""}, {"7", "RECORD"}};
    for (const auto& c : cases) {
        r.selection.type[1] = c.loaded;
        r.selection.type[2] = "date";  // only the first cell is touched
        SelectionScreen(r);
        EXPECT_EQ(r.selection.type[1], c.stored) << c.loaded;
        EXPECT_EQ(r.selection.type[2], "date");
        EXPECT_EQ(dos.File("DVANRPT.SEL").substr(0, c.stored.size() + 2),
                  "\"" + std::string(c.stored) + "\"");
    }
}

}  // namespace
}  // namespace rpt::testing
