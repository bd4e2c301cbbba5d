// Whole batch invocations over hand-written note, settings and selection files: the report,
// reject, export and selection files and what reached the printer, byte for byte.
#include "rpt/report/listing.h"
#include "rpt/report/report_run.h"

#include "report_fixture.h"

namespace rpt::testing {
namespace {

// Every test starts with the paged settings file in the simulated DOS; each test supplies its own
// notes and selection.
class BatchRunTest : public ReportTest {
  protected:
    BatchRunTest() { dos.File("DVANRPT.DEF") = Fixture("paged.def"); }

    // One batch invocation: a report run, then the main screen ends the program.
    void Run(std::string_view words, std::string notes, std::string selection) {
        dos.File("DVANRPT.DOC") = std::move(notes);
        dos.File("DVANRPT.SEL") = std::move(selection);
        SetCommandLine(words);
        // EndsProgram gives the exit status the code under test ended with; 0 is the normal end of
        // a batch run.
        EXPECT_EQ(EndsProgram([&] { ReportRun(d); }), 0);
        // The flag file is created by the first shell call in Calls and must be gone by the time
        // the program ends.
        EXPECT_FALSE(dos.Has("BATCH.FLG"));
    }
    // Every batch invocation that gets past its start makes the same two shell calls, creating
    // batch.flg and copying the note file to the work file; after_copy holds any calls expected
    // after those two.
    std::vector<std::string> Calls(std::initializer_list<std::string> after_copy) {
        std::vector<std::string> calls = {"echo ******** > batch.flg",
                                          "copy DVANRPT.DOC DVANRPT.WRK"};
        calls.insert(calls.end(), after_copy);
        return calls;
    }
};

TEST_F(BatchRunTest, NoReportListsExportsAndRejectsAMixedNoteFile) {
    Run("batch noreport hidechar", Fixture("mixed.doc"), Fixture("mixed.sel"));
    EXPECT_EQ(dos.File("DVANRPT.PRN"), Fixture("mixed.prn"));
    EXPECT_EQ(dos.File("DVANRPT.REJ"), Fixture("mixed.rej"));
    EXPECT_EQ(dos.File("DVANRPT.EXP"), Fixture("mixed.exp"));
    EXPECT_EQ(dos.File("DVANRPT.SEL"), Fixture("mixed_saved.sel"));
    // The rejects stay on disk: no one is there to look at them.
    EXPECT_EQ(shell.calls, Calls({}));
    EXPECT_EQ(dos.printed, "");
}

// NOELAPSED cuts the Start column to hours and minutes, and a long note wraps onto continuation
// lines indented 27 spaces.
TEST_F(BatchRunTest, NoElapsedListsTheStartAsHoursAndMinutesOnly) {
    Run("BATCH NOREPORT NOELAPSED", Fixture("mixed.doc"), Fixture("mixed.sel"));
    const std::string report = dos.File("DVANRPT.PRN");
    const std::string indent(27, ' ');
    for (const std::string& line : {
             "  Date---- Day Start-I-Acc-Notes>" + std::string(46, '-') + "\r\n",
             std::string("  03-02-92 Mon 09:15 I SCH Called about the invoice\r\n"),
             // The squeeze starts 21 characters further into the note.
             std::string("  03-02-92 Mon 10:00 O BBA Ordered   more    paper\r\n"),
             "  03-06-92 Fri 16:00 I SCH Discussed the quarterly budget figures with the\r\n" +
                 indent + "accounting department and agreed to call back\r\n" + indent +
                 "next week\r\n",
         })
        EXPECT_NE(report.find(line), std::string::npos) << line;
}

// Without BATCH, answering y and then Enter to the questions is what sets stop_elapsed_flag.
TEST_F(BatchRunTest, WithoutBatchTheQuestionsDecideWhatTheWordsWouldHave) {
    SetCommandLine("NOELAPSED GRAPH1");
    StartRun(r);
    Type("y");
    Press({"Enter"});
    AskStopElapsed(r);
    EXPECT_TRUE(r.run.stop_elapsed_flag);
}

// An empty note file still produces an empty report and an empty export, but no reject file, and
// LIST still adds its call after the copy.
TEST_F(BatchRunTest, AnEmptyNoteFileGivesAnEmptyReportAndNoRejectFile) {
    Run("BATCH LIST", "", Fixture("mixed.sel"));
    EXPECT_EQ(dos.File("DVANRPT.PRN"), "");
    EXPECT_EQ(dos.File("DVANRPT.EXP"), "");
    EXPECT_FALSE(dos.Has("DVANRPT.REJ"));
    EXPECT_EQ(shell.calls, Calls({"list DVANRPT.PRN"}));
}

// With notes made only of short lines, only the last one is examined and rejected under DATE, the
// report stays empty, and nothing "Selected" appears on row 25.
TEST_F(BatchRunTest, AFileOfShortLinesHasOnlyItsLastLineExamined) {
    Run("BATCH TYPE LIST", "one\r\nthe second line\r\nthe last line\r\n", Fixture("mixed.sel"));
    EXPECT_EQ(dos.File("DVANRPT.PRN"), "");
    EXPECT_EQ(dos.File("DVANRPT.REJ"), "DATE:>the last line<\r\n");
    // LIST is looked for before TYPE.
    EXPECT_EQ(shell.calls, Calls({"list DVANRPT.PRN"}));
    EXPECT_EQ(Shown(25).find("Selected"), std::string::npos);
}

// TYPE alone pages the report through the type command.
TEST_F(BatchRunTest, TypePagesTheReport) {
    Run("BATCH TYPE", "", Fixture("mixed.sel"));
    EXPECT_EQ(shell.calls, Calls({"type DVANRPT.PRN"}));
}

// The one printer failure opens a dialog that the queued Enter answers; the retry then prints the
// report and the hourly graph, and the selection file is saved.
TEST_F(BatchRunTest, APrinterThatFailsOnceIsRetriedAndTheHourlyGraphPrinted) {
    dos.printer_failures = 1;
    PressLater({"Enter"});
    Run("BATCH GRAPH2", Fixture("mixed.doc"), Fixture("printed.sel"));
    EXPECT_EQ(dos.File("DVANRPT.PRN"), Fixture("printed.prn"));
    EXPECT_EQ(dos.File("DVANRPT.SEL"), Fixture("printed_saved.sel"));
    EXPECT_EQ(dos.printed, Fixture("printed_printer.out"));
    EXPECT_EQ(shell.calls, Calls({}));
}

// 02/30/92 is not a real date: five message boxes appear, each dismissed by one queued Enter, and
// the run is abandoned with an empty report and an empty reject file.
TEST_F(BatchRunTest, AnInvalidCriterionWaitsForItsKeysAndAbandonsTheRun) {
    PressLater({"Enter", "Enter", "Enter", "Enter", "Enter"});
    Run("BATCH NOREPORT", Fixture("mixed.doc"), "\"DATE\",\"02/30/92\"\r\n");
    EXPECT_EQ(dos.File("DVANRPT.PRN"), "");
    EXPECT_EQ(dos.File("DVANRPT.REJ"), "");  // left as far as it got
    EXPECT_EQ(boxes.size(), 5u);
    EXPECT_EQ(shell.calls, Calls({}));
}

// A batch.flg already on disk ends the invocation at once with status 0; the flag is deleted and
// no shell calls are made.
TEST_F(BatchRunTest, ALeftoverFlagFileEndsTheInvocationAtOnce) {
    dos.File("BATCH.FLG") = "********\r\n";
    SetCommandLine("BATCH");
    EXPECT_EQ(EndsProgram([&] { ReportRun(d); }), 0);
    EXPECT_FALSE(dos.Has("BATCH.FLG"));
    EXPECT_TRUE(shell.calls.empty());
}

// With no DVANRPT.DOC, a single box names the missing file and warns that the program will end;
// after Enter the exit status is Stopped.
TEST_F(BatchRunTest, AMissingNoteFileEndsTheProgramAfterItsMessage) {
    SetCommandLine("BATCH");
    PressLater({"Enter"});
    EXPECT_EQ(EndsProgram([&] { ReportRun(d); }), exit_status::Stopped);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, 31), "File:DVANRPT.DOC doesn't exist.");
    EXPECT_NE(boxes[0].find(" / The program will now end <Press Enter>"), std::string::npos);
}

}  // namespace
}  // namespace rpt::testing
