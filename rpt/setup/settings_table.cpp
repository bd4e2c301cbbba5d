// The built-in settings table.
#include "rpt/setup/settings_table.h"

#include "rpt/runtime/text.h"

namespace rpt {

namespace {

// SettingDefault adds this to the three note-position defaults only, so the label default 1 of
// POSITION OF INOUT becomes 41 and 7 of POSITION OF NOTES becomes 47.
constexpr int kNoteColumn = 40;  // the note text starts after column 40 of an expanded record
// The setup form draws and edits entries 1 to 14 (company name through hard drive used); the later
// entries keep whatever the settings file or their defaults give them.
constexpr int kOfferedOnForm = 14;

// One row of the built-in table, in entry order. No slot start is stored, because
// LoadSettingsTable derives it by adding up the widths of the rows before.
struct BuiltIn {
    const char* label;
    int16_t width;
    int16_t row;
    const char* help;
};

// Prefixes the help of the six entries from the hot key to the note file name. Its trailing blank
// separates it from each entry's own text.
constexpr const char* kLoaderWarning =
    "A CHANGE HERE WILL ALTER YOUR DVANTSR COMMAND IN YOUR AUTOEXEC.BAT FILE. ";

// The help texts built by concatenation live in function-local statics, so the c_str pointers
// stored in the table stay valid for the rest of the program. They are declared before the table,
// so they are constructed before its initializer reads them.
const std::array<BuiltIn, SettingsTable::kEntries>& BuiltInTable() {
    static const std::string loader = kLoaderWarning;
    static const std::string hot_key = loader + "Call Quorva if Alt-1 will not work for you.";
    static const std::string minimum =
        loader +
        "Setting this to say, 10 seconds, will mean all calls of 9 seconds or less will be "
        "ignored.";
    static const std::string drive =
        loader + "Which drive is used for the Dialvane programs and data files.";
    static const std::string device =
        loader + "When you run Ctrl-D on the main screen, this is set for you.";
    static const std::string directory =
        loader + "The subdirectory for Dialvane and your note file.";
    static const std::string notes =
        loader + "The actual name of the raw data note file used with Dialvane.";
    // The widths of all 29 rows add up to 276, which is SettingsTable::kRecordLength, so the slots
    // exactly fill one settings line. The last eight rows repeat form rows 3 to 11, but DrawForm
    // only draws the first offered entries.
    static const std::array<BuiltIn, SettingsTable::kEntries> table{{
        {"COMPANY NAME....(QUORVA)", 30, 1,
         "This can be any name you wish. It will appear on all the reports headers."},
        {"HIDE CHARACTER.......(~)", 1, 2,
         "This character, if used will be used to separate the notes printed on reports. "
         "With the note 'Helped fix HD~for the fifth!!! time.' The hide character could be "
         "used to hide everything after the ~. The note would read 'Helped fix HD'."},
        {"CREATE EXPORT FILES..(N)", 1, 3,
         "If this option is chosen, a comma delimited file called DVANRPT.EXP is produced "
         "each time the report writer is run."},
        {"PRINTER INITIALIZATION()", 18, 6,
         "If used, this string of characters should be in the form, #27#15 for sending <Esc>, "
         "decimal 15. In other words, find out what the decimal codes you would like to send "
         "to the printer and enter them with a '#' sign before each number."},
        {"PRINTER COLUMNS WIDE(80)", 3, 7,
         "If you are telling the printer to init itself in compressed mode, you may want to "
         "make this 132 or if you are already using a wide carriage printer."},
        {"PRINTER PAGE LENGTH.(66)", 3, 8,
         "If you are using a short form or long form or have your printer set to other than 6 "
         "lines per vertical inch, alter this length."},
        {"PRINTER TOP MARGIN...(5)", 3, 9,
         "If you are finding too little white space at the top of each page."},
        {"PRINTER BOTTOM MARGIN(5)", 3, 10,
         "If you are finding too little white space at the bottom of each page, add some lines "
         "here."},
        {"PRINTER LEFT MARGIN..(0)", 3, 11,
         "This option let's you indent when the printer prints."},
        {"DEVICE TO PRINT TO.(PRN)", 18, 12, "This can be any valid filename or device name."},
        {"USE BOX GRAPHIC CHARS(Y)", 1, 15,
         "If your printer or screen doesn't print the \xC9\xCD\xCD\xCD\xBB characters, set this "
         "to 'N'o."},
        {"HOT KEY TO POPUP...(02!)", 3, 16, hot_key.c_str()},
        {"MIN. SECONDS TO LOG..(3)", 3, 17, minimum.c_str()},
        {"HARD DRIVE USED......(C)", 1, 18, drive.c_str()},
        {"DEVICE CODE.........(10)", 2, 19, device.c_str()},
        {"SUBDIRECTORY....(\\DVAN\\)", 30, 20, directory.c_str()},
        {"FILE notes.(DVANRPT.DOC)", 12, 21, notes.c_str()},
        {"FILE select(DVANRPT.SEL)", 30, 22,
         "Holds the last TYPE and SELECTION CRITERIA you entered from the last report you ran."},
        {"FILE work..(DVANRPT.WRK)", 30, 23, "Copy of raw data to use while reports are running."},
        {"FILE report(DVANRPT.PRN)", 30, 24,
         "Printer image of last report run. This image is copied to your print device at print "
         "time. To process this separately, you could set your print device to NUL and then "
         "handle the print file in a batch file after this program runs."},
        {"FILE reject(DVANRPT.REJ)", 30, 25,
         "If your raw data has been corrupted, the unreadable lines will be dumped into his "
         "file. This is the reject file."},
        {"BACKGROUND COLOR.....(1)", 2, 3,
         "This is automatically changed with the Ctrl-? option on the main screen"},
        {"FOREGROUND COLOR....(11)", 2, 4,
         "This is automatically changed with the Ctrl-T option on the main screen"},
        {"MESSAGE TEXT COLOR..(14)", 2, 6,
         "This is automatically changed with the Ctrl-T option on the main screen"},
        {"POSITION OF INOUT....(1)", 3, 7,
         "Many people want to distinguish between INBOUND and OUTBOUND calls. The default is 1 "
         "here. This means that the first character you type in a note should be either an I "
         "or an O. If you don't want to label notes as IN/OUT, just answer zero here."},
        {"LENGTH OF INOUT......(1)", 3, 8,
         "Most people use a single letter as the indication of IN/OUT calls. If you don't want "
         "to know whether a call was IN or OUT, just put zero here."},
        {"POSITION OF ACCOUNT..(3)", 3, 9,
         "Many people want to distinguish between different accounts when they report on phone "
         "usage. This field allows you to say where you will be entering account codes. If "
         "you don't want to use account codes, just answer zero here."},
        {"LENGTH OF ACCOUNT....(3)", 3, 10,
         "Many people use a 3 character code for accounts and that is the default. You can "
         "make it any length you like or zero and not use account numbers."},
        {"POSITION OF NOTES....(7)", 3, 11,
         "This is normally the next space after the end of your account number."},
    }};
    return table;
}

// Only the three positions are columns of the expanded record. The two lengths are character
// counts and keep their label number unchanged.
bool IsNotePosition(int number) {
    return number == setting::PositionOfInout || number == setting::PositionOfAccount ||
           number == setting::PositionOfNotes;
}

}  // namespace

// Slots are laid end to end from column 1: entry 1 takes columns 1 to 30, entry 2 column 31, entry
// 3 column 32, and entry 29 ends at column 276.
void LoadSettingsTable(SettingsTable& table) {
    int16_t start = 1;
    for (int i = 1; i <= SettingsTable::kEntries; ++i) {
        // The built-in array is 0-based while the table is 1-based with [0] unused, hence i - 1.
        const BuiltIn& built_in = BuiltInTable()[static_cast<std::size_t>(i - 1)];
        Setting& entry = table[i];
        entry.label = built_in.label;
        entry.width = built_in.width;
        entry.start = start;
        entry.row = built_in.row;
        // Every label is printed from column 1 of its form row.
        entry.column = 1;
        entry.help = built_in.help;
        // The next slot starts right after this one, so changing any width moves every later slot
        // in the settings file.
        start = static_cast<int16_t>(start + built_in.width);
    }
    table.count = SettingsTable::kEntries;
    table.offered = kOfferedOnForm;
}

// The default is taken from the first "(" up to, but not including, the label's last character.
// For "PRINTER INITIALIZATION()" the length works out to 0, so that default is empty.
std::string SettingDefault(const SettingsTable& table, int number) {
    const std::string& label = table[number].label;
    const int open = InStr(label, "(");
    // For "PRINTER COLUMNS WIDE(80)" (24 characters), InStr gives 21, so Mid starts at 22 with
    // length 24 - 21 - 1 = 2, giving "80" without the ")".
    const std::string in_label = Mid(label, open + 1, static_cast<int>(label.size()) - open - 1);
    // For example "(3)" on POSITION OF ACCOUNT gives 3 + 40, returned as the text of 43.
    if (IsNotePosition(number)) return Str(NumericValue(in_label) + kNoteColumn);
    return in_label;
}

}  // namespace rpt
