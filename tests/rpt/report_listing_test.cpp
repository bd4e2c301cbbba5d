// The report listing: the column header, listing lines with the blank squeeze and wrapping,
// page headers and page breaks, and the two questions of a run.
#include "rpt/report/listing.h"

#include "report_fixture.h"

namespace rpt::testing {
namespace {

// The fixed titles of date, weekday, start, finish and elapsed, 39 columns wide.
constexpr std::string_view kFixed = "Date---- Day Start--- Finish-- Elapsed-";
// Footer printed after the rule at the end of each page.
constexpr std::string_view kProducedBy =
    "Report produced by Dialvane(TM) Copyright (C) 1991 Quorva. All rights reserved.";

class ListingTest : public ReportTest {
  protected:
    // The summary becomes the second header line of each page.
    ListingTest() { r.selection_summary = "[INOUT=I]"; }

    // WriteElapsed recomputes the elapsed field from start and finish, so a stored 00:00:00 prints
    // as 00:05:30.
    void List(std::string_view record) {
        ASSERT_TRUE(SetCall(record)) << record;
        WriteElapsed(r.call);
        WriteCall(r);
    }
    static std::string Dashes(std::size_t n) { return std::string(n, '-'); }
    static std::string Blanks(std::size_t n) { return std::string(n, ' '); }
    std::string Header() {
        BuildListingHeader(r);
        return r.listing.column_header;
    }
};

TEST_F(ListingTest, ColumnHeaderCarriesTheFieldTitlesAndTheEdgeMark) {
    // 39 fixed columns, 13 for the I, Acc and Notes titles and 27 dashes make 79, and the ~ edge
    // mark sits in column 80.
    const std::string full = std::string(kFixed) + "-I-Acc-Notes>" + Dashes(27) + "~";
    EXPECT_EQ(Header(), full);
    EXPECT_EQ(r.listing.rule_line, Dashes(80));

    r.run.stop_elapsed_flag = kFalse;
    // Without finish and elapsed the start title keeps five letters and the header stops at column
    // 79 with no edge mark.
    EXPECT_EQ(Header(), "Date---- Day Start-I-Acc-Notes>" + Dashes(48));
    r.run.stop_elapsed_flag = kTrue;

    const struct {
        int setting;
        std::string_view value;
        std::string header;
    } cases[] = {
        {setting::PrinterLeftMargin, "10",
         std::string(kFixed) + "-I-Acc-Notes>" + Dashes(17) + "~"},
        {setting::PrinterColumnsWide, "30", "Date---- Day Start--- Finish-~"},
        {setting::PositionOfInout, "0", std::string(kFixed) + "---Acc-Notes>" + Dashes(27) + "~"},
        {setting::PositionOfAccount, "0", std::string(kFixed) + "-I-----Notes>" + Dashes(27) + "~"},
        {setting::LengthOfInout, "2", std::string(kFixed) + "-InAcc-Notes>" + Dashes(27) + "~"},
        {setting::LengthOfInout, "7", std::string(kFixed) + "-InAcc--otes>" + Dashes(27) + "~"},
        {setting::PositionOfNotes, "0", std::string(kFixed) + "-I-Acc" + Dashes(34) + "~"},
        {setting::PositionOfNotes, "78", std::string(kFixed) + "-I-Acc" + Dashes(32) + "No~"},
        {setting::HideCharacter, "", std::string(kFixed) + "-I-Acc-Notes>" + Dashes(27) + "|"},
    };
    // DefaultValues before each case so only that setting differs; e.g. a left margin of 10
    // narrows the header to 70, a notes position of 78 leaves room for just No before the mark,
    // and an empty HideCharacter marks the edge with |.
    for (const auto& c : cases) {
        DefaultValues();
        Set(c.setting, c.value);
        EXPECT_EQ(Header(), c.header) << c.value;
    }
}

TEST_F(ListingTest, TheFirstCallStartsThePageWithInitBytesCompanySummaryAndHeader) {
    r.run.printer_init = "\x1B\x0F";
    BuildListingHeader(r);
    List("03-15-92 10:00:00 10:05:30 00:00:00 I SCH  Called   about the    invoice");
    // Init bytes come first with no line end, then the company line, the summary, the column
    // header and the call.
    EXPECT_EQ(report_out.text(),
              "\x1B\x0FQUORVA\r\n[INOUT=I]\r\n" + r.listing.column_header + "\r\n" +
                  // Blanks before the note column stay; runs in the note become single.
                  "03-15-92 Sun 10:00:00 10:05:30 00:05:30 I SCH  Called about the invoice\r\n");
    // Three header lines plus one call line.
    EXPECT_EQ(r.listing.header_lines, 3);
    EXPECT_EQ(r.listing.page_lines, 4);
    EXPECT_EQ(r.run.calls_listed, 1);
}

TEST_F(ListingTest, AMarginGoesBeforeEveryLine) {
    Set(setting::PrinterLeftMargin, "3");
    BuildListingHeader(r);
    List("03-15-92 10:00:00 10:05:30 00:05:30 I SCH note");
    EXPECT_EQ(report_out.text(),
              "   QUORVA\r\n   [INOUT=I]\r\n   " + r.listing.column_header +
                  "\r\n   03-15-92 Sun 10:00:00 10:05:30 00:05:30 I SCH note\r\n");
}

TEST_F(ListingTest, FiftyOneLineCallsMakeTwoPagesWithTheDefaults) {
    BuildListingHeader(r);
    for (int call = 1; call <= 51; ++call)
        List("03-15-92 10:00:00 10:05:30 00:05:30 I SCH note");
    const std::string line = "03-15-92 Sun 10:00:00 10:05:30 00:05:30 I SCH note\r\n";
    const std::string page_header = "QUORVA\r\n[INOUT=I]\r\n" + r.listing.column_header + "\r\n";
    std::string expected = page_header;
    for (int call = 1; call <= 50; ++call)
        expected += line;
    // With the defaults a page holds 50 calls after its 3 header lines; the 51st opens a new page
    // after the rule, the footer and a form feed.
    expected += Dashes(80) + "\r\n" + std::string(kProducedBy) + "\r\n\f" + page_header + line;
    EXPECT_EQ(report_out.text(), expected);
    EXPECT_EQ(r.run.calls_listed, 51);
}

TEST_F(ListingTest, ASummaryTooLongForALineBecomesOneLinePerTypedRow) {
    // An 81-character summary does not fit, so each TYPE gets its own line: its name padded with
    // dots to 20 characters, then its criteria.
    r.selection_summary = std::string(81, 'x');
    r.selection.type[1] = "DATE";
    r.selection.criteria[1] = "01/01/92 to 12/31/92";
    r.selection.type[4] = "NOTES";  // a TYPE without criteria still gets its line
    r.selection.criteria[5] = "ignored";
    BuildListingHeader(r);
    List("03-15-92 10:00:00 10:05:30 00:05:30 I SCH note");
    EXPECT_EQ(report_out.text().substr(0, 72),
              "QUORVA\r\nDATE................01/01/92 to 12/31/92\r\nNOTES...............\r\n");
    // The company line, two TYPE lines and the column header; the criterion without a TYPE got no
    // line.
    EXPECT_EQ(r.listing.header_lines, 4);
}

TEST_F(ListingTest, ALongLineBreaksAtALateBlankOrBeforeTheLastColumn) {
    BuildListingHeader(r);
    // The fixed part through I SCH is 46 characters, so the note starts at column 47, and
    // continuation rows are indented 46 blanks to start there.
    const std::string note =
        "I SCH " + std::string(30, 'a') + " " + std::string(40, 'b') + " " + std::string(32, 'c');
    List("03-15-92 10:00:00 10:05:30 00:05:30 " + note);
    const std::string indent = Blanks(46);
    // The a's end the first row because the 40 b's after them would pass column 80.
    EXPECT_EQ(report_out.text().substr(report_out.text().find("03-15-92")),
              "03-15-92 Sun 10:00:00 10:05:30 00:05:30 I SCH " + std::string(30, 'a') + "\r\n" +
                  indent + std::string(33, 'b') + "\r\n" + indent + std::string(7, 'b') + " " +
                  std::string(26, 'c') + "\r\n" + indent + std::string(6, 'c') + "\r\n");
    // Three header lines plus the four rows of this call.
    EXPECT_EQ(r.listing.page_lines, 3 + 4);
}

TEST_F(ListingTest, WithoutStopAndElapsedTheStartKeepsHoursAndMinutes) {
    r.run.stop_elapsed_flag = kFalse;
    BuildListingHeader(r);
    // The squeeze starts at column 47 of the shorter line: 21 characters later in the note.
    List("03-15-92 10:00:00 10:05:30 00:05:30 I SCH Called  about  the  invoice  now");
    // Only the run after invoice lies past column 47, so only it becomes one blank.
    EXPECT_EQ(report_out.text().substr(report_out.text().find("03-15-92")),
              "03-15-92 Sun 10:00 I SCH Called  about  the  invoice now\r\n");
}

TEST_F(ListingTest, ExportLinesComeBeforeTheListingLine) {
    UseChannels(true);
    BuildListingHeader(r);
    List("03-15-92 10:00:00 10:05:30 00:05:30 I SCH Called, said \"hi\"");
    // Each field goes to the export channel as its own quoted line, and quotes inside the note are
    // written as they are.
    EXPECT_EQ(export_out.text(),
              "\"03-15-92\"\r\n\"Sun\"\r\n\"10:00:00\"\r\n\"10:05:30\"\r\n\"00:05:30\"\r\n"
              "\"I\"\r\n\"SCH\"\r\n\"Called, said \"hi\"\"\r\n");
}

TEST_F(ListingTest, TheQuestionsTakeTheAnswerOrEscAndAreSkippedInBatchMode) {
    Type("y");
    Press({"Enter"});
    r.run.stop_elapsed_flag = kFalse;
    AskStopElapsed(r);
    // y with Enter sets the flag and marks the question asked, and row 24 is cleared afterwards.
    EXPECT_TRUE(r.run.stop_elapsed_flag);
    EXPECT_TRUE(r.run.stop_elapsed_asked);
    EXPECT_EQ(Shown(24), "");

    Press({"Enter"});  // the answer offered is Y
    AskHideChar(r);
    EXPECT_TRUE(r.run.hide_flag);
    // Two ticks on, the second question is waiting and offers Y; x then Esc answers no and sets
    // the abort flag.
    machine.timeline().at(machine.ticks() + 2, [&](platform::Machine& m) {
        EXPECT_EQ(Shown(24), "The ~ is your HideChar. Ignore notes past the ~: Y");
        m.keyboard().type("x");
        m.keyboard().tap("Esc");
    });
    AskHideChar(r);
    EXPECT_FALSE(r.run.hide_flag);
    EXPECT_TRUE(d.abort_flag);

    SetCommandLine("BATCH");
    d.abort_flag = kFalse;
    r.run.stop_elapsed_flag = kFalse;
    // In batch mode the question is not asked and the flag keeps its value.
    AskStopElapsed(r);
    EXPECT_FALSE(r.run.stop_elapsed_flag);
}

}  // namespace
}  // namespace rpt::testing
