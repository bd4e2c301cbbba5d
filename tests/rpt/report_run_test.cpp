// The report run driver: the run state of StartRun, the statistics of each call and of the
// period, the footer with its half-even average, and printing the report with retries.
#include "rpt/report/report_run.h"

#include "report_fixture.h"
#include "rpt/report/calendar.h"
#include "rpt/report/listing.h"

namespace rpt::testing {
namespace {

class RunTest : public ReportTest {
  protected:
    // The record is expanded and made the current call before it is added to the statistics.
    void Accumulate(std::string_view record) {
        ASSERT_TRUE(SetCall(record)) << record;
        AccumulateCall(r);
    }
    // Slot 0 is unused; slots 1 to 7 are Sunday to Saturday.
    std::array<int32_t, 8> DayCounts() const { return r.stats.day_counts; }
};

// There is no 24-hour wrap, so 360000 gives 100 hours. Hours are taken by floor division: -1
// second becomes hour -1 with a remainder of 3599, shown as 59:59.
TEST_F(RunTest, FormatSecondsGivesHoursWithoutLimit) {
    const struct {
        int64_t seconds;
        std::string_view text;
    } cases[] = {{0, "0:00:00"},      {59, "0:00:59"},       {3725, "1:02:05"},
                 {86399, "23:59:59"}, {360000, "100:00:00"}, {-1, "-1:59:59"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatSeconds(c.seconds), c.text) << c.seconds;
}

// The stale values are set once, and after four StartRun calls every one of them must be cleared.
// Command words match case-blind on their leading letters ("batched", "hidecharacters",
// "noelapsedtime"). The stop and elapsed columns print unless NOELAPSED is given. The earliest
// date starts at 31 December 1999 and the latest at 1 January 1980, so the first call's date
// replaces both.
TEST_F(RunTest, StartRunResetsTheRunAndReadsTheCommandWords) {
    r.run.reject_flag = kTrue;
    r.run.calls_listed = 9;
    r.listing.page_lines = 12;
    r.stats.day_counts[3] = 4;
    d.abort_flag = kTrue;
    const struct {
        std::string_view words;
        bool batch, hide, stop_elapsed;
    } cases[] = {
        {"", false, false, true},
        {"batched hidechar", true, true, true},
        {"BATCH NOELAPSED", true, false, false},
        {"  hidecharacters noelapsedtime", false, true, false},
    };
    for (const auto& c : cases) {
        SetCommandLine(c.words);
        StartRun(r);
        EXPECT_EQ(static_cast<bool>(d.batch_flag), c.batch) << c.words;
        EXPECT_EQ(static_cast<bool>(r.run.hide_flag), c.hide) << c.words;
        EXPECT_EQ(static_cast<bool>(r.run.stop_elapsed_flag), c.stop_elapsed) << c.words;
    }
    EXPECT_FALSE(r.run.reject_flag);
    EXPECT_EQ(r.run.calls_listed, 0);
    EXPECT_EQ(r.listing.page_lines, 0);
    EXPECT_EQ(r.stats.day_counts[3], 0);
    EXPECT_FALSE(d.abort_flag);
    EXPECT_EQ(r.stats.earliest_date, DaySerial({1999, 12, 31}));
    EXPECT_EQ(r.stats.latest_date, DaySerial({1980, 1, 1}));
}

// Monday, slot 2, gets 300 + 10 = 310 seconds. Saturday's call over midnight counts 120 seconds.
// The 09:59:59 call counts in hour 9 because the start hour is used. Hourly counts are indexed by
// hour, then weekday.
TEST_F(RunTest, EachSelectedCallCountsForItsWeekdayStartHourAndDate) {
    StartRun(r);
    Accumulate("03-16-92 09:15:00 09:20:00 00:05:00 I SCH monday");
    ASSERT_TRUE(SetCall("03-16-92 09:59:59 10:00:09 00:00:10 I SCH monday again"));
    AccumulateCall(r);
    Accumulate("03-14-92 23:59:00 00:01:00 00:02:00 O BBA saturday over midnight");
    EXPECT_EQ(r.stats.weekday_seconds[2], 310);
    EXPECT_EQ(r.stats.weekday_seconds[7], 120);
    EXPECT_EQ(r.stats.hourly_counts[9][2], 2);
    EXPECT_EQ(r.stats.hourly_counts[23][7], 1);
    EXPECT_EQ(r.stats.earliest_date, DaySerial({1992, 3, 14}));
    EXPECT_EQ(r.stats.latest_date, DaySerial({1992, 3, 16}));
}

// When the date-row counts are all zero, each weekday is counted over the span from the earliest
// to the latest call date: 14 days from 15 to 28 March gives two of each. Nonzero date-row counts
// are taken as they are. A nonzero mask entry keeps only that weekday, and an all-zero mask keeps
// every weekday.
TEST_F(RunTest, CountWeekdaysUsesTheDateRowOrTheSpanOfTheCallsAndTheWeekdayMask) {
    const std::array<int32_t, 8> none{};
    const struct {
        std::vector<std::string_view> calls;
        std::array<int32_t, 8> counted_by_date_row;
        std::array<int16_t, 8> mask;
        std::array<int32_t, 8> day_counts;
    } cases[] = {
        // Sunday 15 March to Saturday 28 March 1992: two of each weekday.
        {{"03-28-92", "03-15-92", "03-20-92"}, none, {}, {0, 2, 2, 2, 2, 2, 2, 2}},
        {{"03-15-92"}, none, {}, {0, 1, 0, 0, 0, 0, 0, 0}},
        {{}, none, {}, none},  // no call selected
        {{"03-15-92"}, {0, 5, 4, 4, 4, 4, 4, 5}, {}, {0, 5, 4, 4, 4, 4, 4, 5}},
        {{"03-28-92", "03-15-92"}, none, {0, 1, 0, 0, 0, 0, 0, 1}, {0, 2, 0, 0, 0, 0, 0, 2}},
        {{}, {0, 5, 4, 4, 4, 4, 4, 5}, {0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 4, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        StartRun(r);
        for (std::string_view date : c.calls)
            Accumulate(std::string(date) + " 10:00:00 10:01:00 00:01:00 I SCH call");
        // These stand for counts the date row has already given; they are set after the calls so
        // that CountWeekdays finds them.
        r.stats.day_counts = c.counted_by_date_row;
        r.stats.weekday_mask = c.mask;
        CountWeekdays(r);
        EXPECT_EQ(DayCounts(), c.day_counts) << c.calls.size();
    }
}

// The average is rounded half to even: 10/3 gives 3, 11/2 = 5.5 gives 6 and 5/2 = 2.5 gives 2. The
// header is built after the margin is set, so every footer line starts with two spaces, and the
// page ends with a form feed.
TEST_F(RunTest, TheFooterGivesTheTotalAndTheAverageRoundedHalfToEven) {
    const struct {
        int64_t total;
        int32_t calls;
        std::string_view line;
    } cases[] = {
        {10, 3, "Total phone time: 0:00:10 with 3 calls. Average call 0:00:03"},
        {11, 2, "Total phone time: 0:00:11 with 2 calls. Average call 0:00:06"},
        {5, 2, "Total phone time: 0:00:05 with 2 calls. Average call 0:00:02"},
        {360000, 1, "Total phone time: 100:00:00 with 1 calls. Average call 100:00:00"},
    };
    Set(setting::PrinterLeftMargin, "2");
    BuildListingHeader(r);
    for (const auto& c : cases) {
        report_out.clear();
        r.run.total_seconds = c.total;
        r.run.calls_listed = c.calls;
        WriteFooter(r);
        EXPECT_EQ(report_out.text(),
                  "  " + std::string(78, '-') +
                      "\r\n  Report produced by "
                      "Dialvane(TM) Copyright (C) 1991 Quorva. All rights reserved.\r\n  " +
                      std::string(c.line) + "\r\n\f");
    }
    // With no call listed, nothing is written at all.
    report_out.clear();
    r.run.calls_listed = 0;
    WriteFooter(r);
    EXPECT_EQ(report_out.text(), "");
}

// A failed write brings up the dialog, and Enter sends the same line again, so nothing is lost.
// The last piece, a form feed with no line end, goes out with "\r\n" added.
TEST_F(RunTest, PrintingCopiesTheReportLineByLineAndRetriesAFailedLine) {
    dos.File("DVANRPT.PRN") = "\x1BQUORVA\r\nline two\r\n\f";
    dos.printer_failures = 1;
    Press({"Enter"});
    PrintReport(r);
    EXPECT_EQ(dos.printed, "\x1BQUORVA\r\nline two\r\n\f\r\n");
    EXPECT_EQ(boxes,
              (std::vector<std::string>{
                  "            Fix printer problem and press <Enter> or <Esc> to quit. / "}));
    EXPECT_FALSE(d.abort_flag);
}

// Esc drops the failed first line and every line after it, and sets the abort flag.
TEST_F(RunTest, EscInThePrinterDialogLosesTheLineAndAbandonsTheRun) {
    dos.File("DVANRPT.PRN") = "one\r\ntwo\r\nthree\r\n";
    dos.printer_failures = 1;
    Press({"Esc"});
    PrintReport(r);
    EXPECT_EQ(dos.printed, "");
    EXPECT_TRUE(d.abort_flag);
}

// An empty report still sends a line end.
TEST_F(RunTest, AnEmptyReportSendsOneEmptyLine) {
    dos.File("DVANRPT.PRN") = "";
    PrintReport(r);
    EXPECT_EQ(dos.printed, "\r\n");
}

}  // namespace
}  // namespace rpt::testing
