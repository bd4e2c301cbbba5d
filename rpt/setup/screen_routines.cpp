// CenterLine, ClearRows, PressEnter and MessageBox.
#include "rpt/setup/screen_routines.h"

#include <algorithm>
#include <vector>

#include "rpt/runtime/text.h"
#include "rpt/setup/line_editor.h"

namespace rpt {

namespace {
constexpr int kPromptRow = 24;
constexpr int kWordWrapSlack = 8;  // a blank this near the end of a row starts the next one
// PressEnter adds this to the end of row 25.
constexpr std::string_view kPressEnter = " <Press Enter>";
// MessageBox writes this on the bottom border, two columns in from the left corner.
constexpr std::string_view kEnterMark = "<Enter>";
}  // namespace

void NormalColors(Dvanrpt& d) {
    // Text colour comes first and background second; every routine here ends by calling this.
    d.rt.console.Color(d.Value(setting::ForegroundColor), d.Value(setting::BackgroundColor));
}

BoxChars ChooseBoxChars(const Dvanrpt& d) {
    // The order follows BoxChars: top-left, top-right, bottom-left, bottom-right, horizontal,
    // vertical. Any value other than exactly "Y" gives the plain set.
    if (d.Text(setting::UseBoxGraphicChars) == "Y")
        return {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
    return {'/', '\\', '\\', '/', '-', '|'};
}

std::string SaveChars(Dvanrpt& d, int row, int left, int right) {
    std::string saved;
    for (int column = left; column <= right; ++column)
        saved += static_cast<char>(d.rt.console.CharAt(row, column));
    return saved;
}

void CenterLine(Dvanrpt& d, int row, std::string_view text) {
    Console& console = d.rt.console;
    const std::string line = Left(text, Console::kColumns);
    const CursorAt cursor = console.Cursor();
    const int background = d.Value(setting::BackgroundColor);
    const int line_color = row == 1 || row == 2 ? kBrightWhite : d.Value(setting::ForegroundColor);
    const int key_color = d.Value(setting::MessageTextColor);

    console.Color(line_color, background);
    // A 20-character line gets 40 - 10 = 30 blanks and starts in column 31; an 80-character line
    // gets none.
    const int indent = CInt(40 - static_cast<double>(line.size()) / 2);
    std::string rest = std::string(static_cast<std::size_t>(std::max(indent, 0)), ' ') + line;
    console.Locate(row, 1);
    // Each pass prints the text before '<' in the line colour, then '<' through '>' in the key
    // colour. "Press <Esc> to quit" prints "Press ", then "<Esc>", then " to quit". A '<' with no
    // '>' puts the rest of the line in the key colour.
    for (int open = InStr(rest, "<"); open > 0; open = InStr(rest, "<")) {
        console.Print(Left(rest, open - 1));
        console.Color(key_color, background);
        const int close = InStr(rest, ">", open);
        const int key_end = close > 0 ? close : static_cast<int>(rest.size());
        console.Print(Mid(rest, open, key_end - open + 1));
        rest = Mid(rest, key_end + 1);
        console.Color(line_color, background);
    }
    console.Print(rest);
    console.SetCursor(cursor);
    NormalColors(d);
}

void ClearRows(Dvanrpt& d, int first, int last) {
    const std::string blanks(Console::kColumns, ' ');
    for (int row = first; row <= last; ++row) {
        d.rt.console.Locate(row, 1);
        d.rt.console.Print(blanks);
    }
}

int PressEnter(Dvanrpt& d, std::string_view line1, std::string_view line2) {
    Console& console = d.rt.console;
    d.rt.sound.Bell();
    const std::string saved24 = SaveChars(d, kPromptRow, 1, Console::kColumns);
    const std::string saved25 = SaveChars(d, kPromptRow + 1, 1, Console::kColumns);
    const CursorAt cursor = console.Cursor();

    // Each line keeps to its row, so putting the two rows back restores the whole screen.
    console.Locate(kPromptRow, 1);
    console.Print(Left(line1, Console::kColumns));
    console.Locate(kPromptRow + 1, 1);
    // Cutting the text at the screen width keeps it from running onto the next row or scrolling
    // the screen.
    console.Print(Left(std::string(line2) + std::string(kPressEnter), Console::kColumns));
    const int code = WaitKey(d.rt, 0);

    console.Locate(kPromptRow, 1);
    console.Print(saved24);
    console.Locate(kPromptRow + 1, 1);
    console.Print(saved25);
    console.SetCursor(cursor);
    return code;
}

void MessageBox(Dvanrpt& d, std::string_view text, int top, int left, int bottom, int right) {
    Console& console = d.rt.console;
    const BoxChars box = ChooseBoxChars(d);
    const CursorAt cursor = console.Cursor();
    std::vector<std::string> saved;
    for (int row = top; row <= bottom; ++row)
        saved.push_back(SaveChars(d, row, left, right));

    // For the box at columns 15 to 65, 49 cells lie between the two borders.
    const auto inside = static_cast<std::size_t>(std::max(right - left - 1, 0));
    console.Locate(top, left);
    console.Print(box.top_left + std::string(inside, box.horizontal) + box.top_right);
    for (int row = top + 1; row < bottom; ++row) {
        console.Locate(row, left);
        console.Print(box.vertical + std::string(inside, ' ') + box.vertical);
    }
    console.Locate(bottom, left);
    console.Print(box.bottom_left + std::string(inside, box.horizontal) + box.bottom_right);
    console.Locate(bottom, left + 2);
    console.Print(kEnterMark);

    // Word wrap: a row ends after W characters, or at a blank in its last eight; the blank
    // that ends a row is dropped, and text that does not fit keeps overwriting the last row.
    const int line_width = right - left - 3;
    int row = top + 1;
    console.Locate(row, left + 2);
    int counter = 0;
    for (char c : text) {
        ++counter;
        if (counter > line_width || (counter > line_width - kWordWrapSlack && c == ' ')) {
            // Rows stop at the last row inside the box, so the bottom border and the "<Enter>"
            // mark are never overwritten.
            row = std::min(row + 1, bottom - 1);
            console.Locate(row, left + 2);
            counter = 0;
            // The character that caused a non-blank break is printed as the first character of the
            // new row.
            if (c == ' ') continue;
        }
        console.Print(std::string(1, c));
    }

    // In batch mode the box is drawn and then removed at once.
    if (!d.batch_flag) WaitKey(d.rt, 0);

    for (int r = top; r <= bottom; ++r) {
        console.Locate(r, left);
        console.Print(saved[static_cast<std::size_t>(r - top)]);
    }
    console.SetCursor(cursor);
}

}  // namespace rpt
