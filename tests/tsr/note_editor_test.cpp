// The note grid: where each key leaves the cursor, how typing runs on from row to row, and
// what Backspace erases, in the note buffer and on the screen.
#include <cstring>
#include <string>

#include "resident_fixture.h"
#include "tsr/window/cursor.h"
#include "tsr/window/keys.h"
#include "tsr/window/note_editor.h"
#include "tsr/window/output.h"

namespace tsr {
namespace {

// Text mode 3 with the note buffer blank and the cursor on the first grid cell, 2,2. The grid
// spans rows 2 to 4 and columns 2 to 77: 3 × 76 = 228 cells, which matches the buffer.
class NoteEditorTest : public ResidentTest {
  protected:
    NoteEditorTest() {
        set_mode(0x03);
        dg().video._IORAP = 1;
        std::memset(dg().note.x, ' ', sizeof dg().note.x);
        put(2, 2);
    }
    // The cursor at a grid cell, with irow and icol following it.
    void put(uint8_t row, uint8_t column) {
        // EditNote works from irow and icol as well as from the screen cursor, so both must
        // describe the same cell before a key is passed in.
        ATLOC1(resident, Position(row, column));
        grid.irow = static_cast<uint16_t>(row - 2);
        grid.icol = static_cast<uint16_t>(column - 2);
    }
    void type(const std::string& text) {
        for (char c : text)
            EXPECT_TRUE(EditNote(resident, grid, static_cast<uint8_t>(c)));
    }
    // The buffer is read row after row with no separators: cell (r, c) is at index (r - 2) × 76 +
    // (c - 2).
    std::string note() { return std::string(reinterpret_cast<char*>(dg().note.x), 228); }
    // The screen cursor and the grid indices must both agree with the expected cell.
    void expect_at(int row, int column) {
        EXPECT_EQ(cursor().row, row);
        EXPECT_EQ(cursor().column, column);
        EXPECT_EQ(grid.irow, row - 2);
        EXPECT_EQ(grid.icol, column - 2);
    }

    NoteGrid grid;
};

// Up from the top row and Down from the bottom row go to the first cell instead of wrapping to the
// same column. Right on column 77 moves to column 2 of the next row, except on the last cell,
// where the cursor stays. Home, End, PgUp and PgDn go to the four corners, and Enter goes to the
// start of the next row, or back to 2,2 from row 4.
TEST_F(NoteEditorTest, KeysKeepTheCursorInsideTheGrid) {
    struct Case {
        uint8_t row, column;
        int16_t key;
        int to_row, to_column;
    } cases[] = {
        {3, 10, key::Up, 2, 10},    {2, 40, key::Up, 2, 2},     // off the top: first cell
        {3, 10, key::Down, 4, 10},  {4, 40, key::Down, 2, 2},   // off the bottom: first cell
        {3, 10, key::Left, 3, 9},   {3, 2, key::Left, 3, 2},    // no wrap to the left
        {2, 76, key::Right, 2, 77}, {2, 77, key::Right, 3, 2},  // on into the next row
        {4, 77, key::Right, 4, 77}, {3, 40, key::Home, 2, 2},   // the last cell holds
        {3, 40, key::End, 4, 2},    {3, 40, key::PgUp, 2, 77},  //
        {3, 40, key::PgDn, 4, 77},  {2, 40, key::Enter, 3, 2},  //
        {3, 77, key::Enter, 4, 2},  {4, 40, key::Enter, 2, 2},  // Enter on the last row
    };
    for (const Case& c : cases) {
        put(c.row, c.column);
        EXPECT_TRUE(EditNote(resident, grid, c.key));
        SCOPED_TRACE(testing::Message() << int{c.row} << "," << int{c.column} << " key " << c.key);
        expect_at(c.to_row, c.to_column);
    }
    // Moves leave typed unset.
    EXPECT_EQ(grid.typed, 0);
    EXPECT_EQ(note(), std::string(228, ' '));  // moves store nothing
}

// 228 characters fill the grid row by row and leave the cursor on the last cell. Each later
// character overwrites index 227, so "xyz" leaves 'z' there. typed is still 1 after 231
// characters, so it behaves as a flag rather than a count.
TEST_F(NoteEditorTest, TypingRunsOnAndTheLastCellTakesEveryCharacterAfterTheGridIsFull) {
    std::string text;
    for (int i = 0; i < 228; ++i)
        text.push_back(static_cast<char>('A' + i % 26));
    type(text);
    EXPECT_EQ(note(), text);
    expect_at(4, 77);
    type("xyz");
    text.back() = 'z';
    EXPECT_EQ(note(), text);
    expect_at(4, 77);
    EXPECT_EQ(grid.typed, 1);
    for (int row = 2; row <= 4; ++row) {
        // Each grid row on screen shows its 76-byte slice of the buffer, drawn with attribute
        // 0x0B.
        EXPECT_EQ(row_text(row).substr(2, 76), text.substr((row - 2) * 76, 76)) << row;
        EXPECT_EQ(machine.screen().attr_at(row, 40), 0x0B);
    }
    // Columns 1 and 78, just outside the grid, stay blank.
    EXPECT_EQ(row_text(2)[1], ' ');  // nothing outside the grid
    EXPECT_EQ(row_text(2)[78], ' ');
}

// The blank replaces 'a' at index 0. Index 2 was already blank, so the buffer begins with " b ".
TEST_F(NoteEditorTest, ABlankOverwritesAndCountsAsTyped) {
    type("ab");
    grid.typed = 0;
    put(2, 2);
    type(" ");
    EXPECT_EQ(note().substr(0, 3), " b ");
    EXPECT_EQ(grid.typed, 1);
}

// Backspace erases the cell before the cursor and moves onto it. From 2,10 that is cell 2,9, index
// 7. From 3,2 it is the last cell of row 2, index 75. On 4,77, when that cell holds a character,
// the cell itself is erased and the cursor stays. On 2,2 nothing happens. Erased cells show '_' on
// screen, and Backspace does not set typed.
TEST_F(NoteEditorTest, BackspaceErasesTheCellBefore) {
    struct Case {
        const char* name;
        uint8_t row, column;
        int erased;  // index in the note buffer, -1 for none
        int to_row, to_column;
    } cases[] = {
        {"inside a row", 2, 10, 7, 2, 9},
        {"first cell of a later row: the row above's last cell", 3, 2, 75, 2, 77},
        {"last cell holding a character: erased in place", 4, 77, 227, 4, 77},
        {"first cell of the grid: nothing", 2, 2, -1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer and the screen are both filled with 'q', so an erased cell shows up in each.
        std::memset(dg().note.x, 'q', 228);
        for (int row = 2; row <= 4; ++row) {
            // iopicu writes a character with attribute 0x0B at the cursor, after atloc3 has placed
            // the cursor at the start of each grid row.
            atloc3(resident, static_cast<uint8_t>(row), 2);
            for (int i = 0; i < 76; ++i)
                iopicu(resident, 0x0B00 | 'q');
        }
        put(c.row, c.column);
        EXPECT_TRUE(EditNote(resident, grid, key::Backspace));
        expect_at(c.to_row, c.to_column);
        std::string expected(228, 'q');
        if (c.erased >= 0) expected[c.erased] = ' ';
        EXPECT_EQ(note(), expected);
        if (c.erased >= 0) {
            // The buffer index is mapped back to its screen cell: 227 gives row 4, column 77.
            const int row = 2 + c.erased / 76, column = 2 + c.erased % 76;
            EXPECT_EQ(machine.screen().char_at(row, column), '_');
        }
        EXPECT_EQ(grid.typed, 0);
    }
}

// 'k' lands at 4,75, which is index 225. The last cell, index 227, stays blank, so Backspace there
// behaves as it does inside a row: it erases index 226 and moves to 4,76, and 'k' is kept.
TEST_F(NoteEditorTest, BackspaceOnABlankLastCellErasesTheCellBeforeIt) {
    put(4, 75);
    type("k");
    expect_at(4, 76);
    EditNote(resident, grid, key::Right);
    expect_at(4, 77);
    EditNote(resident, grid, key::Backspace);
    expect_at(4, 76);
    EXPECT_EQ(dg().note.x[226], ' ');
    EXPECT_EQ(dg().note.x[225], 'k');
}

// EditNote returns false for a key it does not handle and leaves the cursor, the buffer and typed
// as they were.
TEST_F(NoteEditorTest, OtherKeysChangeNothing) {
    put(3, 20);
    for (int16_t k : {int16_t{9}, int16_t{27}, int16_t{20}, int16_t{1}, int16_t{-60},
                      int16_t{-0x52}, int16_t{0}}) {
        EXPECT_FALSE(EditNote(resident, grid, k)) << k;
        expect_at(3, 20);
    }
    EXPECT_EQ(note(), std::string(228, ' '));
    EXPECT_EQ(grid.typed, 0);
}

}  // namespace
}  // namespace tsr
