// The DVANTSR loader line and its place in C:\AUTOEXEC.BAT.
#include "rpt/setup/loader_line.h"

#include "rpt/setup/settings_file.h"
#include "rpt_fixture.h"

namespace rpt::testing {
namespace {

// The loader line built from the default settings. kNewLine differs only in the number after
// "02!", 10 instead of 3.
constexpr const char* kDefaultLine = "C:\\DVAN\\DVANTSR 02! 3 10 C \\DVAN\\ DVANRPT.DOC";
constexpr const char* kNewLine = "C:\\DVAN\\DVANTSR 02! 10 10 C \\DVAN\\ DVANRPT.DOC";

class LoaderLineTest : public RptTest {
  protected:
    LoaderLineTest() { DefaultValues(); }

    std::string BootFile() { return dos.File("C:\\AUTOEXEC.BAT"); }
    // Installs kNewLine, answering the message box.
    void Install(bool first_install = false) {
        Press({"Enter"});
        InstallLoaderLine(d, kNewLine, first_install);
    }
};

TEST_F(LoaderLineTest, BuiltFromTheSixSettings) {
    EXPECT_EQ(BuildLoaderLine(d), kDefaultLine);
    d.settings[setting::MinSecondsToLog].value = 10;
    d.settings[setting::HardDriveUsed].text = "D";
    d.settings[setting::FileNotes].text = "CALLS.DOC";
    // The drive letter appears both before the program path and as its own argument. A positive
    // number keeps a blank where its sign would go, so 3 is written as " 3".
    EXPECT_EQ(BuildLoaderLine(d), "D:\\DVAN\\DVANTSR 02! 10 10 D \\DVAN\\ CALLS.DOC");
    d.settings[setting::MinSecondsToLog].value = -5;  // a negative number brings its own sign
    EXPECT_EQ(BuildLoaderLine(d), "D:\\DVAN\\DVANTSR 02!-5 10 D \\DVAN\\ CALLS.DOC");
}

TEST_F(LoaderLineTest, RewritesTheBootFile) {
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"an old loader line is commented out and followed by the new one",
         "PATH C:\\DOS\r\nPROMPT $P$G\r\nC:\\DVAN\\DVANTSR 02! 5 10 C \\DVAN\\ DVANRPT.DOC\r\n",
         "PATH C:\\DOS\r\nPROMPT $P$G\r\nREM C:\\DVAN\\DVANTSR 02! 5 10 C \\DVAN\\ "
         "DVANRPT.DOC\r\n" +
             std::string(kNewLine) + "\r\n"},
        {"lower-case and indented loader lines are recognised and kept as they were",
         "  c:\\dvan\\dvantsr 02! 5 10 c \\dvan\\ dvanrpt.doc  \r\necho done\r\n",
         "REM   c:\\dvan\\dvantsr 02! 5 10 c \\dvan\\ dvanrpt.doc  \r\n" + std::string(kNewLine) +
             "\r\necho done\r\n"},
        {"REM lines naming the program are left alone; with no active line the new one goes first",
         "rem C:\\DVAN\\DVANTSR 02! 5 10 C \\DVAN\\ DVANRPT.DOC\r\nPATH C:\\DOS\r\n",
         std::string(kNewLine) +
             "\r\nrem C:\\DVAN\\DVANTSR 02! 5 10 C \\DVAN\\ DVANRPT.DOC\r\nPATH C:\\DOS\r\n"},
        {"the program named with .EXE or at the end of the line is not recognised",
         "C:\\DVAN\\DVANTSR.EXE 02!\r\nC:\\DVAN\\DVANTSR\r\n",
         std::string(kNewLine) + "\r\nC:\\DVAN\\DVANTSR.EXE 02!\r\nC:\\DVAN\\DVANTSR\r\n"},
        {"every loader line is replaced", "DVANTSR 02! 3\r\nPATH C:\\\r\nDVANTSR 02! 4\r\n",
         "REM DVANTSR 02! 3\r\n" + std::string(kNewLine) +
             "\r\nPATH C:\\\r\nREM DVANTSR 02! 4\r\n" + kNewLine + "\r\n"},
        {"a last line without its line end gets one", "PATH C:\\DOS",
         std::string(kNewLine) + "\r\nPATH C:\\DOS\r\n"},
    };
    // In these cases a line counts as a loader line when it holds the program name followed by a
    // blank, in any letter case and after any indent, and does not start with REM. Each such line
    // gets "REM " in front with its text unchanged, and the new line goes after it. When there is
    // none, the new line goes first.
    for (const auto& c : cases) {
        dos.File("C:\\AUTOEXEC.BAT") = c.before;
        Install();
        EXPECT_EQ(BootFile(), c.after) << c.name;
        // Neither working name used during the replacement may remain once it finishes.
        EXPECT_FALSE(dos.Has("c:\\a@t@e@e@.bat")) << c.name;
        EXPECT_FALSE(dos.Has("c:\\a@t@e@o@.bat")) << c.name;
    }
}

TEST_F(LoaderLineTest, AMissingBootFileIsCreatedHoldingOnlyTheLineThroughTheCommandInterpreter) {
    Install();
    EXPECT_EQ(BootFile(), std::string(kNewLine) + "\r\n");
    ASSERT_EQ(shell.calls.size(), 1u);
    // A missing boot file is made by one echo through the shell, which writes the new line into
    // it.
    EXPECT_EQ(shell.calls[0], "echo " + std::string(kNewLine) + " > c:\\autoexec.bat");
}

TEST_F(LoaderLineTest, ABootFileTheInterpreterCouldNotWriteStopsTheProgram) {
    shell.echo_fails = true;
    try {
        Install();
        FAIL() << "the missing boot file was reported installed";
    } catch (const RunError& error) {
        // When the shell's echo fails, the program stops with PathFileAccessError.
        EXPECT_EQ(error.number(), run_error::PathFileAccessError);
    }
}

TEST_F(LoaderLineTest, TheMessageSaysInstalledOrModifiedAndPutsTheScreenBack) {
    for (const bool first_install : {true, false}) {
        rt.console.Cls();
        machine.timeline().at(machine.ticks() + 1, [&](platform::Machine& m) {
            const std::string word = first_install ? "installed" : "modified";
            // The message row is 47 characters from column 17, so "installed" is padded with 4
            // blanks and "modified" with 5.
            EXPECT_EQ(Row(13).substr(16, 47), "The DVANTSR command line has been " + word +
                                                  std::string(13 - word.size(), ' '));
            m.keyboard().tap("Enter");
        });
        InstallLoaderLine(d, kNewLine, first_install);
        // Row 13 is blank again once the box is answered.
        EXPECT_EQ(Shown(13), "");
    }
}

TEST_F(LoaderLineTest, AtEveryStepOfTheReplacementACompleteBootFileIsOnTheDisk) {
    const std::string old_file =
        "PATH C:\\DOS\r\nC:\\DVAN\\DVANTSR 02! 5 10 C \\DVAN\\ DVANRPT.DOC\r\n";
    const std::string new_file =
        "PATH C:\\DOS\r\nREM C:\\DVAN\\DVANTSR 02! 5 10 C \\DVAN\\ DVANRPT.DOC\r\n" +
        std::string(kNewLine) + "\r\n";
    bool finished = false;
    // Each pass lets the disk take one more change before the power goes, starting from none,
    // until an install finishes. The loop is bounded at 100 passes.
    for (int allowed = 0; !finished; ++allowed) {
        dos.files.clear();
        dos.File("C:\\AUTOEXEC.BAT") = old_file;
        dos.CutPowerAfter(allowed);
        try {
            Install();
            finished = true;
        } catch (const PowerCut&) {
        }
        dos.PowerOn();
        // An Enter left unanswered by an interrupted pass is drained, and files left open are
        // closed, so the next pass starts fresh.
        while (rt.keys.PollKey() != 0) {
        }
        rt.files.CloseAll();

        // The boot file is whole, old or new; or, for the moment between the two renames, the
        // old file lies complete beside it and the next save puts it back before going on.
        if (dos.Has("C:\\AUTOEXEC.BAT")) {
            const std::string boot = BootFile();
            EXPECT_TRUE(boot == old_file || boot == new_file) << "after " << allowed << " changes";
        } else {
            EXPECT_EQ(dos.File("c:\\a@t@e@o@.bat"), old_file) << "after " << allowed << " changes";
            Install();
            EXPECT_EQ(BootFile(), new_file);
        }
        ASSERT_LT(allowed, 100);
    }
    EXPECT_EQ(BootFile(), new_file);
}

TEST_F(LoaderLineTest, AReadOnlyBootFileStopsTheProgramWithPermissionDenied) {
    dos.File("C:\\AUTOEXEC.BAT") = "PATH C:\\DOS\r\n";
    dos.read_only = {"C:\\AUTOEXEC.BAT"};
    try {
        Install();
        FAIL() << "a read-only boot file was replaced";
    } catch (const RunError& error) {
        EXPECT_EQ(error.number(), run_error::PermissionDenied);
    }
    // The refused boot file is left as it was.
    EXPECT_EQ(BootFile(), "PATH C:\\DOS\r\n");
}

TEST_F(LoaderLineTest, SavingRewritesTheBootFileOnlyWhenTheLoaderLineChanged) {
    // A settings file of 276 blanks and CR LF, beside a boot file that holds the default loader
    // line.
    dos.File("DVANRPT.DEF") = std::string(276, ' ') + "\r\n";
    dos.File("C:\\AUTOEXEC.BAT") = std::string(kDefaultLine) + "\r\n";
    LoadSettings(d);
    d.settings[setting::CompanyName].text = "NEW NAME";
    d.settings[setting::ForegroundColor].text = "3";
    d.settings[setting::PrinterColumnsWide].text = "132";
    SaveSettings(d);
    // Company name, colour and printer width are not part of the loader line, so saving leaves the
    // boot file alone and shows no box.
    EXPECT_EQ(BootFile(), std::string(kDefaultLine) + "\r\n");

    // Setting the text to 10 makes the saved line kNewLine. The old line is then commented out,
    // and the message box takes the queued Enter.
    d.settings[setting::MinSecondsToLog].text = "10";
    Press({"Enter"});
    SaveSettings(d);
    EXPECT_EQ(BootFile(), "REM " + std::string(kDefaultLine) + "\r\n" + kNewLine + "\r\n");
}

}  // namespace
}  // namespace rpt::testing
