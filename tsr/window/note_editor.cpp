// Overwrite-only editing of the note grid: characters, Backspace, Enter and the cursor keys.
#include "tsr/window/note_editor.h"

#include "tsr/window/cursor.h"
#include "tsr/window/keys.h"
#include "tsr/window/output.h"

namespace tsr {

namespace {

// Zero-based indexes of the grid's last cell: row 4 - 2 = 2 and column 77 - 2 = 75.
constexpr uint8_t kUnderscore = 0x5F;
constexpr uint8_t kBlank = ' ';
constexpr int16_t kFirstCharacter = 32;
constexpr int16_t kLastCharacter = 255;
constexpr uint16_t kLastGridRow = kGridBottom - kGridTop;
constexpr uint16_t kLastGridColumn = kGridRight - kGridLeft;

// The buffer cell under irow and icol, stored row after row with kNoteColumns cells to a row.
uint8_t& Cell(Resident& r, const NoteGrid& grid) {
    return r.data().note.x[grid.irow * kNoteColumns + grid.icol];
}

// The cell word of a note character: the text attribute in the high byte.
uint16_t NoteCell(const Resident& r, uint8_t character) {
    // Only the low byte of _IOATTR survives the cast: with it at 0x07, 'A' (0x41) gives 0x0741.
    return static_cast<uint16_t>(r.data().video._IOATTR << 8 | character);
}

void MoveTo(Resident& r, uint8_t row, uint8_t column) {
    ATLOC1(r, Position(row, column));
}

}  // namespace

// The buffer is written first and typed is set so Close saves the note; iopicu advances the cursor
// and fence2 wraps it into the grid.
void EnterCharacter(Resident& r, NoteGrid& grid, uint8_t code) {
    Cell(r, grid) = code;
    grid.typed = 1;
    iopicu(r, NoteCell(r, code));
    fence2(r, grid);
}

void fence2(Resident& r, NoteGrid& grid) {
    // Uses the screen cursor only, setting irow and icol at the end. After a character at row 3,
    // column 77 the cursor is at column 78 and moves to row 4, column 2; on row 4 it is held at
    // column 77, so later characters overwrite the last cell.
    const uint16_t at = GETCUR1(r);
    int row = RowOf(at);
    int column = ColumnOf(at);
    if (column < kGridLeft) column = kGridLeft;
    if (column > kGridRight) {
        if (row >= kGridBottom) {
            row = kGridBottom;
            column = kGridRight;
        } else {
            ++row;
            column = kGridLeft;
        }
    }
    // Checked after the column wrap, so any cursor outside rows 2-4 goes to the grid's first cell.
    if (row < kGridTop || row > kGridBottom) {
        row = kGridTop;
        column = kGridLeft;
    }
    grid.icol = static_cast<uint16_t>(column - kGridLeft);
    grid.irow = static_cast<uint16_t>(row - kGridTop);
    MoveTo(r, static_cast<uint8_t>(row), static_cast<uint8_t>(column));
}

void fence(Resident& r, NoteGrid& grid) {
    // Unlike fence2, irow and icol come from the raw cursor and at most one correction applies.
    const uint16_t at = GETCUR1(r);
    const uint8_t row = RowOf(at);
    const uint8_t column = ColumnOf(at);
    grid.irow = static_cast<uint16_t>(row - kGridTop);
    grid.icol = static_cast<uint16_t>(column - kGridLeft);
    // The unsigned subtraction above wrapped here, so icol is set again.
    if (column < kGridLeft) {
        MoveTo(r, row, kGridLeft);
        grid.icol = 0;
    } else if (column > kGridRight) {
        if (row >= kGridBottom) {
            MoveTo(r, kGridBottom, kGridRight);
            grid.irow = kLastGridRow;
            grid.icol = kLastGridColumn;
        } else {
            MoveTo(r, static_cast<uint8_t>(row + 1), kGridLeft);
            grid.irow = static_cast<uint16_t>(row + 1 - kGridTop);
            grid.icol = 0;
        }
    } else if (row < kGridTop || row > kGridBottom) {
        MoveTo(r, kGridTop, kGridLeft);
        grid.irow = 0;
        grid.icol = 0;
    }
}

void vid8(Resident& r, NoteGrid& grid) {
    // The cell before the cursor shows an underscore and holds a blank, and the cursor is left on
    // it; from the left column it erases the last cell of the row above, and at the grid's first
    // cell nothing happens.
    const uint16_t at = GETCUR1(r);
    const uint8_t row = RowOf(at);
    const uint8_t column = ColumnOf(at);
    if (column != kGridLeft) {
        uint16_t target = Position(row, static_cast<uint8_t>(column - 1));
        uint16_t erased = static_cast<uint16_t>(grid.icol - 1);
        // The last cell of the grid holds the last character typed: erased where it stands.
        if (grid.irow == kLastGridRow && grid.icol == kLastGridColumn && Cell(r, grid) != kBlank) {
            target = at;
            erased = grid.icol;
        }
        ATLOC1(r, target);
        grid.icol = erased;
        iopicu(r, NoteCell(r, kUnderscore));
        Cell(r, grid) = kBlank;
        // iopicu moved the cursor on, so it is put back on the erased cell.
        ATLOC1(r, target);
    } else if (row != kGridTop) {
        grid.irow = static_cast<uint16_t>(row - kGridTop - 1);
        grid.icol = kLastGridColumn;
        MoveTo(r, static_cast<uint8_t>(row - 1), kGridRight);
        iopccu(r, kUnderscore);
        Cell(r, grid) = kBlank;
        MoveTo(r, static_cast<uint8_t>(row - 1), kGridRight);
    }
}

bool EditNote(Resident& r, NoteGrid& grid, int16_t key) {
    // Cursor keys only move the cursor and fall through to fence below; Backspace, Enter and
    // characters return early because they resync the grid themselves.
    switch (key) {
        case key::Up:
            row_up(r);
            break;
        case key::Down:
            row_down(r);
            break;
        case key::Left:
            col_left(r);
            break;
        case key::Right:
            COL_RIGH(r);
            break;
        case key::Home:
            MoveTo(r, kGridTop, kGridLeft);
            break;
        case key::End:
            MoveTo(r, kGridBottom, kGridLeft);
            break;
        case key::PgUp:
            MoveTo(r, kGridTop, kGridRight);
            break;
        case key::PgDn:
            MoveTo(r, kGridBottom, kGridRight);
            break;
        case key::Backspace:
            vid8(r, grid);
            return true;
        case key::Enter:
            // Whatever position ATINC leaves, fence2 brings it back into the grid.
            ATINC(r);
            fence2(r, grid);
            return true;
        default:
            // Control codes below 32 and every extended key (negative) are left to the caller.
            if (key < kFirstCharacter || key > kLastCharacter) return false;
            EnterCharacter(r, grid, static_cast<uint8_t>(key));
            return true;
    }
    fence(r, grid);
    return true;
}

}  // namespace tsr
