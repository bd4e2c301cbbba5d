// The setup form: its drawing, the range checks, help boxes, moving between fields and saving.
#include "rpt/setup/setup_editor.h"

#include "rpt/setup/screen_routines.h"
#include "rpt/setup/settings_file.h"
#include "rpt_fixture.h"

namespace rpt::testing {
namespace {

class SetupEditorTest : public RptTest {
  protected:
    SetupEditorTest() {
        dos.File("DVANRPT.DEF") = std::string(276, ' ') + "\r\n";
        LoadSettings(d);
        NormalColors(d);
    }
    // Presses Down until field `number` is being edited (fields start at 1).
    void GoToField(int number) {
        for (int i = 1; i < number; ++i)
            Press({"Down"});
    }
};

TEST_F(SetupEditorTest, DrawsTheFieldsTheNoticeBoxAndTheKeyBox) {
    machine.timeline().at(machine.ticks() + 1, [this](platform::Machine& m) {
        EXPECT_EQ(Shown(2), "HIDE CHARACTER.......(~): ~");
        EXPECT_EQ(Row(5).substr(0, 20), "-- PRINTER SETUP -- ");
        EXPECT_EQ(Shown(12).substr(0, 29), "DEVICE TO PRINT TO.(PRN): PRN");
        EXPECT_EQ(Row(14).substr(0, 20), "-- GENERAL SETUP -- ");
        EXPECT_EQ(Shown(18), "HARD DRIVE USED......(C): C");
        EXPECT_EQ(Shown(19), "");  // entries past 14 are not on the form
        EXPECT_EQ(Row(3).substr(44), "\xC9" + std::string(34, '\xCD') + "\xBB");
        EXPECT_EQ(Row(6).substr(44, 1), "\xCC");
        EXPECT_EQ(Row(6).substr(79, 1), "\xB9");
        EXPECT_EQ(Row(7).substr(44), "\xBA Initial installations and system \xBA");
        EXPECT_EQ(Row(16).substr(44), "\xBA starts. Thanks for your support! \xBA");
        EXPECT_EQ(Row(17).substr(44), "\xC8" + std::string(34, '\xCD') + "\xBC");
        EXPECT_EQ(Row(20).substr(66), "\xC9" + std::string(12, '\xCD') + "\xBB");
        EXPECT_EQ(Row(21).substr(66), "\xBA <F10>Saves \xBA");
        EXPECT_EQ(Row(24).substr(66), "\xBA <Alt-H>elp \xBA");
        EXPECT_EQ(Row(25).substr(66), "\xC8" + std::string(12, '\xCD') + "\xBC");
        // The first field is being edited: its fill characters show.
        EXPECT_EQ(Shown(1), "COMPANY NAME....(QUORVA): QUORVA" + std::string(24, '_'));
        m.keyboard().tap("Esc");
    });
    SetupEditor(d);
}

TEST_F(SetupEditorTest, OutOfRangeValuesSilentlyTakeTheirDefault) {
    const struct {
        int field;
        const char* typed;
        const char* stored;
    } cases[] = {
        {setting::PrinterColumnsWide, "300", "80"}, {setting::PrinterColumnsWide, "132", "132"},
        {setting::PrinterColumnsWide, "39", "80"},  {setting::PrinterPageLength, "19", "66"},
        {setting::PrinterPageLength, "254", "254"}, {setting::PrinterTopMargin, "21", "5"},
        {setting::PrinterBottomMargin, "20", "20"}, {setting::PrinterLeftMargin, "41", "0"},
        {setting::PrinterLeftMargin, "40", "40"},   {setting::CreateExportFiles, "y", "Y"},
        {setting::CreateExportFiles, "x", "N"},     {setting::UseBoxGraphicChars, "n", "N"},
        {setting::UseBoxGraphicChars, "q", "Y"},    {setting::MinSecondsToLog, "-5", "3"},
        {setting::MinSecondsToLog, "10", "10"},     {setting::CompanyName, "anything", "ANYTHING"},
    };
    for (const auto& c : cases) {
        LoadSettings(d);
        GoToField(c.field);
        // Blank the field, type the value, leave with F10.
        Press({"Home"});
        for (int i = 0; i < d.settings[c.field].width; ++i)
            Press({"Del"});
        Type(c.typed);
        Press({"F10"});
        if (c.field == setting::MinSecondsToLog && std::string(c.stored) != "3") Press({"Enter"});
        SetupEditor(d);
        EXPECT_EQ(d.Text(c.field), c.stored) << c.field << " " << c.typed;
        LoadSettings(d);
        EXPECT_EQ(d.Text(c.field), c.stored) << "saved: " << c.field << " " << c.typed;
    }
}

TEST_F(SetupEditorTest, UpAndDownStayOnTheFormAndTheStoredValueShowsWhenComingBack) {
    machine.timeline().at(machine.ticks() + 1, [](platform::Machine& m) {
        m.keyboard().tap("Up");  // field 1 stays field 1
        m.keyboard().tap("Down");
        m.keyboard().tap("Down");
        m.keyboard().tap("Down");
        m.keyboard().tap("Down");
        m.keyboard().type("300");
        m.keyboard().tap("Enter");  // PRINTER COLUMNS WIDE takes its default
        m.keyboard().tap("Up");
    });
    machine.timeline().at(machine.ticks() + 30, [this](platform::Machine& m) {
        EXPECT_EQ(Row(7).substr(20, 9), "(80): 80_");  // redrawn with the stored value
        for (int i = 0; i < 20; ++i)
            m.keyboard().tap("Down");  // field 14 stays field 14
        m.keyboard().type("D");
        m.keyboard().tap("Esc");    // Esc saves too
        m.keyboard().tap("Enter");  // the loader line changed: answer the message
    });
    SetupEditor(d);
    EXPECT_EQ(d.Text(setting::PrinterColumnsWide), "80");
    EXPECT_EQ(d.Text(setting::HardDriveUsed), "D");
    LoadSettings(d);
    EXPECT_EQ(d.Text(setting::HardDriveUsed), "D");
}

TEST_F(SetupEditorTest, AltHShowsTheHelpInABoxSizedToItsLength) {
    // COMPANY NAME has 73 characters of help: 73 / 30 + 3 = 5.43, a box of rows 20 to 25.
    machine.timeline().at(machine.ticks() + 1,
                          [](platform::Machine& m) { m.keyboard().tap("Alt+H"); });
    machine.timeline().at(machine.ticks() + 3, [this](platform::Machine& m) {
        EXPECT_EQ(Row(20).substr(39), "\xDA" + std::string(39, '\xC4') + "\xBF");
        // W = 37: a blank past the 29th character of a row starts the next row.
        EXPECT_EQ(Row(21).substr(39), "\xB3 This can be any name you wish.        \xB3");
        EXPECT_EQ(Row(22).substr(39), "\xB3 It will appear on all the reports     \xB3");
        EXPECT_EQ(Row(23).substr(39), "\xB3 headers.                              \xB3");
        m.keyboard().tap("Enter");
    });
    machine.timeline().at(machine.ticks() + 5, [this](platform::Machine& m) {
        EXPECT_EQ(Row(21).substr(66), "\xBA <F10>Saves \xBA");  // the form is back
        m.keyboard().tap("F10");
    });
    SetupEditor(d);
}

TEST_F(SetupEditorTest, LeavingWithoutChangesSavesTheSameValuesAndLeavesTheBootFileAlone) {
    dos.File("C:\\AUTOEXEC.BAT") = "PATH C:\\DOS\r\n";
    Press({"Esc"});
    SetupEditor(d);
    EXPECT_EQ(dos.File("DVANRPT.DEF").size(), 278u);
    EXPECT_EQ(dos.File("C:\\AUTOEXEC.BAT"), "PATH C:\\DOS\r\n");
}

}  // namespace
}  // namespace rpt::testing
