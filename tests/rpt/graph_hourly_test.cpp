// The hourly graph row by row: averages rounded half away from zero, totals of the rounded
// cells, values too wide for their column, and GRAPH2.
#include "rpt/report/hourly_graph.h"

#include "report_fixture.h"

namespace rpt::testing {
namespace {

class HourlyGraphTest : public ReportTest {
  protected:
    HourlyGraphTest() {
        SetCommandLine("BATCH");
        // Index 0 is unused and 1 to 7 are Sunday to Saturday. Each counts 4 days, so a cell's
        // average is its calls divided by 4.
        r.stats.day_counts = {0, 4, 4, 4, 4, 4, 4, 4};
        r.selection_summary = "[WEEKDAY=M]";
    }
    void Calls(int hour, int weekday, int32_t count) {
        r.stats.hourly_counts[static_cast<std::size_t>(hour)][static_cast<std::size_t>(weekday)] =
            count;
    }
    // Hour h's two-character cell starts at column 3h+5, so hour 0 is at 5 and hour 23 at 74. The
    // three-wide totals start one column earlier.
    static int Column(int hour) { return 3 * hour + 5; }
};

TEST_F(HourlyGraphTest, CellsAreRoundedAveragesAndTotalsAddTheRoundedCells) {
    Calls(9, 2, 3);   // 0.75: 1
    Calls(9, 3, 2);   // 0.5: 1
    Calls(9, 4, 1);   // 0.25: blank
    Calls(14, 5, 2);  // three weekdays of 0.5 each: 1, 1, 1 and a total of 3
    Calls(14, 6, 2);
    Calls(14, 7, 2);
    Calls(0, 1, 40);  // midnight hour, 10 a day
    HourlyGraph(r);

    const std::string rule =
        "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --";
    std::vector<std::string> expected(25);
    expected[0] =
        RowText().At(9, "Average Number of Calls During Each Hour for Each Day of the Week");
    expected[1] = "    <----------------AM---------------> <----------------PM--------------->";
    expected[2] = "HR> 12  1  2  3  4  5  6  7  8  9 10 11 12  1  2  3  4  5  6  7  8  9 10 11";
    expected[3] = "    " + rule;
    for (int row = 5; row <= 22; ++row)
        expected[row - 1] = RowText().At(4, "\xB3");
    const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int day = 1; day <= 7; ++day)
        expected[5 + 2 * (day - 1) - 1] =
            RowText().At(1, std::string(names[day - 1]) + "\xB3").At(77, " 4");
    expected[4] = RowText().At(1, "Sun\xB3").At(Column(0), "10").At(77, " 4");
    expected[6] = RowText().At(1, "Mon\xB3").At(Column(9), " 1").At(77, " 4");
    expected[8] = RowText().At(1, "Tue\xB3").At(Column(9), " 1").At(77, " 4");
    expected[12] = RowText().At(1, "Thu\xB3").At(Column(14), " 1").At(77, " 4");
    expected[14] = RowText().At(1, "Fri\xB3").At(Column(14), " 1").At(77, " 4");
    expected[16] = RowText().At(1, "Sat\xB3").At(Column(14), " 1").At(77, " 4");
    expected[18] = "---\xB3" + rule;
    // Hour 9 totals 1+1+0 = 2. Hour 14 shows why totals add the rounded cells: its averages sum to
    // 1.5, which would round to 2, while its cells 1+1+1 give 3.
    expected[19] = RowText()
                       .At(1, "Tot\xB3")
                       .At(Column(0) - 1, " 10")
                       .At(Column(9) - 1, "  2")
                       .At(Column(14) - 1, "  3");
    expected[21] = RowText().At(4, "\xD4" + std::string(71, '\xCD'));
    expected[22] = RowText().At(38, "QUORVA");
    expected[24] = RowText().At(35, "[WEEKDAY=M]");
    EXPECT_EQ(Screen(), expected);
}

TEST_F(HourlyGraphTest, ValuesTooWideForTheirColumnShowAsStars) {
    Calls(22, 1, 4000);  // 1000 a day
    Calls(23, 1, 400);   // 100 a day
    r.stats.day_counts[1] = 4;
    r.stats.day_counts[2] = 104;
    HourlyGraph(r);
    // 4000 / 4 = 1000 and 400 / 4 = 100 both overflow a two-character cell. In the three-character
    // totals, 100 fits and 1000 does not.
    EXPECT_EQ(Row(5).substr(Column(22) - 1, 2), "**");
    EXPECT_EQ(Row(5).substr(Column(23) - 1, 2), "**");
    EXPECT_EQ(Row(20).substr(Column(22) - 2, 3), "***");
    EXPECT_EQ(Row(20).substr(Column(23) - 2, 3), "100");
    // Monday's day count of 104 is too wide for two columns and is expected as its last two
    // digits, 04, not as stars.
    EXPECT_EQ(Row(7).substr(76, 2), "04");
}

TEST_F(HourlyGraphTest, NoCallsLeaveEveryCellBlankButShowTheDayCounts) {
    r.stats.day_counts = {};
    Set(setting::UseBoxGraphicChars, "N");
    HourlyGraph(r);
    // With no days at all, every count shows as 0 and every cell stays blank. Without box
    // characters the rule is '|' and the bottom line is '\' followed by '-'.
    EXPECT_EQ(Shown(5), "Sun|" + std::string(72, ' ') + " 0");
    EXPECT_EQ(Shown(20), "Tot|");
    EXPECT_EQ(Shown(22), "   \\" + std::string(71, '-'));
}

TEST_F(HourlyGraphTest, Graph2PrintsTheTableWithoutAKey) {
    SetCommandLine("BATCH GRAPH2 GRAPH1X");
    HourlyGraph(r);
    // The print is 16 lines of CR LF, then 25 rows of 80 characters each with CR LF, then a form
    // feed. No padding goes before the rows here.
    EXPECT_EQ(dos.printed.size(), 16 * 2 + 25 * 82 + 1u);
    EXPECT_EQ(dos.printed.substr(32, 82), Row(1) + "\r\n");
}

}  // namespace
}  // namespace rpt::testing
