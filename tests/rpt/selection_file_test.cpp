// The TYPE shorthand, the keyword line, the selection file and the selection summary.
#include "rpt/report/selection_file.h"

#include "report_fixture.h"

namespace rpt::testing {
namespace {

using SelectionFileTest = ReportTest;

TEST_F(SelectionFileTest, TheFirstCharacterOfATypeDecidesItsKeyword) {
    const struct {
        std::string_view typed, keyword;
    } cases[] = {
        {"D", "DATE"},   {"DATES", "DATE"},  {"A", "ACCOUNT"},    {"T", "TIME"},   {"E", "ELAPSED"},
        {"N", "NOTES"},  {"I", "INOUT"},     {"W", "WEEKDAY"},    {"R", "RECORD"}, {"7", "RECORD"},
        {"$", "RECORD"}, {"date", "RECORD"}, {" DATE", "RECORD"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeKeyword(c.typed), c.keyword) << c.typed;
}

TEST_F(SelectionFileTest, TheKeywordLineLeavesOutFieldsAtPositionZero) {
    // With the default settings every field is listed; a field whose position setting is 0 is left
    // out.
    EXPECT_EQ(KeywordLine(r), "RECORD DATE TIME ELAPSED WEEKDAY ACCOUNT NOTES INOUT");
    Set(setting::PositionOfAccount, "0");
    Set(setting::PositionOfInout, "0");
    EXPECT_EQ(KeywordLine(r), "RECORD DATE TIME ELAPSED WEEKDAY NOTES");
}

TEST_F(SelectionFileTest, TheSummaryJoinsRowsThatHaveBothTypeAndCriteria) {
    // Rows are joined as [TYPE=criteria] with "and" between them. A row missing either part is
    // skipped, and an empty table gives "".
    SelectionTable table;
    EXPECT_EQ(SelectionSummary(table), "");
    table.type[1] = "DATE";
    table.criteria[1] = "03/01/92 to 03/31/92";
    table.type[2] = "NOTES";  // no criteria
    table.criteria[3] = "X";  // no type
    EXPECT_EQ(SelectionSummary(table), "[DATE=03/01/92 to 03/31/92]");
    // Row 10 counts like any other row, so the table reaches index 10.
    table.type[10] = "INOUT";
    table.criteria[10] = "O";
    EXPECT_EQ(SelectionSummary(table), "[DATE=03/01/92 to 03/31/92]and[INOUT=O]");
}

TEST_F(SelectionFileTest, SavedTableHasTenLinesOfQuotedFields) {
    r.selection.type[1] = "DATE";
    r.selection.criteria[1] = "01/01/92 to 12-10-1992";
    r.selection.type[2] = "NOTES";
    r.selection.criteria[2] = "SAID \"HI\", LEFT";
    // Each of the ten rows becomes a line "type","criteria" ending in CR LF. A double quote inside
    // a field is written as a single quote, and an empty row is written as "","".
    SaveSelection(r);
    std::string expected =
        "\"DATE\",\"01/01/92 to 12-10-1992\"\r\n"
        "\"NOTES\",\"SAID 'HI', LEFT\"\r\n";
    for (int row = 3; row <= 10; ++row)
        expected += "\"\",\"\"\r\n";
    EXPECT_EQ(dos.File("DVANRPT.SEL"), expected);

    r.selection = {};
    // Reading the saved file back gives the same rows, with the single quotes kept.
    LoadSelection(r);
    EXPECT_EQ(r.selection.type[1], "DATE");
    EXPECT_EQ(r.selection.criteria[1], "01/01/92 to 12-10-1992");
    EXPECT_EQ(r.selection.criteria[2], "SAID 'HI', LEFT");
    EXPECT_EQ(r.selection.type[10], "");
}

TEST_F(SelectionFileTest, NothingIsSavedAfterEsc) {
    // With the abort flag set, as Esc leaves it, SaveSelection writes no file.
    d.abort_flag = kTrue;
    SaveSelection(r);
    EXPECT_FALSE(dos.Has("DVANRPT.SEL"));
}

TEST_F(SelectionFileTest, LoadingReadsTheRowsTheFileHoldsAndKeepsTheOthers) {
    for (std::size_t row = 1; row <= 10; ++row) {
        r.selection.type[row] = "OLD";
        r.selection.criteria[row] = "KEPT";
    }
    // The file holds only four lines. Unquoted fields have their outer blanks trimmed. A field can
    // end at a line break as well as at a comma, so "ACCOUNT" and "SCH" on separate lines make one
    // row.
    dos.File("DVANRPT.SEL") =
        "\"date\",\"today\"\r\n"
        "  NOTES  , unquoted text  \r\n"
        "\"ACCOUNT\"\r\n"
        "\"SCH\"\r\n";
    LoadSelection(r);
    EXPECT_EQ(r.selection.type[1], "date");  // the case of the file is kept
    EXPECT_EQ(r.selection.criteria[1], "today");
    EXPECT_EQ(r.selection.type[2], "NOTES");
    EXPECT_EQ(r.selection.criteria[2], "unquoted text");
    EXPECT_EQ(r.selection.type[3], "ACCOUNT");  // fields are line- or comma-separated
    EXPECT_EQ(r.selection.criteria[3], "SCH");
    // Row 4 and later rows, past what the file holds, keep their old values.
    EXPECT_EQ(r.selection.type[4], "OLD");
    EXPECT_EQ(r.selection.criteria[4], "KEPT");

    dos.files.erase("DVANRPT.SEL");
    LoadSelection(r);  // no file: nothing changes
    EXPECT_EQ(r.selection.type[1], "date");
}

TEST_F(SelectionFileTest, RowsAfterTheTenthAreNotRead) {
    std::string file;
    // The file has twelve rows, but only rows 1 to 10 are filled, and index 0 is never read into.
    for (int row = 1; row <= 12; ++row)
        file += "\"R\",\"" + std::to_string(row) + "\"\r\n";
    dos.File("DVANRPT.SEL") = file;
    LoadSelection(r);
    EXPECT_EQ(r.selection.criteria[10], "10");
    EXPECT_EQ(r.selection.criteria[0], "");
}

}  // namespace
}  // namespace rpt::testing
