// SetupEditor: the form, its boxes and the edit loop.
#include "rpt/setup/setup_editor.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "rpt/runtime/text.h"
#include "rpt/setup/line_editor.h"
#include "rpt/setup/screen_routines.h"
#include "rpt/setup/settings_file.h"

namespace rpt {

namespace {

// Double-line frame characters of code page 437, used here whatever the box setting says.
constexpr char kDoubleHorizontal = '\xCD';
// These are written as raw bytes, so the frames come out right only on a console using that code
// page.
constexpr char kDoubleVertical = '\xBA';
constexpr char kDoubleTopLeft = '\xC9';
constexpr char kDoubleTopRight = '\xBB';
constexpr char kDoubleBottomLeft = '\xC8';
constexpr char kDoubleBottomRight = '\xBC';
constexpr char kDoubleTeeRight = '\xCC';  // a separator's left end
constexpr char kDoubleTeeLeft = '\xB9';   // and its right end

// The notice box is 15 rows high (top border, 2 ownership rows, separator, 10 notice rows, bottom
// border), so it covers rows 3 to 17. At 34 inside plus two frame characters from column 45, it
// ends at column 80.
constexpr int kNoticeColumn = 45;
constexpr int kNoticeTop = 3;
constexpr int kNoticeInside = 34;
// Six rows from row 20 reach row 25, and 12 inside plus the frame from column 67 ends at column
// 80, so this box sits in the screen's bottom-right corner.
constexpr int kKeyBoxColumn = 67;
constexpr int kKeyBoxTop = 20;
constexpr int kKeyBoxInside = 12;
constexpr int kHelpLeft = 40;
constexpr int kHelpRight = 80;
constexpr int kBottomRow = 25;
// Used to estimate how many rows a help text needs inside the help box.
constexpr int kHelpCharsPerRow = 30;

// The two rows above the separator; like the notice rows, they get a blank added on each side.
constexpr std::array<std::string_view, 2> kOwnership{
    "Dialvane(TM) is a product of the",
    "Quorva company. Copyright 1991. ",
};
// Centred within the separator line that replaces part of the horizontal border.
constexpr std::string_view kContact = " Call Quorva: 555-0142 ";
constexpr std::array<std::string_view, 10> kNoticeText{
    "Initial installations and system", "changes  cause  Dialvane's setup",
    "to write a line in your AUTOEXEC", "batch file in the root directory",
    "of your hard drive. The one line", "it alters will have the filename",
    "DVANTSR in it.  This is the line", "which loads the resident portion",
    "of Dialvane each time the system", "starts. Thanks for your support!",
};
// Printed without padding, so each text must fill the 12-character inside exactly.
constexpr std::array<std::string_view, 4> kKeyText{" <F10>Saves ", " ---------- ", " ---------- ",
                                                   " <Alt-H>elp "};

// Every text keeps the frame of its box: a blank on each side inside the notice box.
template <std::size_t N>
constexpr bool AllOfWidth(const std::array<std::string_view, N>& texts, std::size_t width) {
    for (std::string_view text : texts)
        if (text.size() != width) return false;
    return true;
}
// Each text plus the blank on either side must equal the 34-character inside, or the right frame
// would be out of line.
static_assert(AllOfWidth(kOwnership, kNoticeInside - 2) &&
              AllOfWidth(kNoticeText, kNoticeInside - 2));
static_assert(AllOfWidth(kKeyText, kKeyBoxInside));
// If this failed, the centring offset (kNoticeInside - size) / 2 would wrap around in unsigned
// arithmetic and replace would throw.
static_assert(kContact.size() <= kNoticeInside);

void PrintAt(Dvanrpt& d, int row, int column, std::string_view text) {
    d.rt.console.Locate(row, column);
    d.rt.console.Print(text);
}

// The text must already have the box's inside width; nothing here pads or cuts it.
std::string Framed(std::string_view text) {
    return kDoubleVertical + std::string(text) + kDoubleVertical;
}

void DrawNoticeBox(Dvanrpt& d) {
    int row = kNoticeTop;
    const std::string border(kNoticeInside, kDoubleHorizontal);
    PrintAt(d, row++, kNoticeColumn, kDoubleTopLeft + border + kDoubleTopRight);
    for (std::string_view text : kOwnership)
        PrintAt(d, row++, kNoticeColumn, Framed(" " + std::string(text) + " "));
    std::string separator = border;
    // The 23-character contact text starts at offset (34 - 23) / 2 = 5. That leaves 5 border
    // characters before it and 6 after.
    separator.replace((kNoticeInside - kContact.size()) / 2, kContact.size(), kContact);
    PrintAt(d, row++, kNoticeColumn, kDoubleTeeRight + separator + kDoubleTeeLeft);
    for (std::string_view text : kNoticeText)
        PrintAt(d, row++, kNoticeColumn, Framed(" " + std::string(text) + " "));
    PrintAt(d, row, kNoticeColumn, kDoubleBottomLeft + border + kDoubleBottomRight);
}

void DrawKeyBox(Dvanrpt& d) {
    int row = kKeyBoxTop;
    const std::string border(kKeyBoxInside, kDoubleHorizontal);
    PrintAt(d, row++, kKeyBoxColumn, kDoubleTopLeft + border + kDoubleTopRight);
    for (std::string_view text : kKeyText)
        PrintAt(d, row++, kKeyBoxColumn, Framed(text));
    PrintAt(d, row, kKeyBoxColumn, kDoubleBottomLeft + border + kDoubleBottomRight);
}

// The screen is cleared first, so each call redraws the whole form from the current texts.
void DrawForm(Dvanrpt& d) {
    d.rt.console.Cls();
    PrintAt(d, 5, 1, "-- PRINTER SETUP --");
    PrintAt(d, 14, 1, "-- GENERAL SETUP --");
    DrawNoticeBox(d);
    DrawKeyBox(d);
    // Only entries up to offered appear, each on its own row. The headings at rows 5 and 14 sit
    // just above the first printer entry (row 6) and the first general entry (row 15).
    for (int i = 1; i <= d.settings.offered; ++i) {
        const Setting& entry = d.settings[i];
        PrintAt(d, entry.row, entry.column, entry.label + ": " + entry.text);
    }
}

// Both bounds are inclusive, so Outside(40, 40, 254) is false.
bool Outside(int value, int low, int high) {
    return value < low || value > high;
}

// Whether an entry's new value fails its check; such a value silently takes the default.
bool FailsCheck(const Dvanrpt& d, int number) {
    using namespace setting;
    // This is read after SetupEditor has stored the edited text and its numeric value.
    const int value = d.Value(number);
    switch (number) {
        case CreateExportFiles:
            // Any text other than exactly "Y" fails, including "y", and so falls back to the label
            // default "N". This leaves the field two-valued.
            return d.Text(number) != "Y";
        case PrinterColumnsWide:
            // For example, 132 passes, while 30 silently becomes the default 80.
            return Outside(value, 40, 254);
        case PrinterPageLength:
            return Outside(value, 20, 254);
        case PrinterTopMargin:
        case PrinterBottomMargin:
            return Outside(value, 0, 20);
        case PrinterLeftMargin:
            return Outside(value, 0, 40);
        case UseBoxGraphicChars:
            // This mirrors the export case: anything but exactly "N" reverts to the default "Y".
            return d.Text(number) != "N";
        // A negative minimum would run into the hot key on the loader line and shift every
        // argument DVANTSR reads after it.
        case MinSecondsToLog:
            return value < 0;
        default:
            // Every other entry, including the name, file names, drive and hot key, is accepted as
            // typed.
            return false;
    }
}

void ShowHelp(Dvanrpt& d, int number) {
    const std::string& help = d.settings[number].help;
    // For example, a 90-character help gives 90 / 30 + 3 = 6 rows, so the box spans rows 19 to 25
    // between columns 40 and 80.
    const int height = CInt(static_cast<double>(help.size()) / kHelpCharsPerRow + 3);
    MessageBox(d, help, kBottomRow - height, kHelpLeft, kBottomRow, kHelpRight);
}

}  // namespace

void SetupEditor(Dvanrpt& d) {
    DrawForm(d);
    int field = 1;
    // This is zero so the loop body runs at least once, starting on field 1.
    int exit_key = 0;
    // The key that ended the last edit decides both the exit and the next field. F10 and Esc end
    // the loop alike.
    while (exit_key != key::F10 && exit_key != key::Esc) {
        Setting& entry = d.settings[field];
        d.rt.console.Locate(entry.row, entry.column);
        // The edit works on a copy, which is stored back with its numeric value before checking.
        std::string text = entry.text;
        EditField(d.rt, entry.label, text, entry.width, exit_key);
        entry.text = text;
        entry.value = NumericValue(text);
        // A value that fails its check is replaced by the label default with no message, and its
        // numeric value is recomputed to match.
        if (FailsCheck(d, field)) {
            entry.text = SettingDefault(d.settings, field);
            entry.value = NumericValue(entry.text);
        }
        switch (exit_key) {
            case key::Up:
                // Up on field 1 stays on field 1, and Down or Enter on the last offered field
                // stays there; the form does not wrap.
                field = std::max(field - 1, 1);
                break;
            case key::Down:
            case key::Enter:
                field = std::min(field + 1, static_cast<int>(d.settings.offered));
                break;
            case key::AltH:
                // After the help box, the loop edits the same field again.
                ShowHelp(d, field);
                break;
            default:
                break;  // the same field is edited again
        }
    }
    // This runs for F10 and Esc alike, and SaveSettings writes all table entries, not only the
    // offered ones.
    SaveSettings(d);
}

}  // namespace rpt
