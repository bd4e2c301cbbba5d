// The read loop over the work file: which lines are examined and counted, the reject file,
// the hide cut, the progress row, and the keys that can stop it.
#include "report_fixture.h"
#include "rpt/report/listing.h"
#include "rpt/report/report_run.h"

namespace rpt::testing {
namespace {

// A well-formed call record, selected when no criteria are set.
constexpr std::string_view kCall =
    "03-15-92 10:00:00 10:05:30 00:05:30 I SCH Called about the invoice";

class ReadTest : public ReportTest {
  protected:
    // The hide question is marked answered so the loop does not stop to ask it.
    ReadTest() {
        StartRun(r);
        r.run.hide_asked = kTrue;  // as if answered N
        r.run.hide_flag = kFalse;
        BuildListingHeader(r);
    }
    bool Read(std::string work) {
        // The work text becomes DVANRPT.WRK, the file ReadWorkFile reads.
        dos.File("DVANRPT.WRK") = std::move(work);
        return ReadWorkFile(r);
    }
    std::string Rejects() { return dos.File("DVANRPT.REJ"); }
};

TEST_F(ReadTest, ShortLinesAreSkippedUnlessTheyAreTheLast) {
    const struct {
        std::string work;
        int32_t lines_read, selected;
        std::string rejects;
    } cases[] = {
        {"short\r\n" + std::string(kCall) +
             "\r\nshort two\r\n03-15-92 10:00:00 10:05:30 00:05:30 I",
         2, 2, ""},
        {"abc\r\ndef\r\nlast short line\r\n", 1, 0, "DATE:>last short line<\r\n"},
        {std::string(kCall) + "\r\n\r\n", 2, 1, ""},  // the empty last line is counted only
        {std::string(kCall) + "\r\n   \r\n", 2, 1, ""},
        {"", 0, 0, ""},
        // A note of 4 characters makes a 40-character line; one of 5 is read.
        {"03-15-92 10:00:00 10:05:30 00:05:30 abcd\r\n03-15-92 10:00:00 10:05:30 00:05:30 abcde\r\n"
         "x\r\n",
         2, 1, "DATE:>x<\r\n"},
    };
    for (const auto& c : cases) {
        StartRun(r);
        r.run.hide_asked = kTrue;
        EXPECT_TRUE(Read(c.work));
        EXPECT_EQ(r.run.lines_read, c.lines_read) << c.work;
        EXPECT_EQ(r.run.calls_selected, c.selected) << c.work;
        EXPECT_EQ(Rejects(), c.rejects) << c.work;
        // reject_flag is set exactly when some line went to the reject file.
        EXPECT_EQ(static_cast<bool>(r.run.reject_flag), !c.rejects.empty()) << c.work;
    }
}

// DATE: marks a line whose date fails; LINE: marks one whose date passed, shown with its weekday
// inserted, but whose times fail.
TEST_F(ReadTest, LinesThatAreNotCallRecordsGoToTheRejectFile) {
    const struct {
        std::string_view line, reject;
    } cases[] = {
        {" 03-15-92 10:00:00 10:05:30 00:05:30 I SCH leading blank",
         "DATE:> 03-15-92 10:00:00 10:05:30 00:05:30 I SCH leading blank<"},
        {"02-30-92 10:00:00 10:05:30 00:05:30 I SCH no such day",
         "DATE:>02-30-92 10:00:00 10:05:30 00:05:30 I SCH no such day<"},
        {"03.15.92 10:00:00 10:05:30 00:05:30 I SCH points in the date",
         "DATE:>03.15.92 10:00:00 10:05:30 00:05:30 I SCH points in the date<"},
        {"03-15-92 30:00:00 10:05:30 00:05:30 I SCH hour thirty",
         "LINE:>03-15-92 Sun 30:00:00 10:05:30 00:05:30 I SCH hour thirty<"},
        {"03-15-92 29:00:00 29:05:30 00:05:30 I SCH hour twenty-nine",
         "LINE:>03-15-92 Sun 29:00:00 29:05:30 00:05:30 I SCH hour twenty-nine<"},
        {"03-15-92 10:00:00 10:05:30 00:65:30 I SCH stored elapsed",
         "LINE:>03-15-92 Sun 10:00:00 10:05:30 00:65:30 I SCH stored elapsed<"},
    };
    for (const auto& c : cases) {
        StartRun(r);
        r.run.hide_asked = kTrue;
        EXPECT_TRUE(Read(std::string(c.line) + "\r\n"));
        EXPECT_EQ(Rejects(), std::string(c.reject) + "\r\n");
        EXPECT_EQ(r.run.lines_read, 1);
        EXPECT_EQ(r.run.calls_selected, 0);
    }
}

TEST_F(ReadTest, TheHideCharacterCutsTheWholeLineBeforeItIsTested) {
    r.run.hide_flag = kTrue;
    // The cut at ~ comes first: the note keeps Helped fix HD, and a ~ inside the times leaves a
    // line cut at 10:05 that is rejected.
    EXPECT_TRUE(
        Read("03-15-92 10:00:00 10:05:30 00:05:30 I SCH Helped fix HD~for the fifth time\r\n"
             "03-15-92 10:00:00 10:05~30 00:05:30 I SCH cut in the times\r\n"
             "03-15-92 11:00:00 11:01:00 00:01:00 I SCH no hide character here\r\n"));
    EXPECT_EQ(r.run.calls_selected, 2);
    EXPECT_EQ(Rejects(), "LINE:>03-15-92 Sun 10:00:00 10:05<\r\n");
    const std::string report = dos.File("DVANRPT.PRN");
    EXPECT_NE(report.find("I SCH Helped fix HD\r\n"), std::string::npos);
}

TEST_F(ReadTest, TheProgressRowCountsSelectedAndReadLines) {
    r.selection.type[1] = "INOUT";
    r.selection.criteria[1] = "O";
    // Only the outbound call meets INOUT=O; the long third line is counted as read though it is no
    // call.
    EXPECT_TRUE(Read(std::string(kCall) + "\r\n" +
                     "03-16-92 10:00:00 10:05:30 00:05:30 O SCH outbound call\r\n" +
                     "nothing like a call record at all, but long\r\n"));
    EXPECT_EQ(Shown(24), "Selected 1 of 3 phone notes.");
}

TEST_F(ReadTest, TheReportGetsTheSelectedCallsAndTheFooter) {
    // The second call crosses midnight: 23:59:30 to 00:00:15 is 45 seconds though 00:00:00 is
    // stored, so the total is 330 + 45 = 375 seconds, 0:06:15, and the average of 187.5 shows as
    // 0:03:08.
    EXPECT_TRUE(Read(std::string(kCall) +
                     "\r\n03-16-92 23:59:30 00:00:15 00:00:00 O BBA past midnight\r\n"));
    // With no summary the second line is empty, and the footer adds the totals and ends with a
    // form feed.
    EXPECT_EQ(dos.File("DVANRPT.PRN"),
              "QUORVA\r\n\r\n" + r.listing.column_header + "\r\n" +
                  "03-15-92 Sun 10:00:00 10:05:30 00:05:30 I SCH Called about the invoice\r\n"
                  "03-16-92 Mon 23:59:30 00:00:15 00:00:45 O BBA past midnight\r\n" +
                  std::string(80, '-') +
                  "\r\nReport produced by Dialvane(TM) Copyright (C) 1991 Quorva. All rights "
                  "reserved.\r\n"
                  "Total phone time: 0:06:15 with 2 calls. Average call 0:03:08\r\n\f");
    EXPECT_EQ(r.run.total_seconds, 375);
    EXPECT_FALSE(dos.Has("DVANRPT.EXP"));
}

TEST_F(ReadTest, EscWhileReadingAbandonsTheRunAndOtherKeysAreDropped) {
    // A key typed ahead that is not Esc is read and dropped, so none is left afterwards.
    Type("x");
    EXPECT_TRUE(Read(std::string(kCall) + "\r\n" + std::string(kCall) + "\r\n"));
    EXPECT_EQ(r.run.calls_selected, 2);
    EXPECT_EQ(rt.keys.PollKey(), 0);

    StartRun(r);
    Press({"Esc"});
    // Esc abandons the run: false is returned and the abort flag is set.
    EXPECT_FALSE(Read(std::string(kCall) + "\r\n"));
    EXPECT_TRUE(d.abort_flag);
    EXPECT_EQ(dos.File("DVANRPT.PRN"), "");  // left behind as far as it got
}

TEST_F(ReadTest, AnInvalidCriterionMetOnTheLastLineAbandonsTheRunToo) {
    r.selection.type[1] = "DATE";
    r.selection.criteria[1] = "13/01/92";
    // PressLater is used because the boxes appear only after the loop has polled keys; each box
    // raised by the bad criterion takes one Enter, five in all.
    PressLater({"Enter", "Enter", "Enter", "Enter", "Enter"});
    EXPECT_FALSE(Read(std::string(kCall) + "\r\n"));
    EXPECT_EQ(boxes.size(), 5u);
    // The run ends before the footer, so no total line is written.
    EXPECT_EQ(dos.File("DVANRPT.PRN").find("Total phone time"), std::string::npos);
}

}  // namespace
}  // namespace rpt::testing
