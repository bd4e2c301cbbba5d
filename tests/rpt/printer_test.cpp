// Printer codes, the print device with its retry dialogs, FileAction and the error texts.
#include "rpt/setup/printer.h"

#include "rpt/setup/error_text.h"
#include "rpt/setup/file_action.h"
#include "rpt/setup/screen_routines.h"
#include "rpt_fixture.h"

namespace rpt::testing {
namespace {

// Bench with default settings, normal colours and a cleared console, so message rows start empty.
class PrinterTest : public RptTest {
  protected:
    PrinterTest() {
        DefaultValues();
        NormalColors(d);
        rt.console.Cls();
    }
};

// A code text is a # and a decimal number per byte, with blanks around it ignored; e.g. #27#15
// gives the two bytes 27 and 15.
TEST_F(PrinterTest, CodeTextsGiveTheirBytes) {
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"#27#15", "\x1B\x0F"},
        {"  #27#15  ", "\x1B\x0F"},
        {"#27#15#", "\x1B\x0F"},       // a # with nothing after it ends the text
        {"#27X#15", "\x1B\x0F"},       // a letter after a number is skipped
        {"#A", std::string(1, '\0')},  // no digits give 0
        {"#255#0", std::string("\xFF\0", 2)},
    };
    // The expected bytes can hold a zero byte, which is why #255#0 is built with an explicit
    // length of 2.
    for (const auto& c : cases)
        EXPECT_EQ(String2Code(d, c.text), c.bytes) << c.text;
    EXPECT_EQ(dos.bells, 0);
}

TEST_F(PrinterTest, WrongCodeTextsAreReportedOnRowTwentyFiveAndGiveNoBytes) {
    // Out of range, no leading #, a lone #, a minus sign, and file: in lower case, which is read
    // as code text rather than as a file reference.
    for (const char* text : {"#256", "27#15", "#", "#-1", "file:CODES.TXT"}) {
        ClearRows(d, 25, 25);  // the message stays on the row after the key
        rt.console.Locate(4, 4);
        // It runs during this pass's String2Code call, while text still names the current entry.
        machine.timeline().at(machine.ticks() + 1, [&](platform::Machine& m) {
            EXPECT_EQ(Shown(25), "String2Code error: " + std::string(text) + " PRESS A KEY");
            m.keyboard().tap("Space");
        });
        EXPECT_EQ(String2Code(d, text), "") << text;
        // After the key the cursor is back where it was before the message, and each wrong text
        // rang the bell once.
        EXPECT_EQ(rt.console.Cursor(), (CursorAt{4, 4}));
    }
    EXPECT_EQ(dos.bells, 5);
}

TEST_F(PrinterTest, FileReferencesReadTheFirstLineOfTheirFile) {
    // Only the first line counts, its leading blank dropped: #27#18 gives bytes 27 and 18, and the
    // second line is not used.
    dos.File("CODES.TXT") = " #27#18\r\n#99\r\n";
    EXPECT_EQ(String2Code(d, "FILE:CODES.TXT"), "\x1B\x12");

    // An empty file is reported, and then the reference itself is no code text.
    dos.File("EMPTY.TXT") = "";
    // One Enter for the empty-file message and one for the error on the reference taken as code
    // text; each rings the bell.
    Press({"Enter", "Enter"});
    EXPECT_EQ(String2Code(d, "FILE:EMPTY.TXT"), "");
    EXPECT_EQ(dos.bells, 2);
}

TEST_F(PrinterTest, AMissingFileReferenceCreatesTheFileAndEndsTheProgram) {
    // The missing file is created through the shell, row 1 names it, and the program stops.
    EXPECT_EQ(EndsProgram([&] { String2Code(d, "FILE:NEW.TXT"); }), exit_status::Stopped);
    EXPECT_TRUE(dos.Has("NEW.TXT"));
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"rem > NEW.TXT"}));
    EXPECT_EQ(Shown(1), "NEW.TXT doesn't exist STR2CODE error");
}

TEST_F(PrinterTest, AFailedWriteShowsTheDialogAndEnterRetriesTheSameWrite) {
    // The stub fails the next two printer writes; the queued keys answer the dialog until the line
    // goes through, and both lines print once in order.
    dos.printer_failures = 2;
    PrintDevice printer(d, PrintDevice::Recovery::PrinterDialog);
    ASSERT_TRUE(printer.Open("PRN"));
    machine.timeline().at(machine.ticks() + 1, [&](platform::Machine& m) {
        EXPECT_EQ(Shown(24), "            Fix printer problem and press <Enter> or <Esc> to quit.");
        m.keyboard().tap("Enter");
    });
    machine.timeline().at(machine.ticks() + 20,
                          [](platform::Machine& m) { m.keyboard().tap("x"); });
    EXPECT_TRUE(printer.WriteLine("first"));
    EXPECT_TRUE(printer.WriteLine("second"));
    EXPECT_EQ(dos.printed, "first\r\nsecond\r\n");
    EXPECT_EQ(d.abort_flag, kFalse);
    EXPECT_EQ(Shown(24), "");  // cleared for the retry
}

TEST_F(PrinterTest, EscInThePrinterDialogSetsTheAbortFlagAndLosesThatLine) {
    dos.printer_failures = 1;
    PrintDevice printer(d, PrintDevice::Recovery::PrinterDialog);
    ASSERT_TRUE(printer.Open("PRN"));
    Press({"Esc"});
    // With Esc the line is dropped, WriteLine returns false and the abort flag is set.
    EXPECT_FALSE(printer.WriteLine("lost"));
    EXPECT_EQ(d.abort_flag, kTrue);
    EXPECT_EQ(dos.printed, "");
    EXPECT_NE(Shown(24).find("Fix printer problem"), std::string::npos);  // the message stays
}

// This dialog shows the fault's text on row 24; after Enter and then Esc, Write returns false yet
// the abort flag stays clear, unlike the printer dialog.
TEST_F(PrinterTest, ThePrintScreenDialogNamesTheErrorAndEscAbandonsThePrintout) {
    dos.printer_fault = 0x09;
    dos.printer_failures = 2;
    PrintDevice printer(d, PrintDevice::Recovery::PrintScreenDialog);
    ASSERT_TRUE(printer.Open("PRN"));
    machine.timeline().at(machine.ticks() + 1, [&](platform::Machine& m) {
        EXPECT_EQ(Shown(24), "Out of paper");
        EXPECT_EQ(Shown(25), "Fix problem or <Esc> to quit. <Press Enter>");
        m.keyboard().tap("Enter");
    });
    machine.timeline().at(machine.ticks() + 20,
                          [](platform::Machine& m) { m.keyboard().tap("Esc"); });
    EXPECT_FALSE(printer.Write("screen"));
    EXPECT_EQ(d.abort_flag, kFalse);
    EXPECT_EQ(dos.printed, "");
    EXPECT_EQ(dos.bells, 4);  // the dialog's bell and PressEnter's, twice
}

TEST_F(PrinterTest, FileActionActsOnAFileThatExists) {
    for (const char* name : {"REPORT.PRN", "REJECT.REJ", "OLD.TMP"})
        dos.File(name) = "x";
    // type and list run as shell commands followed by the file name, kill deletes the file without
    // the shell, and noreport does nothing to a file that exists.
    FileAction(d, "REPORT.PRN", "type");
    FileAction(d, "REJECT.REJ", "list");
    FileAction(d, "OLD.TMP", "kill");
    FileAction(d, "REPORT.PRN", "noreport");
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"type REPORT.PRN", "list REJECT.REJ"}));
    EXPECT_FALSE(dos.Has("OLD.TMP"));
    EXPECT_TRUE(dos.Has("REPORT.PRN"));
}

TEST_F(PrinterTest, FileActionOnAMissingFileSaysSoAndEndsOnlyForEnd) {
    // A missing file is named on row 24 and the action on row 25; any key, here a, lets noreport
    // go on.
    machine.timeline().at(machine.ticks() + 1, [&](platform::Machine& m) {
        EXPECT_EQ(Shown(24), "File:DVANRPT.PRN doesn't exist.");
        EXPECT_EQ(Shown(25), "The program will now noreport <Press Enter>");
        m.keyboard().tap("a");
    });
    FileAction(d, "DVANRPT.PRN", "noreport");
    Press({"Enter"});
    // For end the same message is taken by Enter and then the program stops.
    EXPECT_EQ(EndsProgram([&] { FileAction(d, "NOTES.DOC", "end"); }), exit_status::Stopped);
}

TEST(ErrorText, KnownNumbersHaveTheirTextOthersAreUnexpected) {
    EXPECT_EQ(ErrorText(53), "File not found");
    EXPECT_EQ(ErrorText(6), "Overflow");
    EXPECT_EQ(ErrorText(25), "Device fault");
    EXPECT_EQ(ErrorText(89), "Insufficient ISAM buffers");
    // Numbers without a text of their own come back as Unexpected error followed by the number.
    EXPECT_EQ(ErrorText(99), "Unexpected error: 99");
    EXPECT_EQ(ErrorText(15), "Unexpected error: 15");
}

}  // namespace
}  // namespace rpt::testing
