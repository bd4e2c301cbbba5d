// The settings table: every adjustable value of DVANRPT, and the six it hands to the resident
// program, as 29 numbered entries with their label (default included), file slot, place on
// the setup form, help text and current value as text and as a number.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rpt {

// Entry numbers, 1-based as the table counts them.
namespace setting {
inline constexpr int CompanyName = 1;
inline constexpr int HideCharacter = 2;
inline constexpr int CreateExportFiles = 3;
inline constexpr int PrinterInitialization = 4;
inline constexpr int PrinterColumnsWide = 5;
inline constexpr int PrinterPageLength = 6;
inline constexpr int PrinterTopMargin = 7;
inline constexpr int PrinterBottomMargin = 8;
inline constexpr int PrinterLeftMargin = 9;
inline constexpr int DeviceToPrintTo = 10;
inline constexpr int UseBoxGraphicChars = 11;
inline constexpr int HotKeyToPopup = 12;
inline constexpr int MinSecondsToLog = 13;
inline constexpr int HardDriveUsed = 14;
inline constexpr int DeviceCode = 15;
inline constexpr int Subdirectory = 16;
inline constexpr int FileNotes = 17;
inline constexpr int FileSelect = 18;
inline constexpr int FileWork = 19;
inline constexpr int FileReport = 20;
inline constexpr int FileReject = 21;
inline constexpr int BackgroundColor = 22;
inline constexpr int ForegroundColor = 23;
inline constexpr int MessageTextColor = 24;
inline constexpr int PositionOfInout = 25;
inline constexpr int LengthOfInout = 26;
inline constexpr int PositionOfAccount = 27;
inline constexpr int LengthOfAccount = 28;
inline constexpr int PositionOfNotes = 29;
}  // namespace setting

struct Setting {
    std::string label;  // 24 characters: name, dots, "(default)"
    int16_t width = 0;  // characters of its slot in the settings file
    int16_t start = 0;  // 1-based column of its slot
    int16_t row = 0;    // where the setup form shows it
    int16_t column = 0;
    std::string help;
    std::string text;   // current value
    int16_t value = 0;  // numeric value of the text
};

struct SettingsTable {
    static constexpr int kEntries = 29;
    // The settings file's line: the slots of all entries.
    static constexpr int kRecordLength = 276;

    Setting& operator[](int number) { return entries[static_cast<std::size_t>(number)]; }
    const Setting& operator[](int number) const {
        return entries[static_cast<std::size_t>(number)];
    }

    std::array<Setting, kEntries + 1> entries;  // [0] unused
    int16_t count = 0;                          // entries in the table
    int16_t offered = 0;                        // entries the setup form edits
};

// Fills labels, widths, slot starts, form places and help texts from the built-in table and
// sets the counts; text and numeric values are left alone.
void LoadSettingsTable(SettingsTable& table);

// The default text of an entry: its label between the first "(" and the last character. The
// three positions of the note layout count columns of the expanded call record, where the
// note begins at column 41, so their defaults are the label's number plus 40.
std::string SettingDefault(const SettingsTable& table, int number);

}  // namespace rpt
