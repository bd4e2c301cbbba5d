// A report run driven by keys, as a user goes through it: the main screen, the selection
// screen with its example, TODAY and the TYPE shorthand, the two questions, the printed
// report, both graphs printed with Ctrl-P, and Esc on the main screen.
#include "rpt/report/report_run.h"

#include "report_fixture.h"

namespace rpt::testing {
namespace {

using SessionTest = ReportTest;

// Each timeline action runs on its own following tick. Each action first records a row as it is
// then, before it presses keys, so the "N" and "Y" seen are the answers shown before each key. The
// typed "d" is stored under the name DATE.
TEST_F(SessionTest, FromTheMainScreenThroughOneRunBackToTheEnd) {
    dos.File("DVANRPT.DEF") = Fixture("paged.def");
    dos.File("DVANRPT.DOC") = Fixture("mixed.doc");
    std::vector<std::string> seen;
    auto& timeline = machine.timeline();
    uint64_t tick = machine.ticks();
    timeline.at(++tick, [](platform::Machine& m) { m.keyboard().tap("Enter"); });
    timeline.at(++tick, [](platform::Machine& m) { m.keyboard().tap("Alt+H"); });
    timeline.at(++tick, [&](platform::Machine& m) {
        seen.push_back(Shown(19));
        m.keyboard().type("d");
        m.keyboard().tap("Enter");
        m.keyboard().type("01/01/92 to today");
        m.keyboard().tap("F10");
    });
    timeline.at(++tick, [&](platform::Machine& m) {
        seen.push_back(Shown(24));
        m.keyboard().type("y");
        m.keyboard().tap("Enter");
    });
    timeline.at(++tick, [&](platform::Machine& m) {
        seen.push_back(Shown(24));
        m.keyboard().tap("Enter");
    });
    timeline.at(++tick, [&](platform::Machine& m) {
        seen.push_back(Shown(1));
        m.keyboard().tap("Ctrl+P");
    });
    timeline.at(++tick, [&](platform::Machine& m) {
        seen.push_back(Shown(1));
        m.keyboard().tap("Ctrl+P");
    });
    timeline.at(++tick, [&](platform::Machine& m) {
        seen.push_back(Shown(23));
        m.keyboard().tap("Esc");
    });

    // Esc on the main screen ends the program with status 0.
    EXPECT_EQ(EndsProgram([&] { ReportRun(d); }), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "\xBAINOUT    \xD7 O                       \xBA only outbound calls",
                        "Print the stop and elapsed time on each line: N",
                        "The ~ is your HideChar. Ignore notes past the ~: Y",
                        "                  Average Phone Time for Each Day of the Week",
                        "        Average Number of Calls During Each Hour for Each Day of the Week",
                        "            Press <Esc> to quit or <Enter> to start or <Ctrl-S>etup.",
                    }));
    EXPECT_EQ(Shown(1), "Thanks for using Dialvane...");
    // TODAY is saved as the machine's date, and the whole selection is saved in upper case.
    const std::string saved_row = "\"DATE\",\"01/01/92 TO 06-15-1992\"\r\n";
    EXPECT_EQ(dos.File("DVANRPT.SEL").substr(0, saved_row.size()), saved_row);
    EXPECT_EQ(shell.calls,
              (std::vector<std::string>{"copy DVANRPT.DOC DVANRPT.WRK", "list DVANRPT.REJ"}));

    // The report, printed line by line, then the two graph screens.
    const std::string& printed = dos.printed;
    const std::string report = dos.File("DVANRPT.PRN");
    EXPECT_EQ(printed.substr(0, report.size()), report);
    // The printed page starts with two printer control bytes, then the two-space margin on each
    // line.
    const std::string page_top = "\x1B\x0F  ACME PHONES\r\n  [DATE=01/01/92 TO 06-15-1992]\r\n";
    EXPECT_EQ(report.substr(0, page_top.size()), page_top);
    EXPECT_NE(report.find("00:15:00 I SCH Helped fix HD\r\n"), std::string::npos);
    // 1:19:10 is 4750 seconds; divided by 8 this is 593.75, which rounds to 594, or 0:09:54.
    EXPECT_NE(report.find("Total phone time: 1:19:10 with 8 calls. Average call 0:09:54"),
              std::string::npos);
    // The two characters skipped are the line end added after the report. Each graph screen is 25
    // rows of 80 characters plus "\r\n", with one more byte per screen.
    const std::string screens = printed.substr(report.size() + 2);
    ASSERT_EQ(screens.size(), 2 * (25 * 82 + 1u));
    EXPECT_EQ(screens.substr(0, 82), std::string(18, ' ') +
                                         "Average Phone Time for Each Day of the Week" +
                                         std::string(19, ' ') + "\r\n");
}

}  // namespace
}  // namespace rpt::testing
