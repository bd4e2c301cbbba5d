// The resident screen primitives: video state, cursor edge rules, cell output and the software
// cursor of graphics modes, all seen through the video adapter.
#include "resident_fixture.h"
#include "tsr/window/cursor.h"
#include "tsr/window/output.h"

namespace tsr {
namespace {

using platform::CursorPos;

class ScreenTest : public ResidentTest {
  protected:
    // Text mode 03h is set, and the window's video state taken, before every case.
    ScreenTest() { set_mode(0x03); }
    void put_cursor(int row, int column) {
        ATLOC1(resident, Position(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
    }
    uint8_t char_at(int row, int column) { return machine.screen().char_at(row, column); }
    uint8_t attr_at(int row, int column) { return machine.screen().attr_at(row, column); }
    // Whether any pixel of a cell is lit (graphics modes).
    bool cell_lit(int row, int column) {
        // A cell is 8 pixels wide and VTPY pixels tall.
        const int height = dg().video.VTPY;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 8; ++x)
                if (machine.screen().pixel(column * 8 + x, row * height + y)) return true;
        return false;
    }
};

TEST_F(ScreenTest, VideoStateFollowsTheMode) {
    struct Case {
        uint8_t mode;
        int columns, rows, cell_height;
        bool block_cursor;
    } cases[] = {
        {0x03, 80, 25, 16, false}, {0x01, 40, 25, 16, false}, {0x07, 80, 25, 16, false},
        {0x12, 80, 30, 16, true},  {0x04, 40, 25, 8, true},   {0x13, 40, 25, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << std::hex << int(c.mode));
        set_mode(c.mode);
        const VideoState& v = dg().video;
        EXPECT_EQ(v.VTMODE, c.mode);
        EXPECT_EQ(v.VTNC, c.columns);
        EXPECT_EQ(v.MAX_COL, c.columns - 1);
        EXPECT_EQ(v.VTNR, c.rows);
        EXPECT_EQ(v.MAX_ROW, c.rows - 1);
        // VTNCNVID is the cell count: 80 * 25 = 2000 in mode 03h, 80 * 30 = 2400 in mode 12h.
        EXPECT_EQ(v.VTNCNVID, c.columns * c.rows);
        EXPECT_EQ(v.VTPY, c.cell_height);
        EXPECT_EQ(v.VTMYCUR, c.block_cursor ? 1 : 0);
        // Modes with a drawn block cursor use DBh, the others 20h.
        EXPECT_EQ(v.VTCURTYP, c.block_cursor ? 0xDB : 0x20);
        EXPECT_EQ(v.VTCURATT, 0x87);
        EXPECT_EQ(v.VTNCNARR, c.columns);
    }
}

TEST_F(ScreenTest, OpeningInTextModeSetsTheThinCursorAndReturnsTheOldShape) {
    platform::Regs regs;
    regs.ax = 0x0100;
    regs.cx = 0x0607;
    machine.int86(0x10, regs);
    // The shape set through AH=01h comes back from VIDINIT, which leaves the 0507h shape in its
    // place.
    EXPECT_EQ(VIDINIT(resident), 0x0607);
    EXPECT_EQ(machine.screen().cursor_shape(), 0x0507);
}

TEST_F(ScreenTest, ModeClassesForCursorAndCellReading) {
    struct Case {
        uint16_t mode;
        bool software_cursor, pixel_cells;
    } cases[] = {
        {0x00, false, false}, {0x03, false, false}, {0x04, true, true},   {0x06, true, true},
        {0x07, false, false}, {0x08, false, true},  {0x0D, true, true},   {0x13, true, true},
        {0x14, false, true},  {0x36, false, false}, {0x57, false, false}, {0x58, true, true},
        {0x59, true, true},   {0x5A, false, true},
    };
    for (const Case& c : cases) {
        dg().video.VTMODE = c.mode;
        EXPECT_EQ(graphmod(resident), c.software_cursor) << std::hex << c.mode;
        EXPECT_EQ(CIG(resident), c.pixel_cells) << std::hex << c.mode;
    }
}

TEST_F(ScreenTest, StepsStopAtTheEdgesAndWrapBetweenRows) {
    using Move = uint8_t (*)(Resident&);
    struct Case {
        const char* name;
        Move move;
        CursorPos from, to;
        uint8_t result;
    } cases[] = {
        {"up", row_up, {5, 7}, {4, 7}, 4},
        {"up on row 0", row_up, {0, 7}, {0, 7}, kNoMove},
        {"down", row_down, {5, 7}, {6, 7}, 18},
        {"down on the last row", row_down, {24, 7}, {24, 7}, kNoMove},
        {"left", col_left, {3, 10}, {3, 9}, 9},
        {"left from column 0", col_left, {3, 0}, {2, 79}, 79},
        {"left at the top left", col_left, {0, 0}, {0, 0}, kNoMove},
        {"right", COL_RIGH, {3, 10}, {3, 11}, 68},
        {"right from the last column", COL_RIGH, {3, 79}, {4, 0}, 79},
        {"right at the bottom right", COL_RIGH, {24, 79}, {24, 79}, kNoMove},
    };
    for (const Case& c : cases) {
        put_cursor(c.from.row, c.from.column);
        EXPECT_EQ(c.move(resident), c.result) << c.name;
        EXPECT_EQ(cursor(), c.to) << c.name;
    }
}

TEST_F(ScreenTest, DataAreaStepsForScreenReadingLoops) {
    using Step = void (*)(Resident&);
    struct Case {
        const char* name;
        Step step;
        CursorPos from, to;
    } cases[] = {
        {"right", QWKRIGHT, {3, 5}, {3, 6}},
        {"right from the last column", QWKRIGHT, {3, 79}, {4, 0}},
        {"right at the bottom right", QWKRIGHT, {24, 79}, {24, 79}},
        {"next row", ATINC, {3, 40}, {4, 0}},
        {"next row from the last", ATINC, {24, 40}, {0, 0}},
    };
    for (const Case& c : cases) {
        put_cursor(c.from.row, c.from.column);
        c.step(resident);
        EXPECT_EQ(cursor(), c.to) << c.name;
        // The copy of the position in the data area must stay equal to the adapter's cursor after
        // each step.
        EXPECT_EQ(CURSOR_TO_DX(resident), Position(uint8_t(c.to.row), uint8_t(c.to.column)))
            << c.name;
    }
}

TEST_F(ScreenTest, PlacingTheCursorReturnsWhereItWas) {
    put_cursor(4, 9);
    // ATLOC1 returns the position it moved away from, packed the way Position packs it.
    EXPECT_EQ(ATLOC1(resident, Position(1, 33)), Position(4, 9));
    EXPECT_EQ(GETCUR1(resident), 0x0121);
    // ATLOC1_0 returns the position before it homes the cursor: 0121h is row 1, column 33.
    EXPECT_EQ(ATLOC1_0(resident), 0x0121);
    EXPECT_EQ(cursor(), (CursorPos{0, 0}));
}

TEST_F(ScreenTest, WritingInTheLastColumnWrapsOnlyWhenAsked) {
    struct Case {
        uint16_t wrap;
        CursorPos after;
    } cases[] = {{1, {6, 0}}, {0, {5, 79}}};
    for (const Case& c : cases) {
        dg().video._IORAP = c.wrap;
        put_cursor(5, 79);
        // Attribute in the high byte, character in the low byte: 1Eh and 'A'.
        iopicu(resident, 0x1E41);
        EXPECT_EQ(char_at(5, 79), 'A');
        EXPECT_EQ(attr_at(5, 79), 0x1E);
        // With the flag set the cursor moves to the next row; without it the cursor stays in
        // column 79.
        EXPECT_EQ(cursor(), c.after) << "wrap " << c.wrap;
    }
}

TEST_F(ScreenTest, TextsAreWrittenWithTheTextAttribute) {
    DataText first(resident, "Start ");
    DataText second(resident, "12:00");
    put_cursor(1, 3);
    MULTIPUT(resident, {first, second});
    EXPECT_EQ(row_text(1).substr(3, 11), "Start 12:00");
    EXPECT_EQ(attr_at(1, 3), 0x0B);
    EXPECT_EQ(attr_at(1, 13), 0x0B);
    // Eleven characters written from column 3 leave the cursor at column 14.
    EXPECT_EQ(cursor(), (CursorPos{1, 14}));
}

TEST_F(ScreenTest, ClearingToTheEndOfTheRowLeavesTheCursor) {
    put_cursor(2, 0);
    DataText text(resident, std::string(80, 'x'));
    INT10IOM(resident, text);
    put_cursor(2, 70);
    // The blanks take attribute 0Bh to the end of row 2 only, and the cursor stays where the
    // clearing began.
    CLR2END(resident);
    EXPECT_EQ(row_text(2), std::string(70, 'x') + std::string(10, ' '));
    EXPECT_EQ(attr_at(2, 79), 0x0B);
    EXPECT_EQ(attr_at(3, 0), 0x07);  // the next row is untouched
    EXPECT_EQ(cursor(), (CursorPos{2, 70}));
}

TEST_F(ScreenTest, RecolouringAndCharacterOnlyWritesKeepTheOtherHalf) {
    put_cursor(0, 0);
    ioptin(resident, 'Q', 0x4E);
    // IOPACU changes only the attribute, returns the character already there and advances the
    // cursor.
    EXPECT_EQ(IOPACU(resident, 0x1F), 'Q');
    EXPECT_EQ(char_at(0, 0), 'Q');
    EXPECT_EQ(attr_at(0, 0), 0x1F);
    EXPECT_EQ(cursor(), (CursorPos{0, 1}));
    put_cursor(0, 0);
    iopccu(resident, 'R');
    EXPECT_EQ(char_at(0, 0), 'R');
    EXPECT_EQ(attr_at(0, 0), 0x1F);
    EXPECT_EQ(cursor(), (CursorPos{0, 1}));
    // iopiin writes the character but leaves the cursor where it was.
    iopiin(resident, 0x2753);
    EXPECT_EQ(char_at(0, 1), 'S');
    EXPECT_EQ(cursor(), (CursorPos{0, 1}));
}

TEST_F(ScreenTest, RollUpClearsTheTopRowsWithTheFillAttribute) {
    put_cursor(7, 0);
    DataText text(resident, "row seven");
    INT10IOM(resident, text);
    put_cursor(8, 0);
    INT10IOM(resident, text);
    // With these arguments row 7 ends blank with attribute 00h and row 8 keeps its text.
    rollup(resident, 8, 0);
    EXPECT_EQ(row_text(7), std::string(80, ' '));
    EXPECT_EQ(attr_at(7, 0), 0x00);
    EXPECT_EQ(row_text(8).substr(0, 9), "row seven");
}

TEST_F(ScreenTest, GraphicsModesDrawABlockCursorThatFollowsTheCursor) {
    set_mode(0x12);
    // In mode 12h the block cursor is drawn at 0,0 as soon as the window's video state is taken.
    EXPECT_TRUE(cell_lit(0, 0));  // drawn when the window opens
    ATLOC1(resident, Position(3, 4));
    EXPECT_FALSE(cell_lit(0, 0));
    EXPECT_TRUE(cell_lit(3, 4));
    COL_RIGH(resident);
    EXPECT_FALSE(cell_lit(3, 4));
    EXPECT_TRUE(cell_lit(3, 5));
    EXPECT_EQ(row_up(resident), 2);
    EXPECT_FALSE(cell_lit(3, 5));
    EXPECT_TRUE(cell_lit(2, 5));
}

TEST_F(ScreenTest, TextModesDrawNoBlockCursor) {
    put_cursor(3, 4);
    const uint8_t before = char_at(3, 4);
    // In text mode tncur draws nothing, and moving the cursor leaves the cell it left unchanged.
    tncur(resident);
    ATLOC1(resident, Position(5, 5));
    EXPECT_EQ(char_at(3, 4), before);
    EXPECT_EQ(char_at(5, 5), ' ');
}

}  // namespace
}  // namespace tsr
