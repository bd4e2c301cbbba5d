// The weekday graph row by row, its bars and rounding, the summary cut, and printing the
// screen in batch mode, on Ctrl-P and through a failing printer.
#include "rpt/report/weekday_graph.h"

#include "report_fixture.h"
#include "rpt/report/graph_common.h"

namespace rpt::testing {
namespace {

class WeekdayGraphTest : public ReportTest {
  protected:
    WeekdayGraphTest() {
        SetCommandLine("BATCH");
        // Index 0 is unused, and Sunday to Saturday at 1 to 7 each count 2 days.
        r.stats.day_counts = {0, 2, 2, 2, 2, 2, 2, 2};
        r.selection_summary = "[INOUT=I]";
    }
    // A run of bar cells, by default of character 0xB0.
    static std::string Bar(std::size_t cells, char c = '\xB0') { return std::string(cells, c); }
};

TEST_F(WeekdayGraphTest, BarTextScalesToTheWidthAndRoundHalfAwayRoundsAwayFromZero) {
    const struct {
        double value, max;
        std::string bar;
    } cases[] = {
        {300, 300, std::string(62, '*')},
        {75, 300, std::string(16, '*') + std::string(46, ' ')},  // 15.5 rounds to the even 16
        {0, 300, std::string(62, ' ')},
        {0, 0, ""},
        {5, 0.001, ""},  // a scale under 0.0001 draws nothing
        {400, 300, std::string(57, '*') + ">>>>>"},
    };
    // BarText scales value / max to the width and rounds half away: 75/300 of 62 is 15.5, giving
    // 16 stars. A value above max fills the width with 57 stars and five '>' marks. A max of 0, or
    // a scale under 0.0001, gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(BarText(c.value, c.max, 62, '*'), c.bar) << c.value;
    const struct {
        double x;
        int32_t rounded;
    } rounding[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {0.5, 1}, {0, 0}, {74.5, 75}, {-0.2, 0}};
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3, while -0.2 comes out as 0.
    for (const auto& c : rounding)
        EXPECT_EQ(RoundHalfAway(c.x), c.rounded) << c.x;
}

TEST_F(WeekdayGraphTest, EachWeekdayIsABarTwoRowsThickWithItsAverageAndDayCount) {
    r.stats.weekday_seconds[2] = 600;  // Monday: 300 s a day, the longest
    r.stats.weekday_seconds[4] = 150;  // Wednesday: 75 s, 15.5 cells
    // Saturday's 104 days shows as its last two digits, 04.
    r.stats.day_counts[7] = 104;
    WeekdayGraph(r);

    std::vector<std::string> expected(25);
    expected[0] = RowText().At(19, "Average Phone Time for Each Day of the Week");
    for (int row = 2; row <= 22; ++row)
        expected[row - 1] = RowText().At(15, "\xB3");
    const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const std::string values[] = {" 0:00:00", " 0:05:00", " 0:00:00", " 0:01:15",
                                  " 0:00:00", " 0:00:00", " 0:00:00"};
    const std::string bars[] = {"", Bar(62), "", Bar(16), "", "", ""};
    for (int day = 0; day < 7; ++day) {
        // Day d takes row 3+3d and the row below it, so bars are two rows thick with a blank row
        // between them. The value goes at column 1, the name and count at 10, the axis at 15 and
        // the bar from 16.
        const int row = 3 + 3 * day;
        const std::string count = day == 6 ? "04" : " 2";
        expected[row - 1] =
            RowText().At(1, values[day]).At(10, names[day] + count + "\xB3" + bars[day]);
        expected[row] = RowText().At(15, "\xB3" + bars[day]);
    }
    expected[22] = RowText().At(15, "\xD4" + std::string(65, '\xCD'));
    // The scale runs from 00:00 at column 16, through half the longest average (0:02:30), to the
    // longest (0:05:00) at column 74.
    expected[23] = RowText()
                       .At(16, "00:00 -------------------> 0:02:30 -------------------> ")
                       .At(74, "0:05:00");
    expected[24] = RowText().At(37, "[INOUT=I]");
    EXPECT_EQ(Screen(), expected);
    EXPECT_EQ(dos.printed, "");  // no GRAPH1: drawn and left at once
}

TEST_F(WeekdayGraphTest, NoCallsGiveEmptyBarsAndZeroTimesInPlainAscii) {
    Set(setting::UseBoxGraphicChars, "N");
    r.stats.weekday_seconds[3] = 500;  // calls on a weekday that counts no days
    r.stats.day_counts[3] = 0;
    WeekdayGraph(r);
    // Tuesday has 500 seconds but no days, so it shows 0:00:00 and a count of 0. With every
    // average zero, all bars are empty and the scale reads 0:00:00 throughout.
    EXPECT_EQ(Shown(3), " 0:00:00 Sun 2|");
    EXPECT_EQ(Shown(9), " 0:00:00 Tue 0|");
    EXPECT_EQ(Shown(23), std::string(14, ' ') + "\\" + std::string(65, '-'));
    EXPECT_EQ(Shown(24), std::string(15, ' ') +
                             "00:00 -------------------> 0:00:00 -------------------> " +
                             std::string(2, ' ') + "0:00:00");
}

TEST_F(WeekdayGraphTest, ASummaryLongerThanTheScreenIsCutForBothGraphs) {
    r.selection_summary = std::string(81, 's');
    WeekdayGraph(r);
    // A summary over 80 characters is cut to 73 plus "...etc.", 80 in all, and written back into
    // r, so a later graph gets the cut text. A summary of exactly 80 is kept whole.
    EXPECT_EQ(r.selection_summary, std::string(73, 's') + "...etc.");
    EXPECT_EQ(Shown(25), std::string(73, 's') + "...etc.");
    r.selection_summary = std::string(80, 's');
    WeekdayGraph(r);
    EXPECT_EQ(r.selection_summary, std::string(80, 's'));
}

TEST_F(WeekdayGraphTest, Graph1PrintsTheScreenCentredOnThePage) {
    SetCommandLine("BATCH GRAPH1");
    Set(setting::PrinterColumnsWide, "132");
    WeekdayGraph(r);
    // On a 132-column printer, each line is padded with (132 - 80) / 2 = 26 blanks to centre the
    // 80-column screen. The 16 lines above the screen get the same padding, and a form feed ends
    // the page.
    const std::string pad(26, ' ');
    std::string expected;
    for (int line = 0; line < 16; ++line)
        expected += pad + "\r\n";
    for (int row = 1; row <= 25; ++row)
        expected += pad + Row(row) + "\r\n";
    expected += "\f";
    EXPECT_EQ(dos.printed, expected);
}

TEST_F(WeekdayGraphTest, InteractivelyEnterEndsTheGraphAndCtrlPPrintsIt) {
    SetCommandLine("");
    Press({"Enter"});
    WeekdayGraph(r);
    // Without BATCH, the graph shows its keys on rows 23 and 24 in attribute 14 on 1 and then
    // waits. Enter leaves without printing.
    EXPECT_EQ(Shown(23).substr(0, 15), "<Enter> or    \xD4");
    EXPECT_EQ(Shown(24).substr(0, 12), "<Ctrl-P>rint");
    EXPECT_EQ(Attr(23, 1), Attribute(14, 1));
    EXPECT_EQ(dos.printed, "");

    Press({"Ctrl+P"});
    // Only Ctrl+P is queued, so Ctrl-P both prints and ends the graph, and row 23 no longer shows
    // the prompt.
    WeekdayGraph(r);
    EXPECT_EQ(Shown(23).substr(0, 15), std::string(14, ' ') + "\xD4");
    EXPECT_EQ(dos.printed.size(), 16 * 2 + 25 * 82 + 1u);
}

TEST_F(WeekdayGraphTest, APrinterThatFailsOffersRetryOrQuit) {
    SetCommandLine("BATCH GRAPH1");
    // One printer failure raises a "Device timeout" box. The queued Enter retries, and the whole
    // page is then printed.
    dos.printer_failures = 1;
    Press({"Enter"});
    WeekdayGraph(r);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, 15), "Device timeout ");
    EXPECT_NE(boxes[0].find(" / Fix problem or <Esc> to quit. <Press Enter>"), std::string::npos);
    EXPECT_EQ(dos.printed.size(), 16 * 2 + 25 * 82 + 1u);

    dos.printed.clear();
    dos.printer_failures = 1;
    // Esc in the box gives up printing, so nothing is printed.
    Press({"Esc"});
    WeekdayGraph(r);
    EXPECT_EQ(dos.printed, "");
}

}  // namespace
}  // namespace rpt::testing
