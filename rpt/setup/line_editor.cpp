// WaitKey and EditField.
#include "rpt/setup/line_editor.h"

#include <algorithm>
#include <array>

#include "rpt/runtime/text.h"

namespace rpt {

namespace {

// Shown in empty cells. IsAccepted rejects it, so it can never be typed in.
constexpr char kFill = '_';
constexpr char kStartMark = '\xFF';  // marks where the cursor starts in the initial text
constexpr int kMiddleRow = 12;
// 99 as the row or the column of the prompt's place prefix means the middle of the screen.
constexpr int kPlaceMeaningMiddle = 99;

// Keys that end editing; the caller decides what they mean.
constexpr std::array kExitKeys{key::Up,    key::Down, key::Tab, key::ShiftTab,
                               key::Enter, key::Esc,  key::F10, key::PgUp,
                               key::PgDn,  key::AltH, 1,        2,
                               3,          4,         6,        10,
                               11,         12,        14,       15,
                               16,         17,        18,       19,
                               20,         21};

// Printable ASCII is typed into the field, except the grave accent and the fill character.
bool IsAccepted(int code) {
    return code >= ' ' && code <= '~' && code != '`' && code != kFill;
}

// Pads 0-9 to two digits so a place fits the four-character prefix. Example: row 5, column 12
// gives "0512".
std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + Str(n);
}

}  // namespace

// While no key waits, the cell under the cursor is drawn as a blank and then as cursor_char, and
// the cursor is put back each time. After that the rest of the time slice is given away. A
// cursor_char below 1 skips the drawing.
int WaitKey(Runtime& rt, int cursor_char) {
    Console& console = rt.console;
    console.SyncCursor();
    for (;;) {
        if (const int code = rt.keys.PollKey()) return code;
        if (cursor_char >= 1) {
            const CursorAt at = console.Cursor();
            console.Print(" ");
            console.SetCursor(at);
            console.Print(std::string(1, static_cast<char>(cursor_char)));
            console.SetCursor(at);
        }
        rt.keys.ReleaseTimeSlice();
    }
}

void EditField(Runtime& rt, std::string_view prompt, std::string& text, int width, int& exit_key,
               LeadingBlanks leading) {
    Console& console = rt.console;
    width = std::max(width, 0);

    // Where the field goes, and the prompt shown before it.
    std::string p(prompt);
    const std::string suffix = p.empty() ? "" : ": ";
    // A prompt whose first four characters are not a number of at least 1 gets the cursor's place
    // put in front of it. Example: "Name" at row 3, column 10 becomes "0310Name".
    if (NumericValue(Left(p, 4)) < 1) {
        const CursorAt at = console.Cursor();
        p = TwoDigits(at.row) + TwoDigits(at.column) + p;
    }
    int row = NumericValue(Mid(p, 1, 2));
    int column = NumericValue(Mid(p, 3, 2));
    if (row == kPlaceMeaningMiddle) row = kMiddleRow;
    if (column == kPlaceMeaningMiddle)
        column = CInt(40 - (width + static_cast<int>(p.size())) / 2.0);
    row = std::max(row, 1);
    column = std::max(column, 1);

    // The working text: exactly `width` cells, blanks and empty cells shown as the fill.
    std::string source = text;
    // The first start mark sets the starting cell. It becomes a blank before trimming.
    const int start_mark = InStr(source, std::string_view(&kStartMark, 1));
    if (start_mark > 0) source[static_cast<std::size_t>(start_mark - 1)] = ' ';
    // Keep leaves leading blanks in place, while the other choice trims them too. The text is then
    // cut to the field's width.
    std::string cells = Left(leading == LeadingBlanks::Keep ? RTrim(source) : Trim(source), width);
    std::replace(cells.begin(), cells.end(), ' ', kFill);
    cells.resize(static_cast<std::size_t>(width), kFill);

    console.Locate(row, column);
    console.Print(Mid(p, 5) + suffix);
    const CursorAt origin = console.Cursor();
    console.Print(cells);
    console.SetCursor(origin);

    // cell takes a 1-based index into cells.
    auto cell = [&](int index) -> char& { return cells[static_cast<std::size_t>(index - 1)]; };
    auto rewrite = [&] {
        console.SetCursor(origin);
        console.Print(cells);
    };
    // The cursor stays inside the field, also when the start mark lay past its end.
    int index = std::clamp(start_mark > 0 ? start_mark : 1, 1, std::max(width, 1));
    // exit_key ends as the key that stopped editing. Movement keys also set it, and a typed
    // character resets it to 0.
    exit_key = 0;
    for (bool running = true; running;) {
        // A cell holding a blank, left by Ins or Backspace, is shown as the fill under the cursor.
        const char under = width > 0 && cell(index) != ' ' ? cell(index) : kFill;
        console.Locate(origin.row, origin.column + index - 1);
        const int code = WaitKey(rt, static_cast<uint8_t>(under));
        if (code <= 255 && IsAccepted(code)) {
            exit_key = 0;
            // A zero-width field takes no characters but goes on waiting.
            if (width == 0) continue;
            cell(index) = UpperChar(static_cast<char>(code));
            console.Locate(origin.row, origin.column + index - 1);
            console.Print(std::string(1, cell(index)));
            // On the last cell the cursor stays put, so further typing overwrites that cell.
            index = std::min(index + 1, width);
            continue;
        }
        exit_key = code;
        switch (code) {
            case key::Home:
                index = 1;
                break;
            case key::End:
                // Moves just after the last cell that is not fill, held to the last cell. Blanks
                // left by Backspace count as content here. If every cell is fill, the cursor stays
                // where it is.
                for (int j = width; j >= 1; --j) {
                    if (cell(j) != kFill) {
                        index = std::min(j + 1, width);
                        break;
                    }
                }
                break;
            case key::Del:
                if (width == 0) break;
                // Shifts the rest of the field left and pads it with fill, keeping exactly `width`
                // cells.
                cells.erase(static_cast<std::size_t>(index - 1), 1);
                cells.push_back(kFill);
                rewrite();
                break;
            case key::Ins:
                if (width == 0) break;
                // Opens a blank at the cursor and drops the last cell, so a character in the last
                // cell is lost.
                cells.insert(static_cast<std::size_t>(index - 1), 1, ' ');
                cells.pop_back();
                rewrite();
                break;
            case key::Right:
                index = std::min(index + 1, std::max(width, 1));
                break;
            case key::Left:
                index = std::max(index - 1, 1);
                break;
            case key::Backspace:
                if (index != 1) {
                    // Blanks the cell before the cursor without shifting the cells after it.
                    cell(index - 1) = ' ';
                    --index;
                }
                break;
            default:
                // Any other command key is ignored and editing goes on.
                running = std::find(kExitKeys.begin(), kExitKeys.end(), code) == kExitKeys.end();
                break;
        }
    }

    // Fill turns back into blanks and trailing blanks are dropped. The field is then redrawn
    // padded with blanks to its width, so no fill stays on screen.
    std::replace(cells.begin(), cells.end(), kFill, ' ');
    text = RTrim(cells);
    console.SetCursor(origin);
    console.Print(text + std::string(static_cast<std::size_t>(width) - text.size(), ' '));
}

}  // namespace rpt
