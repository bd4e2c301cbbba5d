// The command interpreter: built-ins, redirection, pipes, batch files, programs, the prompt,
// and the typed calls that never read a file name as a command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos_fixture.h"
#include "platform/command.h"

namespace platform {
namespace {

// Each test starts from the fixture's drive C. PROBE is registered here so that every run of it
// appends its command tail to tails. `shell` drives the same machine for the typed calls, which
// take names as data rather than as command lines.
class CommandTest : public testing::DosFixture {
  protected:
    CommandTest() : shell(machine) {
        // The lambda captures this, so every PROBE run, whether from a command line, a batch file
        // or AUTOEXEC, lands in the same tails vector in the order the runs happened.
        dos.register_program("PROBE", 0x20, [this](Machine&) {
            return std::make_unique<FunctionProgram>([this](Process& p) {
                tails.push_back(p.command_tail());
                return 7;
            });
        });
    }

    // Runs one command line in a child COMMAND, as "COMMAND /C line".
    void command(std::string_view line) { dos.run("COMMAND", " /C " + std::string(line)); }

    // The screen's rows without their trailing blanks, one per line.
    std::string screen_text() {
        std::string all;
        // All 25 rows are read, blank ones included, so the text keeps the screen's vertical
        // layout. The expected strings below rely on that, for example the empty line between two
        // prompts.
        for (int r = 0; r < 25; ++r) {
            std::string row = machine.screen().row_text(r);
            // For an all-blank row, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
            // row becomes an empty string followed by its newline.
            all += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
        }
        return all;
    }

    Shell shell;
    std::vector<std::string> tails;
};

TEST_F(CommandTest, EchoAndRemRedirectIntoFiles) {
    // The lower-case name lands on the host as BATCH.FLG. The space before '>' is not part of the
    // echoed text, so the file holds only the stars and CR LF.
    command("ECHO ******** > batch.flg");
    EXPECT_EQ(host_read("c/BATCH.FLG"), "********\r\n");
    command("ECHO second line>>BATCH.FLG");
    EXPECT_EQ(host_read("c/BATCH.FLG"), "********\r\nsecond line\r\n");
    // REM with a redirection still creates its target, so the file exists but is empty.
    command("REM > empty.txt");
    EXPECT_TRUE(std::filesystem::exists(host("c/EMPTY.TXT")));
    EXPECT_EQ(host_read("c/EMPTY.TXT"), "");
    command("ECHO.>blank.txt");
    EXPECT_EQ(host_read("c/BLANK.TXT"), "\r\n");
}

TEST_F(CommandTest, CopyTypeDelRenAndDir) {
    host_write("c/NOTES.DOC", "one\r\ntwo\r\n");
    // The redirection to NUL swallows the copy count. The check below proves it because "copied"
    // never reaches the screen.
    command("copy notes.doc work.wrk > nul");
    EXPECT_EQ(host_read("c/WORK.WRK"), "one\r\ntwo\r\n");
    EXPECT_EQ(screen_text().find("copied"), std::string::npos) << "the count went to NUL";

    command("TYPE WORK.WRK");
    EXPECT_NE(screen_text().find("one"), std::string::npos);

    command("REN WORK.WRK WORK.OLD");
    EXPECT_FALSE(std::filesystem::exists(host("c/WORK.WRK")));
    EXPECT_TRUE(std::filesystem::exists(host("c/WORK.OLD")));
    command("DIR > LISTING.TXT");
    std::string listing = host_read("c/LISTING.TXT");
    // The 10 is the size of NOTES.DOC, "one\r\ntwo\r\n": 3 + 2 + 3 + 2 bytes.
    EXPECT_NE(listing.find("NOTES    DOC        10"), std::string::npos) << listing;
    EXPECT_NE(listing.find("WORK     OLD"), std::string::npos) << listing;
    command("DEL *.OLD");
    EXPECT_FALSE(std::filesystem::exists(host("c/WORK.OLD")));
    // The "File not found" message follows the redirection into RESULT.TXT instead of appearing on
    // the screen.
    command("DEL NOTHING.TXT > RESULT.TXT");
    EXPECT_EQ(host_read("c/RESULT.TXT"), "File not found\r\n");
}

TEST_F(CommandTest, TypeThroughMorePagesAScreenAtATime) {
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    host_write("c/LONG.TXT", text);
    machine.timeline().at(50, [](Machine& m) { m.keyboard().tap("Space"); });
    bool paused = false;
    machine.timeline().at(
        10, [&](Machine& m) { paused = m.screen().row_text(24).starts_with("-- More --"); });
    command("TYPE LONG.TXT|MORE");
    EXPECT_TRUE(paused);
    EXPECT_NE(screen_text().find("line 30"), std::string::npos);
    // The pipe's temporary file is gone.
    for (const auto& entry : std::filesystem::directory_iterator(host("c")))
        EXPECT_EQ(entry.path().extension(), ".TXT") << entry.path();
}

TEST_F(CommandTest, ProgramsAreFoundWithOrWithoutPathAndExtension) {
    // A tail is everything after the program name, leading space included. A bare name with no
    // arguments gives an empty tail, as the third run shows.
    command("PROBE hello world");
    command("C:\\BIN\\PROBE.EXE 02! 3");
    command("probe.com");
    EXPECT_EQ(tails, (std::vector<std::string>{" hello world", " 02! 3", ""}));
    command("NOSUCH > OUT.TXT");
    // An unknown command's message goes to the redirected output, not the screen.
    EXPECT_EQ(host_read("c/OUT.TXT"), "Bad command or file name\r\n");
}

TEST_F(CommandTest, BatchFilesRunQuietlyWithTheirWords) {
    // With echo turned off, the REM line never reaches the screen. %1 and %2 become the batch
    // file's words, so "%1>" yields "done first" with no space before the redirection.
    host_write(
        "c/GO.BAT",
        "@ECHO OFF\r\nREM nothing happens here\r\nPROBE %1 %2\r\nECHO done %1> DONE.TXT\r\n");
    command("GO first second");
    EXPECT_EQ(tails, (std::vector<std::string>{" first second"}));
    EXPECT_EQ(host_read("c/DONE.TXT"), "done first\r\n");
    EXPECT_EQ(screen_text().find("REM"), std::string::npos);
}

TEST_F(CommandTest, BootRunsAutoexecThenShowsThePrompt) {
    std::filesystem::create_directories(host("c/DVAN"));
    host_write("c/AUTOEXEC.BAT",
               "C:\\DVAN\\PROBE 02! 3 10 C \\DVAN\\ DVANRPT.DOC\r\nCD \\DVAN\r\n");
    // At tick 5 the prompt gets "cd", which prints the current directory, and then "exit". The
    // exit ends the /P shell, and the run reports error 0.
    machine.timeline().at(5, [](Machine& m) { m.keyboard().type("cd\rexit\r"); });
    RunResult result = dos.run("COMMAND", " /P");
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(tails, (std::vector<std::string>{" 02! 3 10 C \\DVAN\\ DVANRPT.DOC"}));
    std::string screen = screen_text();
    EXPECT_NE(screen.find("C:\\>CD \\DVAN\n\nC:\\DVAN>cd\nC:\\DVAN\n\nC:\\DVAN>exit\n"),
              std::string::npos)
        << screen;
}

TEST_F(CommandTest, TypedCallsNeverReadNamesAsCommands) {
    EXPECT_EQ(
        shell.echo_to("C:\\DVAN\\DVANTSR 02! 3 10 C \\DVAN\\ DVANRPT.DOC", "c:\\autoexec.bat"), 0);
    EXPECT_EQ(host_read("c/AUTOEXEC.BAT"), "C:\\DVAN\\DVANTSR 02! 3 10 C \\DVAN\\ DVANRPT.DOC\r\n");
    EXPECT_EQ(shell.echo_to("a > b & PROBE", "OUT.TXT"), 0);
    EXPECT_EQ(host_read("c/OUT.TXT"), "a > b & PROBE\r\n");
    EXPECT_TRUE(tails.empty());
    // A name that would redirect or start a program on a command line is only a bad name.
    EXPECT_NE(shell.create_empty("A>PROBE"), 0);
    EXPECT_NE(shell.copy("OUT.TXT", "Y|PROBE"), 0);
    EXPECT_NE(shell.echo_to("text", "NUL & PROBE"), 2);
    EXPECT_TRUE(tails.empty());
    // No file whose name contains a space, '>' or '|' was created by the refused calls.
    for (const auto& entry : std::filesystem::directory_iterator(host("c")))
        EXPECT_EQ(entry.path().filename().string().find_first_of(" >|"), std::string::npos)
            << entry.path();
    // A name that matches a built-in command is just a file name here.
    EXPECT_EQ(shell.create_empty("rem.txt"), 0);
    EXPECT_EQ(host_read("c/REM.TXT"), "");
    EXPECT_EQ(shell.copy("OUT.TXT", "COPY.TXT"), 0);
    EXPECT_EQ(host_read("c/COPY.TXT"), "a > b & PROBE\r\n");
    EXPECT_EQ(shell.copy("MISSING.TXT", "COPY.TXT"), 2);
}

// LIST stands in for the viewer. Its tail shows that view passes the whole file name, preceded by
// a space.
TEST_F(CommandTest, ViewHandsTheWholeNameToTheViewer) {
    dos.register_program("LIST", 0x20, [this](Machine&) {
        return std::make_unique<FunctionProgram>([this](Process& p) {
            tails.push_back(p.command_tail());
            return 0;
        });
    });
    EXPECT_EQ(shell.view("DVANRPT.PRN"), 0);
    EXPECT_EQ(tails, (std::vector<std::string>{" DVANRPT.PRN"}));
}

}  // namespace
}  // namespace platform
