// Cell writes, attribute changes, texts, clearing and scrolling, all through INT 10h.
#include "tsr/window/output.h"

#include "tsr/window/cursor.h"
#include "tsr/window/video.h"

namespace tsr {

namespace {

constexpr uint8_t kVideo = 0x10;

uint8_t Page(const Resident& r) {
    return static_cast<uint8_t>(r.data().video.CURPAG);
}
uint8_t TextAttribute(const Resident& r) {
    return static_cast<uint8_t>(r.data().video._IOATTR);
}

// AH=09h or AH=0Ah with a count at the cursor.
void WriteCells(Resident& r, uint8_t function, uint8_t character, uint8_t attribute,
                uint16_t count) {
    // Registers for INT 10h: AH the function, AL the character, BH the active page, BL the
    // attribute, CX how many copies.
    platform::Regs regs;
    regs.ax = static_cast<uint16_t>(function << 8 | character);
    regs.set_bh(Page(r));
    regs.set_bl(attribute);
    regs.cx = count;
    r.int86(kVideo, regs);
}

}  // namespace

void iopiin(Resident& r, uint16_t cell) {
    // AH=09h write character and attribute
    WriteCells(r, 0x09, static_cast<uint8_t>(cell), static_cast<uint8_t>(cell >> 8), 1);
}

void iopicu(Resident& r, uint16_t cell) {
    iopiin(r, cell);
    xcol_rig(r);
}

void iopcin(Resident& r, uint8_t character) {
    WriteCells(r, 0x0A, character, TextAttribute(r), 1);  // AH=0Ah write character only
}

void iopccu(Resident& r, uint8_t character) {
    iopcin(r, character);
    xcol_rig(r);
}

uint8_t IOPACN(Resident& r, uint8_t attribute) {
    // Reads the cell with AH=08h and writes the same character back with the new attribute; tncur
    // brackets both calls when CIG is true. The cursor does not move.
    const bool pixels = CIG(r);
    if (pixels) tncur(r);
    platform::Regs regs;
    regs.ax = 0x0800;  // AH=08h read character and attribute
    regs.set_bh(Page(r));
    r.int86(kVideo, regs);
    const uint8_t character = regs.al();
    WriteCells(r, 0x09, character, attribute, 1);
    if (pixels) tncur(r);
    return character;
}

uint8_t IOPACU(Resident& r, uint8_t attribute) {
    const uint8_t character = IOPACN(r, attribute);
    COL_RIGH(r);
    return character;
}

void ioptin(Resident& r, uint8_t character, uint8_t attribute) {
    WriteCells(r, 0x09, character, attribute, 1);
}

void xcol_rig(Resident& r) {
    // In the last column (IMAX_COL) with _IORAP at 0 the cursor stays, so the next write lands on
    // the same cell; otherwise colxr is called.
    tncur(r);
    const VideoState& v = r.data().video;
    if (ColumnOf(CURSOR_TO_DX(r)) >= v.IMAX_COL && v._IORAP == 0) return;
    colxr(r);
}

void INT10IOM(Resident& r, uint16_t text) {
    const auto attribute = static_cast<uint16_t>(TextAttribute(r) << 8);
    // Each character takes the low byte of _IOATTR and moves the cursor on; the loop ends at the
    // NUL.
    for (uint16_t at = text; uint8_t c = r.peek(at); ++at)
        iopicu(r, attribute | c);
}

void MULTIPUT(Resident& r, std::initializer_list<uint16_t> texts) {
    for (uint16_t text : texts)
        INT10IOM(r, text);
}

void CLR2END(Resident& r) {
    const uint8_t column = ColumnOf(CURSOR_TO_DX(r));
    const uint8_t last = r.data().video.MAX_COL;
    if (column > last) return;
    // AH=09h repeats the blank without moving the cursor: from column 70 with MAX_COL 79 it writes
    // 10 cells.
    WriteCells(r, 0x09, ' ', TextAttribute(r), static_cast<uint16_t>(last - column + 1));
}

void rollup(Resident& r, uint8_t rows, uint8_t lines) {
    const VideoState& v = r.data().video;
    platform::Regs regs;
    regs.ax = static_cast<uint16_t>(0x0600 | lines);  // AH=06h scroll up
    // Unlike the other writes, the fill attribute is the high byte of _IOATTR; the window runs
    // from row 0, column 0 to row rows - 1, column MAX_COL, so rows 8 covers rows 0-7.
    regs.set_bh(static_cast<uint8_t>(v._IOATTR >> 8));
    regs.cx = Position(0, 0);
    regs.dx = Position(static_cast<uint8_t>(rows - 1), v.MAX_COL);
    r.int86(kVideo, regs);
}

}  // namespace tsr
