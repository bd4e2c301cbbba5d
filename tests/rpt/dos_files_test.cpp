// Text files over DOS handles, and the run-time errors of failed file and device calls.
#include "rpt/runtime/text_file.h"

#include "rpt_fixture.h"

namespace rpt::testing {
namespace {

using DosFilesTest = RptTest;

// Runs the operation and returns the number of the RunError it throws, or 0 if it returns
// normally. Any other exception passes through to the test.
int ErrorOf(auto operation) {
    try {
        operation();
    } catch (const RunError& error) {
        return error.number();
    }
    return 0;
}

TEST_F(DosFilesTest, LinesEndAtCrLfCrOrLfAndTheFileEndsAtCtrlZ) {
    // The lone CR ends "three" and the CR LF after it ends an empty line. The 0x1A byte ends the
    // file, so "last" is read without a line end and the text after the mark is never seen.
    dos.File("IN.TXT") = "one\r\ntwo\nthree\r\r\nlast\x1Ajunk after the mark\r\n";
    InputFile file(rt.files, "in.txt");
    std::vector<std::string> lines;
    while (!file.AtEnd())
        lines.push_back(file.ReadLine());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
    // Reading past the end gives an empty line rather than failing.
    EXPECT_EQ(file.ReadLine(), "");
}

TEST_F(DosFilesTest, LinesLongerThanOneTransferBlockAndSplitCrLfSurviveBlockReads) {
    const std::string long_line(data::TransferBytes + 100, 'x');
    // The CR of the second line is the last byte of the first block.
    const std::string second(data::TransferBytes - long_line.size() % data::TransferBytes, 'y');
    dos.File("BIG.TXT") = long_line + "\r\n" + second + "\r\nend";
    InputFile file(rt.files, "BIG.TXT");
    // The first line is longer than one transfer block, so it must be joined across block reads.
    EXPECT_EQ(file.ReadLine(), long_line);
    EXPECT_EQ(file.ReadLine(), second);
    EXPECT_EQ(file.ReadLine(), "end");
    EXPECT_TRUE(file.AtEnd());
}

TEST_F(DosFilesTest, OutputEndsLinesWithCrLfAndReachesTheDiskWhenClosed) {
    OutputFile file(rt.files, "OUT.TXT");
    file.WriteLine("a");
    file.Write("b");
    // Output is held until Close. WriteLine adds CR LF and Write adds nothing.
    EXPECT_EQ(dos.File("OUT.TXT"), "");
    file.Close();
    EXPECT_EQ(dos.File("OUT.TXT"), "a\r\nb");
}

TEST_F(DosFilesTest, FailedCallsBecomeTheirRunTimeErrors) {
    dos.File("LOCKED.TXT") = "x";
    dos.read_only = {"LOCKED.TXT"};
    EXPECT_EQ(ErrorOf([&] { InputFile f(rt.files, "MISSING.TXT"); }), run_error::FileNotFound);
    EXPECT_EQ(ErrorOf([&] { OutputFile f(rt.files, "LOCKED.TXT"); }), run_error::PermissionDenied);
    EXPECT_EQ(ErrorOf([&] { OutputFile f(rt.files, std::string(200, 'N')); }),
              run_error::BadFileName);
    // With 3 bytes of space, the 17 bytes of "more than three" plus CR LF cannot fit. Writing and
    // closing share one call, so DiskFull is caught wherever it is raised.
    dos.disk_space = 3;
    EXPECT_EQ(ErrorOf([&] {
                  OutputFile f(rt.files, "FULL.TXT");
                  f.WriteLine("more than three");
                  f.Close();
              }),
              run_error::DiskFull);
}

TEST_F(DosFilesTest, DeviceFailuresAnsweredFailByTheCriticalErrorHandlerNameTheirCause) {
    const struct {
        uint8_t critical_code;
        int number;
    } cases[] = {{0x02, run_error::DeviceTimeout},
                 {0x09, run_error::OutOfPaper},
                 {0x0A, run_error::DeviceFault},
                 {0x0C, run_error::DeviceIoError}};
    for (const auto& c : cases) {
        dos.printer_fault = c.critical_code;
        // One failure per pass, with critical_code as the cause. ErrorNumber turns the failed
        // Write's error into its run-time error number.
        dos.printer_failures = 1;
        const auto opened = rt.files.Create("PRN");
        ASSERT_TRUE(opened.ok());
        const auto written = rt.files.Write(opened.value, "line");
        EXPECT_EQ(rt.files.ErrorNumber(written.error), c.number);
        rt.files.Close(opened.value);
    }
    // None of the failed writes reached the printer.
    EXPECT_EQ(dos.printed, "");
}

TEST_F(DosFilesTest, ExistsRenameAndDeleteWorkOnNamesCaseBlind) {
    dos.File("A.TXT") = "x";
    EXPECT_TRUE(rt.files.Exists("a.txt"));
    EXPECT_FALSE(rt.files.Exists("b.txt"));
    EXPECT_TRUE(rt.files.Rename("a.txt", "B.TXT").ok());
    EXPECT_TRUE(rt.files.Exists("b.txt"));
    EXPECT_TRUE(rt.files.Delete("b.txt").ok());
    // A second Delete of the same name fails with FileNotFound.
    EXPECT_EQ(rt.files.ErrorNumber(rt.files.Delete("b.txt").error), run_error::FileNotFound);
}

TEST_F(DosFilesTest, EndingTheProgramClosesEveryFileAndPassesItsStatus) {
    OutputFile out(rt.files, "OPEN.TXT");
    out.Write("kept");
    EXPECT_EQ(EndsProgram([&] { rt.EndProgram(3); }), 3);
    EXPECT_EQ(dos.exit_status, 3);
    // 5 is the first handle DOS gives after its five standard ones, the handle OPEN.TXT was given,
    // and EndProgram has closed it.
    EXPECT_FALSE(rt.files.IsOpen(5));
}

}  // namespace
}  // namespace rpt::testing
