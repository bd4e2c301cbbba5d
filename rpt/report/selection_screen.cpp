// SelectionScreen.
#include "rpt/report/selection_screen.h"

#include <algorithm>
#include <array>
#include <optional>

#include "rpt/report/calendar.h"
#include "rpt/report/criteria.h"
#include "rpt/report/print_at.h"
#include "rpt/report/selection_file.h"
#include "rpt/runtime/text.h"
#include "rpt/setup/banner.h"
#include "rpt/setup/line_editor.h"
#include "rpt/setup/screen_routines.h"

namespace rpt {

namespace {

// Code page 437 double-line box characters.
namespace box {
constexpr char TopLeft = '\xC9', TopRight = '\xBB', BottomLeft = '\xC8', BottomRight = '\xBC';
constexpr char Horizontal = '\xCD', Vertical = '\xBA';
constexpr char TopTee = '\xCB', BottomTee = '\xCA', LeftTee = '\xCC', RightTee = '\xB9';
constexpr char Cross = '\xCE';
// Where a single line meets the double frame: the table rows.
constexpr char RowLeft = '\xC7', RowCross = '\xD7', RowRight = '\xB6';
}  // namespace box

constexpr uint8_t kDos = 0x21;
// Table row n sits on screen row 5 + n, so row 1 is on screen row 6 and row 10 on screen row 15,
// just above the bottom border that DrawTable puts on row 16.
constexpr int kFirstTableRow = 6;  // screen row of selection row 1
constexpr int kTypeColumn = 2;
constexpr int kCriteriaColumn = 13;
constexpr int kTypeWidth = 8;
constexpr int kCriteriaWidth = 65;
// A frame row is 1 + 9 + 1 + 67 + 1 = 79 characters: the TYPE cells are columns 2-10, the divider
// is column 11 and the criteria cells are columns 12-78. An edited TYPE field (column 2, 8 wide)
// and an edited criteria field (column 13, 65 wide, up to column 77) both stay inside their cells.
constexpr int kTypeCells = 9;       // between the left border and the divider
constexpr int kCriteriaCells = 67;  // between the divider and the right border
constexpr int kHelpFirstRow = 17;
constexpr int kLastRow = 25;

constexpr std::string_view kStartLine =
    "Press <F10> to begin processing or <Esc> to quit or <Alt-H>elp.";

enum class Cell { Type, Criteria };

// resize pads short labels with the fill character and cuts long ones, so every row has the same
// 79-character length whatever labels it is given.
std::string FrameRow(char left, char fill, char divider, char right, std::string_view type = {},
                     std::string_view criteria = {}) {
    std::string type_cells(type), criteria_cells(criteria);
    type_cells.resize(kTypeCells, fill);
    criteria_cells.resize(kCriteriaCells, fill);
    return left + type_cells + divider + criteria_cells + right;
}

void DrawTable(Report& r) {
    Console& console = r.d.rt.console;
    NormalColors(r.d);
    console.Cls();
    CenterLine(r.d, 1, kProductNotice);
    PrintAt(console, 2, 1, FrameRow(box::TopLeft, box::Horizontal, box::TopTee, box::TopRight));
    PrintAt(console, 3, 1,
            FrameRow(box::Vertical, ' ', box::Vertical, box::Vertical, " TYPE OF ", "  SELECTION"));
    PrintAt(console, 4, 1,
            FrameRow(box::Vertical, ' ', box::Vertical, box::Vertical, " SELECT  ", "  CRITERIA"));
    PrintAt(console, 5, 1, FrameRow(box::LeftTee, box::Horizontal, box::Cross, box::RightTee));
    for (std::size_t row = 1; row <= kSelectionRows; ++row) {
        const int screen_row = kFirstTableRow + static_cast<int>(row) - 1;
        PrintAt(console, screen_row, 1, FrameRow(box::RowLeft, ' ', box::RowCross, box::RowRight));
        PrintAt(console, screen_row, kTypeColumn, r.selection.type[row]);
        PrintAt(console, screen_row, kCriteriaColumn, r.selection.criteria[row]);
    }
    PrintAt(console, 16, 1,
            FrameRow(box::BottomLeft, box::Horizontal, box::BottomTee, box::BottomRight));
}

// The rows from 17 down are cleared first, so text left by the other cell's help or by the Alt-H
// example does not show through.
void DrawHelp(Report& r, Cell cell) {
    ClearRows(r.d, kHelpFirstRow, kLastRow);
    if (cell == Cell::Type) {
        CenterLine(r.d, 23, "For TYPE OF SELECT, enter one of the following:");
        CenterLine(r.d, 24, KeywordLine(r));
    } else {
        CenterLine(r.d, 23,
                   "For SELECTION CRITERIA, separate entries by commas or spaces and ranges");
        CenterLine(r.d, 24,
                   "for DATES, TIMES, and ELAPSED should use the | or 'to'. ex. 01/10/92|02/03/92");
    }
    CenterLine(r.d, 25, kStartLine);
}

// The example table of Alt-H.
void DrawExample(Report& r) {
    struct Example {
        std::string_view type, criteria, explanation;
    };
    static constexpr std::array<Example, 5> kExamples{{
        {"INOUT", "O", "only outbound calls"},
        {"ELAPSED", "00:01:01 to 23:59:59", "all calls longer than a minute"},
        {"DATE", "03/01/92 to 03/31/92", "only calls from March 92"},
        {"ACCOUNT", "SCH,BBA", "all calls for BBA or SCH"},
        {"NOTES", "SUPPORT,$", "notes with 'SUPPORT' or '$' in them"},
    }};
    // The example border is one wider than this because each example row puts a space before its
    // criteria.
    constexpr std::size_t kExampleCriteriaCells = 24;
    Console& console = r.d.rt.console;
    ClearRows(r.d, kHelpFirstRow, kLastRow);
    PrintAt(console, 17, 1,
            " TYPE       SELECTION CRITERIA        EXPLANATION OF RESTRICTIONS -------------");
    PrintAt(console, 18, 1,
            box::TopLeft + std::string(kTypeCells, box::Horizontal) + box::TopTee +
                std::string(kExampleCriteriaCells + 1, box::Horizontal) + box::TopRight);
    // The five examples take rows 19-23, leaving rows 24 and 25 for the closing sentence.
    int row = 19;
    for (const Example& example : kExamples) {
        std::string type(example.type), criteria(example.criteria);
        type.resize(kTypeCells, ' ');
        criteria.resize(kExampleCriteriaCells, ' ');
        PrintAt(console, row++, 1,
                box::Vertical + type + box::RowCross + " " + criteria + box::Vertical + " " +
                    std::string(example.explanation));
    }
    PrintAt(console, 24, 1,
            " In this example, the report would list all outbound calls over a minute from");
    PrintAt(console, 25, 1,
            " March 92 to accounts SCH or BBA with the word SUPPORT or the $ sign in them.");
}

// The date DOS keeps (INT 21h AH=2Ah), as TODAY is replaced by it.
std::string Today(Report& r) {
    platform::Regs regs;
    regs.set_ah(0x2A);  // AH=2Ah get the date: CX year, DH month, DL day
    r.d.rt.machine().int86(kDos, regs);
    return FormatLongDate({regs.cx, regs.dh(), regs.dl()});
}

}  // namespace

void SelectionScreen(Report& r) {
    Console& console = r.d.rt.console;
    DrawTable(r);

    std::size_t row = 1;
    Cell cell = Cell::Type;
    // Empty at first, so the first pass always draws help; after that, help is redrawn only when
    // the cursor changes column. An example shown by Alt-H therefore stays until Enter moves to
    // the other column.
    std::optional<Cell> help_drawn;
    for (;;) {
        const int screen_row = kFirstTableRow + static_cast<int>(row) - 1;
        std::string buffer = cell == Cell::Type ? r.selection.type[row] : r.selection.criteria[row];
        if (help_drawn != cell) {
            DrawHelp(r, cell);
            help_drawn = cell;
        }

        // In batch mode no editing happens and key stays F10, so the first pass stores row 1's
        // TYPE as its keyword and leaves the loop.
        int key = key::F10;
        if (!r.d.batch_flag) {
            console.Locate(screen_row, cell == Cell::Type ? kTypeColumn : kCriteriaColumn);
            EditField(r.d.rt, "", buffer, cell == Cell::Type ? kTypeWidth : kCriteriaWidth, key);
        }

        // With Alt-H the edited text is not stored, and row and cell stay as they are, so the same
        // field is edited again.
        if (key == key::AltH) {
            DrawExample(r);
        } else if (cell == Cell::Type) {
            std::string keyword = TypeKeyword(buffer);
            r.selection.type[row] = keyword;
            // Padding to the field width overwrites what was typed past the keyword: a typed "d"
            // is shown as "DATE" followed by four spaces, and an empty field as eight spaces.
            keyword.resize(kTypeWidth, ' ');
            PrintAt(console, screen_row, kTypeColumn, keyword);
        } else {
            // The screen keeps showing the word; the table holds the day it was typed.
            if (r.selection.type[row].starts_with('D'))
                buffer = ReplaceFirst(buffer, "TODAY", Today(r));
            r.selection.criteria[row] = buffer;
        }

        // Esc still stores the field it left before it sets the abort flag; the flag then tells
        // SaveSelection not to write the file.
        if (key == key::F10 || key == key::Esc) {
            if (key == key::Esc) r.d.abort_flag = kTrue;
            break;
        }
        // Enter goes from TYPE to CRITERIA on the same row, then to TYPE on the next row. On the
        // last row it stays on that row's TYPE.
        if (key == key::Enter) {
            if (cell == Cell::Type) {
                cell = Cell::Criteria;
            } else {
                cell = Cell::Type;
                row = std::min<std::size_t>(row + 1, kSelectionRows);
            }
        } else if (key == key::Up) {
            // Going up from row 1 gives 0 in size_t, with no wrap, so max holds the row at 1.
            // Other keys leave the position unchanged and edit the same field again.
            row = std::max<std::size_t>(row - 1, 1);
        } else if (key == key::Down) {
            row = std::min<std::size_t>(row + 1, kSelectionRows);
        }
    }
    // The summary is taken from the table as it now stands, including when the run was abandoned.
    SaveSelection(r);
    r.selection_summary = SelectionSummary(r.selection);
}

}  // namespace rpt
