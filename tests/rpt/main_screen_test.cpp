// The main screen: what it shows, its colour keys, its batch answers and its way out.
#include "rpt/setup/main_screen.h"

#include "rpt/setup/banner.h"
#include "rpt_fixture.h"

namespace rpt::testing {
namespace {

// Bench for the main screen: it reads the saved settings back slot by slot and queues checks that
// run while the screen waits for a key.
class MainScreenTest : public RptTest {
  protected:
    // One blank line of 276 characters leaves every slot empty, so each colour takes its default,
    // and whatever the screen saves later appears as text in this line.
    MainScreenTest() { dos.File("DVANRPT.DEF") = std::string(276, ' ') + "\r\n"; }

    // The slot of an entry in the settings file.
    std::string Slot(int number) {
        return dos.File("DVANRPT.DEF")
            .substr(static_cast<std::size_t>(d.settings[number].start - 1),
                    static_cast<std::size_t>(d.settings[number].width));
    }
    // Runs `check` while the main screen waits, then presses `chord`; each step a tick later.
    void WhileWaiting(uint64_t step, std::function<void()> check, const char* chord) {
        // The check and the key run at a tick fixed now, step ticks ahead, so calls made before
        // MainScreen queue up in order; both are captured by value because the callback runs after
        // this function has returned.
        machine.timeline().at(machine.ticks() + step, [check, chord](platform::Machine& m) {
            check();
            m.keyboard().tap(chord);
        });
    }
};

TEST_F(MainScreenTest, ShowsTheBannerAndTheKeyLines) {
    Press({"Enter"});
    EXPECT_TRUE(MainScreen(d));
    EXPECT_EQ(Shown(1), "");
    EXPECT_EQ(Shown(2).find_first_not_of(" \xB0"), std::string::npos);
    EXPECT_NE(Shown(3).find("Inbound and outbound calls"), std::string::npos);
    EXPECT_NE(Shown(5).find("converted to"), std::string::npos);
    EXPECT_NE(Shown(7).find("meaningful records!"), std::string::npos);
    // Rows 9 to 18 are the banner picture: each has at least one \xB0 and no character outside
    // blank, \xB0 and the letters of (TM), since find_first_not_of treats its argument as a set.
    for (int row = 9; row <= 18; ++row) {
        EXPECT_NE(Row(row).find('\xB0'), std::string::npos) << row;
        EXPECT_EQ(Row(row).find_first_not_of(" \xB0(TM)"), std::string::npos) << row;
    }
    EXPECT_NE(Row(9).find("(TM)"), std::string::npos);
    EXPECT_EQ(Shown(19), std::string(10, ' ') + std::string(kProductNotice));
    EXPECT_EQ(Shown(20), "");
    EXPECT_EQ(Shown(21), "");
    EXPECT_EQ(Shown(23),
              std::string(12, ' ') + "Press <Esc> to quit or <Enter> to start or <Ctrl-S>etup.");
    EXPECT_EQ(Shown(24), std::string(10, ' ') +
                             "Change colors of <Ctrl-T>ext, <Ctrl-K>ey, <Ctrl-B>ackground.");
    EXPECT_EQ(Shown(25), std::string(20, ' ') + "<Ctrl-U>ser offset changes. Version 1.1");
    // Column 21 is the < of <Ctrl-U> in key colour 14 and column 30 is plain text in colour 11,
    // both on background 1; by ColorName these are Yello, LtCyn and Blu, the defaults the
    // showcolors test names.
    EXPECT_EQ(Attr(25, 21), Attribute(14, 1));
    EXPECT_EQ(Attr(25, 30), Attribute(11, 1));
    EXPECT_EQ(Attr(1, 1), Attribute(11, 1));
}

TEST_F(MainScreenTest, ShowColorsNamesTheColoursInAnyCase) {
    // The option is accepted in lower case, and with F10 the screen returns true.
    SetCommandLine("showcolors");
    Press({"F10"});
    EXPECT_TRUE(MainScreen(d));
    EXPECT_EQ(Shown(21), std::string(21, ' ') + "BackgroundBlu    TextLtCyn    KeyYello");
}

TEST_F(MainScreenTest, CtrlTCyclesTheTextColourSavingAndRedrawingEachStep) {
    // From the default 11 each Ctrl-T steps to the next colour, 15 wrapping to 1; each check sees
    // the colour left by the key before it.
    const int expected[] = {11, 12, 13, 14, 15, 1};
    for (int step = 0; step < 6; ++step) {
        const int color = expected[step];
        WhileWaiting(
            static_cast<uint64_t>(step + 1),
            [this, color] {
                EXPECT_EQ(Attr(23, 13), Attribute(color, 1)) << color;
                // The slot is a two-character left-aligned number, so 12 is saved as 12 and 1 as 1
                // with a blank; at the default 11 nothing has been saved yet and the slot is still
                // blank.
                EXPECT_EQ(Slot(setting::ForegroundColor),
                          color == 11 ? "  " : Str(color) + (color < 10 ? " " : ""));
            },
            step < 5 ? "Ctrl+T" : "Enter");
    }
    EXPECT_TRUE(MainScreen(d));
    // Saving the text colour also wrote the key and background slots with their current values, 14
    // and 1.
    EXPECT_EQ(Slot(setting::MessageTextColor), "14");
    EXPECT_EQ(Slot(setting::BackgroundColor), "1 ");
}

TEST_F(MainScreenTest, CtrlBAndCtrlKStepTheirColours) {
    // Background 0 and key 15 are placed straight in the file; NextColor takes both to 1.
    std::string line(276, ' ');
    line.replace(255, 2, "0 ");  // background black, reachable only by editing the file
    line.replace(259, 2, "15");  // key colour at the end of the cycle
    dos.File("DVANRPT.DEF") = line + "\r\n";
    Press({"Ctrl+B", "Ctrl+K", "Esc"});
    // Esc ends the screen with false, but the two colour steps before it are already saved.
    EXPECT_FALSE(MainScreen(d));
    EXPECT_EQ(Slot(setting::BackgroundColor), "1 ");
    EXPECT_EQ(Slot(setting::MessageTextColor), "1 ");
}

TEST_F(MainScreenTest, OtherKeysChangeNothing) {
    const std::string before = dos.File("DVANRPT.DEF");
    Press({"a", "F1", "Up", "Ctrl+D", "Alt+X", "Esc"});
    EXPECT_FALSE(MainScreen(d));
    EXPECT_EQ(dos.File("DVANRPT.DEF"), before);
    EXPECT_FALSE(dos.Has("C:\\AUTOEXEC.BAT"));
}

TEST_F(MainScreenTest, EscClearsTheScreenAndThanksTheUser) {
    Press({"Esc"});
    EXPECT_FALSE(MainScreen(d));
    EXPECT_EQ(Shown(1), "Thanks for using Dialvane...");
    EXPECT_EQ(Shown(2), kProductNotice);
    for (int row = 3; row <= 25; ++row)
        EXPECT_EQ(Shown(row), "") << row;
}

TEST_F(MainScreenTest, BatchModeRunsOneReportThenEndsThroughTheFlagFile) {
    SetCommandLine("BATCH");
    // No key is pressed: in batch mode the first call writes the flag file and returns true so one
    // report runs.
    EXPECT_TRUE(MainScreen(d));
    EXPECT_EQ(dos.File("BATCH.FLG"), "********\r\n");
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"echo ******** > batch.flg"}));
    // The next call finds the flag file, deletes it and returns false.
    EXPECT_FALSE(MainScreen(d));
    EXPECT_FALSE(dos.Has("BATCH.FLG"));
    // A flag file left over from a run that was stopped makes the next start end at once.
    dos.File("BATCH.FLG") = "********\r\n";
    EXPECT_FALSE(MainScreen(d));
    EXPECT_FALSE(dos.Has("BATCH.FLG"));
}

TEST(ColorNames, NamesAndTheCycle) {
    const char* names[] = {"Blk", "Blu",   "Grn",   "Cyn",   "Red",   "Mgn",   "Brn",   "Wht",
                           "Gry", "LtBlu", "LtGrn", "LtCyn", "LtRed", "LtMgn", "Yello", "LtWht"};
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(ColorName(n), names[n]);
    EXPECT_EQ(ColorName(16), "Unknown");
    EXPECT_EQ(ColorName(-1), "Unknown");
    // NextColor steps up by one but sends 15 and the out-of-range 40 to 1, so cycling never comes
    // back to 0.
    EXPECT_EQ(NextColor(0), 1);
    EXPECT_EQ(NextColor(14), 15);
    EXPECT_EQ(NextColor(15), 1);
    EXPECT_EQ(NextColor(40), 1);
}

}  // namespace
}  // namespace rpt::testing
