// NoteLayoutScreen.
#include "rpt/setup/note_layout.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "rpt/runtime/text.h"
#include "rpt/setup/line_editor.h"
#include "rpt/setup/settings_file.h"

namespace rpt {

namespace {

constexpr int kLayoutColumns = 80;
constexpr int kNoteColumn = 41;  // where the note text begins in an expanded call record
constexpr int kFieldWidth = kLayoutColumns - kNoteColumn + 1;

constexpr std::array<std::string_view, 23> kExplanation{
    "    --- You Can Tell Dialvane Where You Are Normally Entering Things ---",
    "Don't let this confuse you. Use Dialvane for a few days, tryout a few reports ",
    "and decide the easiest format for your entering notes. Then come back here. ",
    "With Dialvane you have the option of using ACCOUNT codes and INOUT codes for ",
    "inbound and outbound calls. To tell Dialvane you would like to use the INOUT ",
    "code, put an 'I' on the line below where you always put your 'I' or 'O' for ",
    "inbound or outbound calls. To use ACCOUNT codes, just put a string of A's where ",
    "you will always put your account numbers in your notes. When the system is ",
    "installed, it defaults to using INOUT as the first character in your note, ",
    "skips a space and an ACCOUNT code of 3 characters comes next. The NOTES are ",
    "shown with a single 'N' since the note field will begin with an 'N' and include ",
    "the rest of the entire record. For example...",
    "",
    "I AAA N          ---- The default example",
    "IAAAN            ---- You might want to save the skipped spaces",
    "AAAAAAAAAAAAAA N ---- To only use a 14 character account number",
    "IIN              ---- To only use INOUT, but have it a 2 character code",
    "N                ---- To only use the note field ",
    "",
    "For more explanation, see the manual. Keep in mind, changing this has no",
    "effect on your actual notes, it only tells the report writer where to look",
    "for the specific items. Pretend the line below is the first line of your",
    "note file as it pops up on the screen. Press <Esc> or enter your letters:",
};

// Puts `length` copies of `mark` from column `position`; what passes column 80 is dropped,
// and so is a field whose position lies past the line.
void Mark(std::string& layout, int position, int length, char mark) {
    if (position <= 0 || length <= 0) return;
    for (int column = position; column < position + length && column <= kLayoutColumns; ++column)
        layout[static_cast<std::size_t>(column - 1)] = mark;
}

struct Field {
    int position = 0;
    int length = 0;
};

// Where the marks of one letter lie: the first one and how many there are anywhere.
Field Find(std::string_view layout, char mark) {
    const auto count = std::count(layout.begin(), layout.end(), mark);
    if (count == 0) return {};
    return {static_cast<int>(layout.find(mark)) + 1, static_cast<int>(count)};
}

}  // namespace

void NoteLayoutScreen(Dvanrpt& d) {
    using namespace setting;
    Console& console = d.rt.console;
    console.Cls();
    for (std::string_view line : kExplanation) {
        console.Print(line);
        console.NewLine();
    }

    std::string layout(kLayoutColumns, ' ');
    Mark(layout, d.Value(PositionOfInout), d.Value(LengthOfInout), 'I');
    Mark(layout, d.Value(PositionOfAccount), d.Value(LengthOfAccount), 'A');
    Mark(layout, d.Value(PositionOfNotes), 1, 'N');
    const std::string old_layout = RTrim(layout);

    // Whichever key ends the field, what it holds is taken. The field keeps the blanks in
    // front of the first letter: dropping them would shift every letter left, and leaving
    // the screen would move the fields without the user changing anything.
    std::string text = Mid(layout, kNoteColumn, kFieldWidth);
    int exit_key = 0;
    EditField(d.rt, "2505Enter your I's A's and N's here", text, kFieldWidth, exit_key,
              LeadingBlanks::Keep);
    const std::string new_layout = std::string(kNoteColumn - 1, ' ') + text;
    if (new_layout == old_layout) return;

    const Field inout = Find(new_layout, 'I');
    const Field account = Find(new_layout, 'A');
    const Field note = Find(new_layout, 'N');
    d.settings[PositionOfInout].text = Str(inout.position);
    d.settings[LengthOfInout].text = Str(inout.length);
    d.settings[PositionOfAccount].text = Str(account.position);
    d.settings[LengthOfAccount].text = Str(account.length);
    d.settings[PositionOfNotes].text = Str(note.position);
    SaveSettings(d);
}

}  // namespace rpt
