// The video state table and the software cursor, all through INT 10h.
#include "tsr/window/video.h"

#include "platform/bda.h"

namespace tsr {

namespace {

constexpr uint8_t kVideo = 0x10;
constexpr uint8_t kEgaInfo = 0x10;              // BL of AH=12h: return EGA information
constexpr uint8_t kDefaultRowsMinusOne = 0x18;  // what DL holds when no EGA answers
constexpr uint16_t kDefaultRows = 25;
constexpr uint16_t kCellWidth = 8;
constexpr uint16_t kBlockCursor = 0xDB;
constexpr uint16_t kNoBlockCursor = 0x20;
constexpr uint16_t kCursorXorAttribute = 0x87;
constexpr uint16_t kTextCursorShape = 0x0507;  // scan lines 5 to 7

bool Between(uint16_t mode, uint16_t low, uint16_t high) {
    return mode >= low && mode <= high;
}

}  // namespace

bool graphmod(const Resident& r) {
    const uint16_t mode = r.data().video.VTMODE;
    return Between(mode, 0x04, 0x06) || Between(mode, 0x0D, 0x13) || mode == 0x58 || mode == 0x59;
}

bool CIG(const Resident& r) {
    const uint16_t mode = r.data().video.VTMODE;
    return !(Between(mode, 0x00, 0x03) || mode == 0x07 || Between(mode, 0x36, 0x57));
}

void ICAP(Resident& r) {
    VideoState& v = r.data().video;
    platform::Regs regs;
    regs.ax = 0x0F00;  // AH=0Fh current mode, columns and page
    r.int86(kVideo, regs);
    v.VTMODE = regs.al();
    v.VTNC = regs.ah();
    const auto last_col = static_cast<uint8_t>(regs.ah() - 1);
    v.MAX_COL = last_col;
    v.IMAX_COL = last_col;
    v.NUM = last_col;
    v.CURPAG = regs.bh();
    v.CURPAG_SEG = platform::bda::kSegment;
    v.VTPX = kCellWidth;

    regs = {};
    regs.ax = 0x1200;  // AH=12h BL=10h: an EGA or VGA changes BL
    regs.set_bl(kEgaInfo);
    r.int86(kVideo, regs);
    uint16_t rows = kDefaultRows;
    if (regs.bl() != kEgaInfo) {
        regs = {};
        regs.ax = 0x1130;  // AX=1130h font information: CX cell height, DL rows - 1
        regs.set_dl(kDefaultRowsMinusOne);
        r.int86(kVideo, regs);
        v.VTPY = regs.cx;
        rows = static_cast<uint16_t>(regs.dl() + 1);
    }
    v.VTNR = rows;
    v.MAX_ROW = static_cast<uint8_t>(rows - 1);
    v.IMAX_ROW = static_cast<uint8_t>(rows - 1);
}

uint16_t VIDINIT(Resident& r) {
    VideoState& v = r.data().video;
    v.VTMYCUR = 1;
    v.VTCURTYP = kBlockCursor;
    ICAP(r);
    if (!graphmod(r)) {
        v.VTCURTYP = kNoBlockCursor;
        v.VTMYCUR = 0;
    }
    v.VTNCNVID = static_cast<uint16_t>(v.VTNR * v.VTNC);
    const uint16_t old_shape =
        r.memory().peek16(platform::bda::kSegment, platform::bda::CursorShape);
    if (graphmod(r))
        tncur(r);
    else
        nocur(r, kTextCursorShape);
    v.VTNRNARR = 1;
    v.VTNCNARR = v.VTNC;
    v.VTCURATT = kCursorXorAttribute;
    return old_shape;
}

void tncur(Resident& r) {
    if (!graphmod(r)) return;
    const VideoState& v = r.data().video;
    platform::Regs regs;
    regs.ax = static_cast<uint16_t>(0x0900 | (v.VTCURTYP & 0xFF));  // AH=09h write cell
    regs.bx = static_cast<uint16_t>((v.CURPAG & 0xFF) << 8 | (v.VTCURATT & 0xFF));
    regs.cx = 1;
    r.int86(kVideo, regs);
}

void ATNCUR(Resident& r) {
    tncur(r);
}

void nocur(Resident& r, uint16_t shape) {
    platform::Regs regs;
    regs.ax = 0x0100;  // AH=01h cursor shape
    regs.cx = shape;
    r.int86(kVideo, regs);
}

}  // namespace tsr
