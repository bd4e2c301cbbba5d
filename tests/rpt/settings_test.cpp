// The settings table, the settings file DVANRPT.DEF and its layout listing.
#include "rpt/setup/settings_file.h"

#include "rpt_fixture.h"

namespace rpt::testing {
namespace {

class SettingsTest : public RptTest {
  protected:
    // The line of DVANRPT.DEF without its CR LF.
    std::string SettingsLine() {
        const std::string& file = dos.File("DVANRPT.DEF");
        // Checks that the file ends in CR LF before that pair is cut off.
        EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
        return file.substr(0, file.size() - 2);
    }
    std::string Slot(const std::string& line, int number) {
        // Cuts a setting's slot out of the line: start is 1-based, so start - 1 is the index, and
        // width is the slot's length.
        return line.substr(static_cast<std::size_t>(d.settings[number].start - 1),
                           static_cast<std::size_t>(d.settings[number].width));
    }
    // An existing file that is not a first installation.
    void SettingsFileOf(std::string line) {
        // Pads the line with blanks to the full record length, so that LoadSettings reads it as an
        // existing file and not as a first installation.
        line.resize(SettingsTable::kRecordLength, ' ');
        dos.File("DVANRPT.DEF") = line + "\r\n";
    }
};

TEST_F(SettingsTest, TableSlotsFollowEachOtherAndDefaultsComeFromTheLabels) {
    // Slots must follow one another without gaps: the first starts at 1, each later one starts
    // where the previous ended, and together they end at the record length. Every label is 24
    // characters and closes with ')'.
    int16_t next = 1;
    for (int i = 1; i <= SettingsTable::kEntries; ++i) {
        EXPECT_EQ(d.settings[i].label.size(), 24u) << i;
        EXPECT_EQ(d.settings[i].label.back(), ')') << i;
        EXPECT_EQ(d.settings[i].start, next) << i;
        EXPECT_EQ(d.settings[i].column, 1) << i;
        next = static_cast<int16_t>(next + d.settings[i].width);
    }
    EXPECT_EQ(next - 1, SettingsTable::kRecordLength);
    EXPECT_EQ(d.settings.count, 29);
    EXPECT_EQ(d.settings.offered, 14);

    const struct {
        int number;
        const char* value;
    } defaults[] = {
        {1, "QUORVA"},       {2, "~"},  {4, ""},    {10, "PRN"}, {12, "02!"}, {16, "\\DVAN\\"},
        {17, "DVANRPT.DOC"}, {22, "1"}, {23, "11"}, {24, "14"},  {25, "41"},  {26, "1"},
        {27, "43"},          {28, "3"}, {29, "47"}};
    for (const auto& c : defaults)
        EXPECT_EQ(SettingDefault(d.settings, c.number), c.value) << c.number;
    EXPECT_EQ(d.settings[20].start, 196);
    EXPECT_EQ(d.settings[11].help.find("\xC9\xCD\xCD\xCD\xBB"), 44u);
}

TEST_F(SettingsTest, MissingFileLeavesAnEmptyOneAndEveryDefaultAsAFirstInstallation) {
    // With no file, LoadSettings writes one holding only CR LF and marks a first installation. It
    // leaves line_at_load empty and gives every setting its default. Numeric values are read from
    // the default text, so PositionOfAccount is 43.
    LoadSettings(d);
    EXPECT_EQ(dos.File("DVANRPT.DEF"), "\r\n");
    EXPECT_TRUE(d.first_install);
    EXPECT_EQ(d.line_at_load, "");
    for (int i = 1; i <= SettingsTable::kEntries; ++i)
        EXPECT_EQ(d.Text(i), SettingDefault(d.settings, i)) << i;
    EXPECT_EQ(d.Value(setting::PositionOfAccount), 43);
    EXPECT_EQ(d.Value(setting::HotKeyToPopup), 2);
    EXPECT_EQ(d.Value(setting::HardDriveUsed), 0);
}

TEST_F(SettingsTest, SlotsAreTrimmedAndBlankSlotsTakeTheirDefault) {
    // Starts from a blank line of full record length and fills three slots. Loaded text is
    // trimmed, Value parses the trimmed number, and slots left blank take their default, so
    // DeviceToPrintTo gets PRN.
    std::string line(SettingsTable::kRecordLength, ' ');
    auto put = [&](int number, std::string_view text) {
        line.replace(static_cast<std::size_t>(d.settings[number].start - 1), text.size(), text);
    };
    put(setting::CompanyName, "  ACME TELEPHONE");
    put(setting::PrinterTopMargin, "  7");
    put(setting::ForegroundColor, "12");
    dos.File("DVANRPT.DEF") = line + "\r\n";
    LoadSettings(d);
    EXPECT_FALSE(d.first_install);
    EXPECT_EQ(d.Text(setting::CompanyName), "ACME TELEPHONE");
    EXPECT_EQ(d.Text(setting::PrinterTopMargin), "7");
    EXPECT_EQ(d.Value(setting::PrinterTopMargin), 7);
    EXPECT_EQ(d.Value(setting::ForegroundColor), 12);
    EXPECT_EQ(d.Text(setting::DeviceToPrintTo), "PRN");
    // For an existing file, line_at_load is filled from the loaded settings, which here are all
    // defaults for the slots it uses.
    EXPECT_EQ(d.line_at_load, "C:\\DVAN\\DVANTSR 02! 3 10 C \\DVAN\\ DVANRPT.DOC");
}

TEST_F(SettingsTest, ALineOfNineteenCharactersIsAFirstInstallationThatStillReadsItsSlots) {
    // A 19-character line still counts as a first installation, though its text fills the company
    // slot and the other slots take their defaults. One more character, 20 in all, makes it an
    // existing file.
    dos.File("DVANRPT.DEF") = "BIG COMPANY NAME 19\r\n";
    LoadSettings(d);
    EXPECT_TRUE(d.first_install);
    EXPECT_EQ(d.line_at_load, "");
    EXPECT_EQ(d.Text(setting::CompanyName), "BIG COMPANY NAME 19");
    EXPECT_EQ(d.Text(setting::HideCharacter), "~");

    dos.File("DVANRPT.DEF") = "BIG COMPANY NAME 20!\r\n";
    LoadSettings(d);
    EXPECT_FALSE(d.first_install);
}

TEST_F(SettingsTest, ANumberTooLargeForSixteenBitsIsHeldNotAnError) {
    // The company slot starts with 123456, which does not fit in 16 bits, so its Value is held at
    // 32767. After "-9999999" and a save, it is held at -32768.
    SettingsFileOf("123456 PHONES INC");
    LoadSettings(d);
    EXPECT_EQ(d.Value(setting::CompanyName), 32767);
    d.settings[setting::CompanyName].text = "-9999999";
    SaveSettings(d);
    EXPECT_EQ(d.Value(setting::CompanyName), -32768);
}

TEST_F(SettingsTest, SaveWritesFixedSlotsCutAndWithoutLeadingBlanks) {
    SettingsFileOf("");
    LoadSettings(d);
    // The company slot is 30 wide, so the 35-character name is cut to 30. Leading blanks are
    // dropped before padding, so "   LPT1" is stored as LPT1 plus 14 blanks in its 18-character
    // slot.
    d.settings[setting::CompanyName].text = "THIRTY-FIVE CHARACTERS OF COMPANY!!";  // 35
    d.settings[setting::DeviceToPrintTo].text = "   LPT1";
    d.settings[setting::PrinterColumnsWide].text = "132";
    SaveSettings(d);
    const std::string line = SettingsLine();
    ASSERT_EQ(line.size(), 276u);
    EXPECT_EQ(Slot(line, setting::CompanyName), "THIRTY-FIVE CHARACTERS OF COMP");
    EXPECT_EQ(Slot(line, setting::DeviceToPrintTo), "LPT1              ");
    EXPECT_EQ(Slot(line, setting::PrinterColumnsWide), "132");
    // An empty setting is written as blanks across its slot. A value narrower than its slot, like
    // "47" in a 3-wide slot, is padded on the right.
    EXPECT_EQ(Slot(line, setting::PrinterInitialization), std::string(18, ' '));
    EXPECT_EQ(Slot(line, setting::PositionOfNotes), "47 ");
    EXPECT_EQ(d.Value(setting::PrinterColumnsWide), 132);
    // Printer and company settings do not touch the loader line.
    EXPECT_FALSE(dos.Has("C:\\AUTOEXEC.BAT"));

    // Loading again trims the padding, so the values come back exactly as saved.
    LoadSettings(d);
    EXPECT_EQ(d.Text(setting::CompanyName), "THIRTY-FIVE CHARACTERS OF COMP");
    EXPECT_EQ(d.Text(setting::DeviceToPrintTo), "LPT1");
}

TEST_F(SettingsTest, FirstSaveWritesTheFullLineAndInstallsTheLoaderLine) {
    LoadSettings(d);
    // One Enter is queued for the key that the save waits for on a first installation.
    Press({"Enter"});
    SaveSettings(d);
    EXPECT_EQ(SettingsLine().size(), 276u);
    // The first save writes the full 276-character line and writes C:\AUTOEXEC.BAT holding the
    // loader line built from the default settings.
    EXPECT_EQ(dos.File("C:\\AUTOEXEC.BAT"),
              "C:\\DVAN\\DVANTSR 02! 3 10 C \\DVAN\\ DVANRPT.DOC\r\n");
}

TEST_F(SettingsTest, ErrorsWritingTheFileStopTheProgramWithTheirNumber) {
    SettingsFileOf("");
    LoadSettings(d);
    // Marking the file read-only makes the write fail, and SaveSettings throws a RunError carrying
    // run_error::PermissionDenied instead of returning.
    dos.read_only = {"DVANRPT.DEF"};
    try {
        SaveSettings(d);
        FAIL() << "a write-protected settings file was saved";
    } catch (const RunError& error) {
        EXPECT_EQ(error.number(), run_error::PermissionDenied);
    }
}

TEST_F(SettingsTest, OffsetsPrintsTheSlotLayoutOnPrnAndEndsTheProgram) {
    SettingsFileOf("  ACME");
    // The command word is found despite leading blanks and lower case. LoadSettings then prints
    // the layout and ends the program with code 0.
    SetCommandLine("  report offsets");
    EXPECT_EQ(EndsProgram([&] { LoadSettings(d); }), 0);
    std::vector<std::string> lines;
    std::string printed = dos.printed;
    ASSERT_EQ(printed.back(), '\f');
    printed.pop_back();
    // The printout ends in a form feed, and the rest splits at CR LF into one line per setting, 29
    // lines in all.
    for (std::size_t at = 0; at < printed.size();) {
        const std::size_t end = printed.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(printed.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 29u);
    // Each line shows the number in 3 columns, the 24-character label, the 1-based start and the
    // width in 4 columns each, and the loaded text between '>' and '<'. Slot 1 starts at 1 and is
    // 30 wide.
    EXPECT_EQ(lines[0], "  1 COMPANY NAME....(QUORVA)    1  30  >ACME<");
    EXPECT_EQ(lines[3], "  4 PRINTER INITIALIZATION()   33  18  ><");
    EXPECT_EQ(lines[28], " 29 POSITION OF NOTES....(7)  274   3  >47<");
    // File number 5 is no longer open once the program has ended.
    EXPECT_FALSE(rt.files.IsOpen(5));
}

TEST_F(SettingsTest, OffsetsWaitsForAPrinterThatIsOffLineAndRetriesTheSameLine) {
    SetCommandLine("OFFSETS");
    dos.printer_failures = 2;
    Press({"Enter", "Enter"});
    EXPECT_EQ(EndsProgram([&] { LoadSettings(d); }), 0);
    EXPECT_EQ(dos.printed.substr(0, 33), "  1 COMPANY NAME....(QUORVA)    1");
    EXPECT_EQ(std::count(dos.printed.begin(), dos.printed.end(), '\n'), 29);
}

}  // namespace
}  // namespace rpt::testing
