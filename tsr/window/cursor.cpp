// Cursor moves: the new position is computed from the BIOS data area, checked against the
// screen, and set through INT 10h with the software cursor hidden around it.
#include "tsr/window/cursor.h"

#include "platform/bda.h"
#include "tsr/window/video.h"

namespace tsr {

namespace {

constexpr uint8_t kVideo = 0x10;

enum class Direction { Up, Down, Left, Right };

uint16_t CursorWord(const Resident& r) {
    return static_cast<uint16_t>(platform::bda::CursorPositions + 2 * r.data().video.CURPAG);
}

// INT 10h AH=02h, the block cursor taken away at the old place and drawn at the new one.
void SetCursor(Resident& r, uint16_t position) {
    tncur(r);
    platform::Regs regs;
    regs.ax = 0x0200;  // AH=02h set cursor position
    regs.set_bh(static_cast<uint8_t>(r.data().video.CURPAG));
    regs.dx = position;
    r.int86(kVideo, regs);
    tncur(r);
}

// Decides whether a proposed position is on the screen, and where a horizontal step that left
// it wraps to; sets the position, or reports kNoMove.
uint8_t IF_FIX(Resident& r, Direction direction, int row, int column) {
    const VideoState& v = r.data().video;
    const int last_row = v.MAX_ROW;
    const int last_col = v.MAX_COL;
    uint8_t distance = 0;
    switch (direction) {
        case Direction::Up:
            if (row < 0) return kNoMove;
            distance = static_cast<uint8_t>(row);
            break;
        case Direction::Down:
            if (row > last_row) return kNoMove;
            distance = static_cast<uint8_t>(last_row - row);
            break;
        case Direction::Left:
            if (column < 0) {
                if (row == 0) return kNoMove;
                --row;
                column = last_col;
            }
            distance = static_cast<uint8_t>(column);
            break;
        case Direction::Right:
            if (column > last_col) {
                if (row >= last_row) return kNoMove;
                ++row;
                column = 0;
            }
            distance = static_cast<uint8_t>(last_col - column);
            break;
    }
    SetCursor(r, Position(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
    return distance;
}

uint8_t Step(Resident& r, Direction direction, int rows, int columns) {
    const uint16_t at = CURSOR_TO_DX(r);
    return IF_FIX(r, direction, RowOf(at) + rows, ColumnOf(at) + columns);
}

}  // namespace

uint16_t ATLOC1(Resident& r, uint16_t position) {
    const uint16_t previous = GETCUR1(r);
    SetCursor(r, position);
    return previous;
}

uint16_t ATLOC1_0(Resident& r) {
    return ATLOC1(r, Position(0, 0));
}

void atloc3(Resident& r, uint8_t row, uint8_t column) {
    ATLOC1(r, Position(row, column));
}

uint16_t GETCUR1(Resident& r) {
    platform::Regs regs;
    regs.ax = 0x0F00;  // AH=0Fh: the active page comes back in BH
    r.int86(kVideo, regs);
    const uint8_t page = regs.bh();
    regs = {};
    regs.ax = 0x0300;  // AH=03h read cursor position
    regs.set_bh(page);
    r.int86(kVideo, regs);
    return regs.dx;
}

uint16_t CURSOR_TO_DX(const Resident& r) {
    return r.memory().peek16(platform::bda::kSegment, CursorWord(r));
}

void DX_TO_CURSOR(Resident& r, uint16_t position) {
    r.memory().poke16(platform::bda::kSegment, CursorWord(r), position);
}

void QWKRIGHT(Resident& r) {
    const VideoState& v = r.data().video;
    const uint16_t at = CURSOR_TO_DX(r);
    uint8_t row = RowOf(at);
    uint8_t column = static_cast<uint8_t>(ColumnOf(at) + 1);
    if (column > v.MAX_COL) {
        if (row >= v.MAX_ROW) return;
        ++row;
        column = 0;
    }
    DX_TO_CURSOR(r, Position(row, column));
}

void ATINC(Resident& r) {
    const uint8_t row = RowOf(CURSOR_TO_DX(r));
    DX_TO_CURSOR(r, row >= r.data().video.MAX_ROW ? Position(0, 0)
                                                  : Position(static_cast<uint8_t>(row + 1), 0));
}

uint8_t row_up(Resident& r) {
    return Step(r, Direction::Up, -1, 0);
}
uint8_t row_down(Resident& r) {
    return Step(r, Direction::Down, 1, 0);
}
uint8_t col_left(Resident& r) {
    return Step(r, Direction::Left, 0, -1);
}
uint8_t COL_RIGH(Resident& r) {
    return Step(r, Direction::Right, 0, 1);
}

void colxr(Resident& r) {
    r.data().video.x_cp = COL_RIGH(r);
}
void colxl(Resident& r) {
    r.data().video.x_cp = col_left(r);
}

}  // namespace tsr
