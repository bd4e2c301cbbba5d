// DVANRPT on the machine: started by EXEC under the DOS, driven by keys on the timeline, with
// its files on drive C in a host directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine_fixture.h"

namespace rpt {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOldLine = "C:\\DVAN\\DVANTSR 02! 3 10 C \\DVAN\\ DVANRPT.DOC";
constexpr const char* kNewLine = "C:\\DVAN\\DVANTSR 02! 10 10 C \\DVAN\\ DVANRPT.DOC";

class SetupSessionTest : public testing::MachineFixture {
  protected:
    // A slot of the settings file.
    std::string Slot(int start, int width) { return Read("DVANRPT.DEF").substr(start - 1, width); }
};

TEST_F(SetupSessionTest, ColoursSetupAndNoteLayoutFromTheKeyboard) {
    // 276 blanks plus CR LF make a 278-byte settings file with every slot empty; the end of the
    // run checks that the file keeps that size after all the saves.
    Write("DVANRPT.DEF", std::string(276, ' ') + "\r\n");
    // The boot file holds the old loader line, so changing MIN. SECONDS TO LOG has a line to
    // rewrite.
    Write("AUTOEXEC.BAT", "PATH C:\\DOS\r\n" + std::string(kOldLine) + "\r\n");

    // Ctrl-T five times: 11 gives 12, 13, 14, 15, 1, each saved before the redraw.
    const char* colours[] = {"12", "13", "14", "15", "1 "};
    // Each step presses Ctrl-T at ticks 10, 20, 30, 40 and 50 and checks five ticks later, so
    // every check sees the file as its own press left it.
    for (int step = 0; step < 5; ++step) {
        Keys(10 + 10 * step, {"Ctrl+T"});
        const std::string expected = colours[step];
        // expected is captured by value because the timeline runs the lambda later, after this
        // iteration's string is gone.
        At(15 + 10 * step, [this, expected](platform::Machine&) {
            // The colour takes two characters from slot 258, left-justified: after 15 it wraps to
            // 1, stored as "1 ".
            EXPECT_EQ(Slot(258, 2), expected);
            EXPECT_EQ(Shown(23), std::string(12, ' ') +
                                     "Press <Esc> to quit or <Enter> to start or <Ctrl-S>etup.");
        });
    }
    // Setup: MIN. SECONDS TO LOG is field 13; 10 typed over 3, F10, and the message answered.
    Keys(70, {"Ctrl+S"});
    // The form shows field 13 holding 3; twelve Down presses move from field 1 to field 13, and
    // the typed 10 replaces it.
    At(75, [this](platform::Machine& m) {
        EXPECT_EQ(Shown(17).substr(0, 28), "MIN. SECONDS TO LOG..(3): 3 ");
        for (int i = 1; i < 13; ++i)
            m.keyboard().tap("Down");
        m.keyboard().type("10");
        m.keyboard().tap("F10");
    });
    // A new seconds value changes the loader line, so saving stops on this message and waits for
    // Enter.
    At(90, [this](platform::Machine& m) {
        EXPECT_EQ(Shown(13).substr(16, 42), "The DVANTSR command line has been modified");
        m.keyboard().tap("Enter");
    });
    At(95, [this](platform::Machine&) {
        // The three-wide slot at 88 now holds 10 and a blank.
        EXPECT_EQ(Slot(88, 3), "10 ");
        EXPECT_EQ(Read("AUTOEXEC.BAT"),
                  "PATH C:\\DOS\r\nREM " + std::string(kOldLine) + "\r\n" + kNewLine + "\r\n");
        // No files by these names are left in the drive directory once the boot file is rewritten.
        EXPECT_FALSE(fs::exists(root_ / "A@T@E@E@.BAT"));
        EXPECT_FALSE(fs::exists(root_ / "A@T@E@O@.BAT"));
    });
    // Offsets: IAAAN typed over the default layout.
    Keys(100, {"Ctrl+U"});
    At(105, [](platform::Machine& m) {
        m.keyboard().type("IAAAN");
        m.keyboard().tap("Enter");
    });
    At(115, [this](platform::Machine& m) {
        // The five typed letters give a layout stored as five three-character numbers from slot
        // 262.
        EXPECT_EQ(Slot(262, 15), "41 1  42 3  45 ");
        m.keyboard().tap("Esc");
    });

    // The run ends only when Esc closes the program, so every scheduled event has fired by then; a
    // tick count of at least 115 confirms it.
    const platform::RunResult result = machine_.dos().run("DVANRPT", "");
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(Shown(1), "Thanks for using Dialvane...");
    EXPECT_EQ(Read("DVANRPT.DEF").size(), 278u);
    EXPECT_EQ(Slot(258, 2), "1 ");
    EXPECT_GE(machine_.ticks(), 115u);
}

TEST_F(SetupSessionTest, SwitchTestFollowsTheGamePortAndBuzzesOffHook) {
    // Button 0 starts pressed, which draws the dashed line; releasing it at tick 10 shows OFF HOOK
    // until tick 20, when it is pressed again.
    machine_.gameport().set_button(0, true);
    At(10, [this](platform::Machine& m) {
        EXPECT_EQ(Shown(1), std::string(22, ' ') + "Dialvane - Switch and Game Port Test");
        EXPECT_EQ(Shown(7).substr(15), "    /-----------------------------------\\");
        m.gameport().set_button(0, false);
    });
    At(20, [this](platform::Machine& m) {
        EXPECT_EQ(Shown(7).substr(15), "                   OFF HOOK");
        m.gameport().set_button(0, true);
    });
    At(30, [this](platform::Machine& m) {
        EXPECT_EQ(Shown(7).substr(15), "    /-----------------------------------\\");
        m.keyboard().tap("Esc");
    });
    const platform::RunResult result = machine_.dos().run("DVANRPT", " test sound");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(Shown(1), "");
    // Only tones from 89 to 90 Hz count; the button was released for ten ticks, so their PIT
    // clocks must total between 9 and 11 ticks' worth.
    uint64_t buzz = 0;
    for (const auto& tone : machine_.speaker().tones())
        if (tone.frequency_hz >= 89 && tone.frequency_hz <= 90) buzz += tone.pit_clocks;
    EXPECT_GT(buzz, 9 * platform::kPitClocksPerTick);
    EXPECT_LT(buzz, 11 * platform::kPitClocksPerTick);
}

TEST_F(SetupSessionTest, OffsetsListsTheSlotsOnThePrinter) {
    // Printed output goes to printed.txt in the drive directory, and the job is ended before the
    // file is read.
    machine_.printer().set_target(platform::PrinterTarget::to_file(root_ / "printed.txt"));
    const platform::RunResult result = machine_.dos().run("DVANRPT", " OFFSETS");
    machine_.printer().end_job();
    EXPECT_EQ(result.code, 0);
    const std::string printed = Read("printed.txt");
    // The listing has 29 line feeds and ends in a form feed; its first line gives field 1, its
    // label, 1 and 30, and the current value between > and <.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 29);
    EXPECT_EQ(printed.substr(0, printed.find('\r')),
              "  1 COMPANY NAME....(QUORVA)    1  30  >QUORVA<");
    EXPECT_EQ(printed.back(), '\f');
}

TEST_F(SetupSessionTest, AnOffLinePrinterWaitsForTheUserAndTheSameLineIsPrintedAgain) {
    machine_.printer().set_target(platform::PrinterTarget::to_file(root_ / "printed.txt"));
    // The printer starts off line, so the first line fails and the program asks the user what to
    // do, as checked at tick 20.
    machine_.printer().set_online(false);
    At(20, [this](platform::Machine& m) {
        EXPECT_EQ(Shown(24),
                  std::string(12, ' ') + "Fix printer problem and press <Enter> or <Esc> to quit.");
        // Going back on line before Enter lets the retry print the line that failed.
        m.printer().set_online(true);
        m.keyboard().tap("Enter");
    });
    const platform::RunResult result = machine_.dos().run("DVANRPT", " OFFSETS");
    machine_.printer().end_job();
    EXPECT_EQ(result.code, 0);
    const std::string printed = Read("printed.txt");
    EXPECT_EQ(printed.substr(0, printed.find('\r')),
              "  1 COMPANY NAME....(QUORVA)    1  30  >QUORVA<");
    // The same 29 line feeds as the on-line run show the failed line printed once, neither lost
    // nor doubled.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 29);
}

TEST_F(SetupSessionTest, ARunTimeErrorEndsTheProgramWithItsText) {
    // The settings file is a directory: it can neither be read nor made.
    fs::create_directories(root_ / "DVANRPT.DEF");
    const platform::RunResult result = machine_.dos().run("DVANRPT", "");
    // When the settings file cannot be opened, the program ends with code 70 and puts the error
    // text on row 2.
    EXPECT_EQ(result.code, 70);
    EXPECT_EQ(Shown(2), "Permission denied");
}

}  // namespace
}  // namespace rpt
