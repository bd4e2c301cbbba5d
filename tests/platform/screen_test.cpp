// The video adapter through INT 10h: modes and their BIOS data fields, cells in text and
// graphics modes, scrolling, pages, the cursor, the teletype and its bell, and the host view.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform {
namespace {

// Names a parameterised case after its video mode.
template <class Case>
std::string ModeName(const ::testing::TestParamInfo<Case>& case_info) {
    // The mode byte is promoted to int before formatting, so mode 12h names its case "Mode18".
    return "Mode" + std::to_string(case_info.param.mode);
}

// The screen reference is initialised from the machine declared before it; the helpers wrap INT
// 10h with its register layout.
class ScreenTest : public ::testing::Test {
  protected:
    // Loads AX to DX, calls INT 10h and returns every register as the BIOS left it, so callers can
    // read results from any of them.
    Regs video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Regs r;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        r.dx = dx;
        machine.int86(0x10, r);
        return r;
    }
    // AH=00h with the request in AL; requests stay below 100h, so AH is 0.
    void set_mode(uint8_t request) { video(request); }
    // AH=02h with BH the page, DH the row and DL the column; locate(5, 6, 1) passes BX=0100h and
    // DX=0506h.
    void locate(int row, int column, int page = 0) {
        video(0x0200, static_cast<uint16_t>(page << 8), 0,
              static_cast<uint16_t>(row << 8 | column));
    }
    // AH=09h: character and attribute (graphics: colour) count times at the cursor.
    void write(uint8_t character, uint8_t attribute, uint16_t count = 1, int page = 0) {
        // BH holds the page, BL the attribute and CX the count.
        video(static_cast<uint16_t>(0x0900 | character),
              static_cast<uint16_t>(page << 8 | attribute), count);
    }
    // Each character goes through AH=0Eh; it is cast to uint8_t first so bytes above 7Fh do not
    // sign-extend into AH.
    void type(std::string_view text, uint8_t colour = 0, int page = 0) {
        for (char c : text) {
            video(static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(c)),
                  static_cast<uint16_t>(page << 8 | colour));
        }
    }
    // AH=08h at the cursor of the page: attribute high, character low.
    uint16_t read(int page = 0) { return video(0x0800, static_cast<uint16_t>(page << 8)).ax; }
    // Byte and word readers for the BIOS data area segment.
    uint8_t bda8(uint16_t offset) { return machine.memory().peek8(bda::kSegment, offset); }
    uint16_t bda16(uint16_t offset) { return machine.memory().peek16(bda::kSegment, offset); }

    Machine machine;
    Screen& screen = machine.screen();
};

// --- Power-on and mode changes ---

TEST_F(ScreenTest, PowersOnInColourTextClearedToLightGrey) {
    // Power-on is mode 3 with a visible 0607h cursor shape at 0,0.
    EXPECT_EQ(screen.mode(), 3);
    EXPECT_EQ(bda8(bda::VideoMode), 3);
    EXPECT_EQ(screen.cursor_shape(), 0x0607);
    EXPECT_TRUE(screen.cursor_visible());
    EXPECT_EQ(screen.cursor(), (CursorPos{0, 0}));
    // All eight pages, not just the one shown.
    const Memory& mem = machine.memory();
    // 8000h bytes are eight pages of 1000h each; every word must be 0720h, a space in attribute
    // 07h.
    for (uint16_t off = 0; off < 0x8000; off += 2)
        ASSERT_EQ(mem.peek16(seg::ColourText, off), 0x0720) << "offset " << off;
}

// request is the byte given to AH=00h; mode is what the adapter reports; crtc and shape are the
// CRT controller port and cursor shape the data area must hold afterwards.
struct ModeCase {
    uint8_t request;
    uint8_t mode;
    int columns, rows;
    uint16_t page_size, char_height, crtc, shape;
    bool graphics;
};

class SetModeTest : public ScreenTest, public ::testing::WithParamInterface<ModeCase> {};

// Page 1 is selected, cursors are set on pages 0 and 1 and the cursor is hidden (shape 2000h)
// before the change, so the resets below are really tested.
TEST_P(SetModeTest, RecordsTheModeInTheBiosDataArea) {
    const ModeCase& c = GetParam();
    // Leave traces a mode change must reset.
    video(0x0501);
    locate(5, 6, 1);
    locate(7, 8, 0);
    video(0x0100, 0, 0x2000);

    set_mode(c.request);

    EXPECT_EQ(screen.mode(), c.mode);
    EXPECT_EQ(screen.is_graphics(), c.graphics);
    // For 83h the data area keeps 83h even though mode() reports 3.
    EXPECT_EQ(bda8(bda::VideoMode), c.request) << "bit 7 of the request is kept";
    EXPECT_EQ(bda16(bda::VideoColumns), c.columns);
    EXPECT_EQ(bda16(bda::VideoPageSize), c.page_size);
    EXPECT_EQ(bda16(bda::VideoPageStart), 0);
    for (uint16_t page = 0; page < 8; ++page)
        EXPECT_EQ(bda16(static_cast<uint16_t>(bda::CursorPositions + 2 * page)), 0);
    EXPECT_EQ(bda16(bda::CursorShape), c.shape);
    EXPECT_EQ(bda8(bda::ActivePage), 0);
    EXPECT_EQ(bda16(bda::CrtcPort), c.crtc);
    // The rows byte holds the last row index: 25 rows store 24, 30 store 29.
    EXPECT_EQ(bda8(bda::VideoRows), c.rows - 1);
    EXPECT_EQ(bda16(bda::CharHeight), c.char_height);
    EXPECT_EQ(screen.columns(), c.columns);
    EXPECT_EQ(screen.rows(), c.rows);
    EXPECT_EQ(screen.active_page(), 0);

    // AH=0Fh returns the recorded mode byte in AL, columns in AH and the active page in BH.
    Regs r = video(0x0F00);  // AH=0Fh reports the byte as recorded
    EXPECT_EQ(r.al(), c.request);
    EXPECT_EQ(r.ah(), c.columns);
    EXPECT_EQ(r.bh(), 0);
}

// 83h and 92h are 03h and 12h with bit 7 set; mode 7 alone uses the monochrome controller port
// 3B4h and cursor shape 0B0Ch.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetModeTest,
    ::testing::Values(ModeCase{0x03, 0x03, 80, 25, 0x1000, 16, 0x3D4, 0x0607, false},
                      ModeCase{0x07, 0x07, 80, 25, 0x1000, 16, 0x3B4, 0x0B0C, false},
                      ModeCase{0x01, 0x01, 40, 25, 0x0800, 16, 0x3D4, 0x0607, false},
                      ModeCase{0x04, 0x04, 40, 25, 0x4000, 8, 0x3D4, 0x0607, true},
                      ModeCase{0x12, 0x12, 80, 30, 0xA000, 16, 0x3D4, 0x0607, true},
                      ModeCase{0x83, 0x03, 80, 25, 0x1000, 16, 0x3D4, 0x0607, false},
                      ModeCase{0x92, 0x12, 80, 30, 0xA000, 16, 0x3D4, 0x0607, true}));

// Bit 7 keeps video memory: "K" in 4Eh survives 83h, and plain 03h clears it to a space in 07h; in
// mode 12h the shadow "G" and its pixel at 3,1 survive 92h and vanish on 12h.
TEST_F(ScreenTest, ModeChangeClearsVideoMemoryUnlessBit7IsSet) {
    write('K', 0x4E);
    set_mode(0x83);
    EXPECT_EQ(screen.char_at(0, 0), 'K');
    EXPECT_EQ(screen.attr_at(0, 0), 0x4E);
    set_mode(0x03);
    EXPECT_EQ(screen.char_at(0, 0), ' ');
    EXPECT_EQ(screen.attr_at(0, 0), 0x07);

    set_mode(0x12);
    write('G', 0x05);
    set_mode(0x92);
    EXPECT_EQ(read() & 0xFF, 'G');
    EXPECT_EQ(screen.pixel(3, 1), 0x05);
    set_mode(0x12);
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(screen.pixel(3, 1), 0);
}

// 55h is not among the modes handled, so mode, data area and cells stay as they were.
TEST_F(ScreenTest, UnknownModeIsIgnored) {
    write('Q', 0x1F);
    set_mode(0x55);
    EXPECT_EQ(screen.mode(), 3);
    EXPECT_EQ(bda8(bda::VideoMode), 3);
    EXPECT_EQ(screen.char_at(0, 0), 'Q');
}

// --- Text cells, in colour and monochrome ---

struct TextCase {
    // A text mode and the segment of its video memory.
    uint8_t mode;
    uint16_t segment;
};

class TextModeTest : public ScreenTest, public ::testing::WithParamInterface<TextCase> {
  protected:
    // Each test starts in its parameter's mode.
    void SetUp() override { set_mode(GetParam().mode); }
    // Reads the raw word at page*1000h + (row*80 + column)*2, attribute high and character low;
    // row 2, column 78 of page 0 is offset 476.
    uint16_t cell_in_memory(int row, int column, int page = 0) {
        return machine.memory().peek16(
            GetParam().segment, static_cast<uint16_t>(page * 0x1000 + (row * 80 + column) * 2));
    }
};

// Three copies from 2,78 fill columns 78 and 79, then wrap to 3,0; 3,1 stays blank and the cursor
// does not move.
TEST_P(TextModeTest, WritesLandInVideoMemoryAndReadBack) {
    locate(2, 78);
    write('X', 0x1E, 3);  // runs on into the next row
    EXPECT_EQ(cell_in_memory(2, 78), 0x1E58);
    EXPECT_EQ(cell_in_memory(2, 79), 0x1E58);
    EXPECT_EQ(cell_in_memory(3, 0), 0x1E58);
    EXPECT_EQ(cell_in_memory(3, 1), 0x0720);
    EXPECT_EQ(screen.cursor(), (CursorPos{2, 78})) << "AH=09h leaves the cursor";
    EXPECT_EQ(read(), 0x1E58);

    // AH=0Ah changes the characters only.
    video(0x0A00 | 'y', 0x0070, 2);
    // AH=0Ah with count 2 replaces only the characters at 2,78 and 2,79, keeping attribute 1Eh and
    // ignoring BL=70h.
    EXPECT_EQ(cell_in_memory(2, 78), 0x1E79);
    EXPECT_EQ(cell_in_memory(2, 79), 0x1E79);
    EXPECT_EQ(cell_in_memory(3, 0), 0x1E58);
    EXPECT_EQ(screen.row_text(2).substr(76), "  yy");
}

// Ten copies from 24,78 stop after column 79 instead of running into page 1.
TEST_P(TextModeTest, WritesStopAtTheEndOfThePage) {
    locate(24, 78);
    write('E', 0x70, 10);
    EXPECT_EQ(cell_in_memory(24, 79), 0x7045);
    EXPECT_EQ(cell_in_memory(0, 0, 1), 0x0720) << "page 1 is untouched";

    // A cursor parked below the screen is kept, and writes there go nowhere.
    locate(25, 0);
    EXPECT_EQ(screen.cursor(), (CursorPos{25, 0}));
    write('F', 0x70, 5);
    EXPECT_EQ(cell_in_memory(0, 0, 1), 0x0720);
    EXPECT_EQ(read(), 0);
}

TEST_P(TextModeTest, TeletypeMovesTheCursorAndScrollsAtTheBottom) {
    // CR returns to column 0, so "C" overwrites "A" and the cursor ends at 0,1.
    type("AB\rC");
    EXPECT_EQ(screen.row_text(0).substr(0, 3), "CB ");
    EXPECT_EQ(screen.cursor(), (CursorPos{0, 1}));
    // The first backspace reaches column 0 and the second stays there; LF moves down one row and
    // keeps the column, giving 1,1.
    type("\b\bZ\n");  // a backspace stops at column 0
    EXPECT_EQ(screen.row_text(0).substr(0, 2), "ZB");
    EXPECT_EQ(screen.cursor(), (CursorPos{1, 1}));

    // The teletype keeps the attribute under it.
    locate(1, 0);
    write(' ', 0x2F, 80);
    type("hi");
    EXPECT_EQ(cell_in_memory(1, 0), 0x2F68);

    // Column 79 wraps to the next row.
    locate(3, 79);
    type("ab");
    EXPECT_EQ(cell_in_memory(3, 79) & 0xFF, 'a');
    EXPECT_EQ(cell_in_memory(4, 0) & 0xFF, 'b');
    EXPECT_EQ(screen.cursor(), (CursorPos{4, 1}));

    // A line feed on the last row scrolls the page up and fills the new row with the
    // attribute under the cursor.
    locate(24, 0);
    write(' ', 0x1E, 80);
    type("last\r\n");
    EXPECT_EQ(screen.cursor(), (CursorPos{24, 0}));
    EXPECT_EQ(screen.row_text(23).substr(0, 4), "last");
    EXPECT_EQ(screen.row_text(0).substr(0, 2), "hi") << "row 1 moved up";
    EXPECT_EQ(cell_in_memory(24, 0), 0x1E20);
    EXPECT_EQ(cell_in_memory(24, 79), 0x1E20);

    // Writing the bottom-right cell scrolls as well.
    locate(24, 79);
    // Writing at 24,79 wraps and scrolls, so "z" ends at 23,79 and the cursor at 24,0.
    type("z");
    EXPECT_EQ(screen.cursor(), (CursorPos{24, 0}));
    EXPECT_EQ(cell_in_memory(23, 79) & 0xFF, 'z');
}

// The cases are named Mode3 and Mode7.
INSTANTIATE_TEST_SUITE_P(ColourAndMono, TextModeTest,
                         ::testing::Values(TextCase{0x03, seg::ColourText},
                                           TextCase{0x07, seg::MonoText}),
                         ModeName<TextCase>);

// --- Scrolling ---

struct ScrollCase {
    const char* name;
    // AH selects up (06h) or down (07h) and AL the lines; BH is the fill attribute, CH,CL the
    // top-left and DH,DL the bottom-right corner.
    uint16_t ax, bh, cx, dx;  // as given to INT 10h
    // Expected characters of rows 0-6, columns 0-9, before which every row r is filled with
    // 'a' + r in attribute 07h; '.' is a blank in the fill attribute 4Fh.
    std::vector<std::string> rows;
};

class ScrollTest : public ScreenTest, public ::testing::WithParamInterface<ScrollCase> {};

// Every row is filled before the call, so each moved cell can be traced back to its source row by
// its letter.
TEST_P(ScrollTest, MovesTheWindowAndFillsWithBH) {
    const ScrollCase& c = GetParam();
    for (int row = 0; row < 25; ++row) {
        locate(row, 0);
        write(static_cast<uint8_t>('a' + row), 0x07, 80);
    }
    video(c.ax, c.bh, c.cx, c.dx);
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 10; ++column) {
            const char want = c.rows[row][column];
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            if (want == '.') {
                EXPECT_EQ(screen.char_at(row, column), ' ');
                EXPECT_EQ(screen.attr_at(row, column), 0x4F);
            } else {
                EXPECT_EQ(screen.char_at(row, column), want);
                EXPECT_EQ(screen.attr_at(row, column), 0x07);
            }
        }
    }
}

// UpOneInAWindow scrolls rows 1-3, columns 2-4: row 1 takes row 2's "c", row 2 takes "d", and row
// 3's window part is blank; AL=0 or more lines than the window holds blanks the whole window;
// DX=FFFFh is clipped to the screen, so three lines up put "d" on row 0; a window with top below
// bottom is left alone.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScrollTest,
    ::testing::Values(ScrollCase{"UpOneInAWindow",
                                 0x0601,
                                 0x4F00,
                                 0x0102,
                                 0x0304,
                                 {"aaaaaaaaaa", "bbcccbbbbb", "ccdddccccc", "dd...ddddd",
                                  "eeeeeeeeee", "ffffffffff", "gggggggggg"}},
                      ScrollCase{"DownTwoInAWindow",
                                 0x0702,
                                 0x4F00,
                                 0x0200,
                                 0x0501,
                                 {"aaaaaaaaaa", "bbbbbbbbbb", "..cccccccc", "..dddddddd",
                                  "cceeeeeeee", "ddffffffff", "gggggggggg"}},
                      ScrollCase{"ZeroLinesClears",
                                 0x0600,
                                 0x4F00,
                                 0x0101,
                                 0x0202,
                                 {"aaaaaaaaaa", "b..bbbbbbb", "c..ccccccc", "dddddddddd",
                                  "eeeeeeeeee", "ffffffffff", "gggggggggg"}},
                      ScrollCase{"MoreLinesThanTheWindowClears",
                                 0x0709,
                                 0x4F00,
                                 0x0000,
                                 0x0101,
                                 {"..aaaaaaaa", "..bbbbbbbb", "cccccccccc", "dddddddddd",
                                  "eeeeeeeeee", "ffffffffff", "gggggggggg"}},
                      ScrollCase{"WindowPastTheScreenIsClipped",
                                 0x0603,
                                 0x4F00,
                                 0x0000,
                                 0xFFFF,
                                 {"dddddddddd", "eeeeeeeeee", "ffffffffff", "gggggggggg",
                                  "hhhhhhhhhh", "iiiiiiiiii", "jjjjjjjjjj"}},
                      ScrollCase{"InvertedWindowDoesNothing",
                                 0x0601,
                                 0x4F00,
                                 0x0505,
                                 0x0101,
                                 {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd",
                                  "eeeeeeeeee", "ffffffffff", "gggggggggg"}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Two lines up over the clipped whole screen fill rows 23 and 24 with 4Fh, while row 22 receives
// former row 24, still a blank in 07h.
TEST_F(ScreenTest, ScrollFillsTheBottomOfAClippedWindow) {
    video(0x0602, 0x4F00, 0x0000, 0xFFFF);
    EXPECT_EQ(screen.row_text(22), std::string(80, ' '));
    EXPECT_EQ(screen.attr_at(23, 0), 0x4F);
    EXPECT_EQ(screen.attr_at(24, 79), 0x4F);
    EXPECT_EQ(screen.attr_at(22, 0), 0x07);
}

// --- Pages and the cursor ---

TEST_F(ScreenTest, PagesHaveTheirOwnCellsAndCursors) {
    // Page 1 starts at 1000h, so 3,4 on it is offset 1000h + 488; its data area cursor word holds
    // row high and column low, 0304h.
    locate(3, 4, 1);
    write('P', 0x1F, 1, 1);
    EXPECT_EQ(machine.memory().peek16(seg::ColourText, 0x1000 + (3 * 80 + 4) * 2), 0x1F50);
    EXPECT_EQ(screen.char_at(3, 4), ' ') << "page 0 is still shown";
    EXPECT_EQ(read(1), 0x1F50);
    EXPECT_EQ(read(0), 0x0720);
    EXPECT_EQ(screen.cursor(0), (CursorPos{0, 0}));
    EXPECT_EQ(screen.cursor(1), (CursorPos{3, 4}));
    EXPECT_EQ(bda16(bda::CursorPositions + 2), 0x0304);

    // Selecting page 1 moves the page start to 1000h and shows its "P" and cursor.
    video(0x0501);  // AH=05h select page 1
    EXPECT_EQ(screen.active_page(), 1);
    EXPECT_EQ(bda8(bda::ActivePage), 1);
    EXPECT_EQ(bda16(bda::VideoPageStart), 0x1000);
    EXPECT_EQ(screen.char_at(3, 4), 'P');
    EXPECT_EQ(screen.cursor(), (CursorPos{3, 4}));
    EXPECT_EQ(video(0x0F00).bh(), 1);

    // A page the adapter lacks is neither selected nor written.
    video(0x0508);
    EXPECT_EQ(screen.active_page(), 1);
    write('W', 0x1F, 1, 8);
    for (uint16_t off = 0x8000; off < 0x8010; off += 2)
        EXPECT_EQ(machine.memory().peek16(seg::ColourText, off), 0);
}

TEST_F(ScreenTest, ScrollAndTeletypeWorkOnTheirOwnPage) {
    video(0x0501);
    write('1', 0x07, 80, 1);
    // BH=0 and DX=184Fh cover rows 0-24 and columns 0-79 of the shown page, 1.
    video(0x0601, 0, 0, 0x184F);  // scrolls the shown page, 1
    EXPECT_EQ(screen.char_at(0, 0), ' ');
    video(0x0500);
    locate(24, 0);
    write('k', 0x07);
    // The teletype LF on page 2's last row scrolls page 2 only: "x" lands at 2000h + 23*160, while
    // page 0's "k" stays on row 24.
    locate(24, 0, 2);
    type("x\n", 0, 2);
    EXPECT_EQ(machine.memory().peek8(seg::ColourText, 0x2000 + 23 * 160), 'x');
    EXPECT_EQ(screen.char_at(24, 0), 'k') << "page 0 did not scroll";
}

TEST_F(ScreenTest, CursorShapeAndPositionReadBack) {
    // AH=03h returns the position in DX (12,34 is 0C22h) and the shape in CX.
    locate(12, 34);
    video(0x0100, 0, 0x0507);
    Regs r = video(0x0300);
    EXPECT_EQ(r.dx, 0x0C22);
    EXPECT_EQ(r.cx, 0x0507);
    EXPECT_TRUE(screen.cursor_visible());

    video(0x0100, 0, 0x2607);  // bit 5 of the start line hides it
    EXPECT_EQ(screen.cursor_shape(), 0x2607);
    EXPECT_FALSE(screen.cursor_visible());

    // A program may move the cursor by writing the BIOS data area; reads follow it.
    machine.memory().poke16(bda::kSegment, bda::CursorPositions, 0x0102);
    write('m', 0x07);
    EXPECT_EQ(screen.char_at(1, 2), 'm');
}

TEST_F(ScreenTest, WriteStringWithAndWithoutAttributes) {
    const uint16_t buffer_seg = 0x2000;
    Memory& mem = machine.memory();
    const std::string plain = "Hi\r\nyo";
    mem.write({buffer_seg, 0}, {reinterpret_cast<const uint8_t*>(plain.data()), plain.size()});
    const uint8_t cells[] = {'A', 0x1E, 'B', 0x2F};
    mem.write({buffer_seg, 0x100}, cells);

    // AH=13h reads CX bytes from ES:BP and starts at DH,DL; AL=01h uses attribute BL and moves the
    // cursor. CR and LF act as controls, so "yo" starts at 6,0 and the cursor ends at 6,2.
    locate(0, 0);
    Regs r;
    r.ax = 0x1301;  // move the cursor
    r.bx = 0x0071;
    r.cx = static_cast<uint16_t>(plain.size());
    r.dx = 0x0505;
    r.es = buffer_seg;
    r.bp = 0;
    machine.int86(0x10, r);
    EXPECT_EQ(screen.row_text(5).substr(5, 2), "Hi");
    EXPECT_EQ(screen.attr_at(5, 5), 0x71);
    EXPECT_EQ(screen.row_text(6).substr(0, 2), "yo");
    EXPECT_EQ(screen.cursor(), (CursorPos{6, 2}));

    // AL=02h takes character and attribute pairs, with CX counting cells, and leaves the cursor.
    r.ax = 0x1302;  // cells with their attributes; the cursor stays
    r.cx = 2;
    r.dx = 0x0A00;
    r.bp = 0x100;
    machine.int86(0x10, r);
    EXPECT_EQ(screen.char_at(10, 0), 'A');
    EXPECT_EQ(screen.attr_at(10, 0), 0x1E);
    EXPECT_EQ(screen.attr_at(10, 1), 0x2F);
    EXPECT_EQ(screen.cursor(), (CursorPos{6, 2}));
}

// --- The teletype's bell ---

TEST_F(ScreenTest, BellSoundsTheSpeakerWithoutTouchingTheScreen) {
    // The bell gives one 896 Hz tone shorter than half a second of PIT clocks, has stopped by the
    // time the call returns, lets ticks pass, and changes neither the cursor nor any cell.
    locate(2, 3);
    const uint64_t ticks_before = machine.ticks();
    type("\a");
    ASSERT_EQ(machine.speaker().tones().size(), 1u);
    const Tone& tone = machine.speaker().tones()[0];
    EXPECT_EQ(tone.frequency_hz, 896u);
    EXPECT_GT(tone.pit_clocks, 0u);
    EXPECT_LT(tone.pit_clocks, kPitHz / 2) << "a short bell";
    EXPECT_FALSE(machine.speaker().sounding());
    EXPECT_GT(machine.ticks(), ticks_before) << "the clock ticks through the bell";
    EXPECT_EQ(screen.cursor(), (CursorPos{2, 3}));
    EXPECT_EQ(screen.row_text(2), std::string(80, ' '));
}

// --- Graphics modes ---

struct GraphicsCase {
    // colour_mask holds the bits one pixel keeps: two in mode 4 (03h), four in mode 12h (0Fh).
    uint8_t mode;
    int char_height;
    uint8_t colour_mask;
};

class GraphicsModeTest : public ScreenTest, public ::testing::WithParamInterface<GraphicsCase> {
  protected:
    void SetUp() override { set_mode(GetParam().mode); }
    int height() const { return GetParam().char_height; }
    // AH=0Dh with CX=x and DX=y returns the pixel colour in AL.
    uint8_t pixel_via_bios(int x, int y) {
        return video(0x0D00, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y)).al();
    }
    // The colour of a cell as a resident program finds it: the first lit pixel, looking at
    // the cell's pixel columns in the order 3, 4, 2, 5, 1, 6, 0, 7.
    uint8_t probe_colour(int row, int column) {
        // Each pixel column is scanned top to bottom and the first nonzero colour is returned; an
        // unlit cell gives 0.
        static constexpr int kOrder[] = {3, 4, 2, 5, 1, 6, 0, 7};
        for (int x : kOrder) {
            for (int y = 0; y < height(); ++y) {
                const uint8_t colour = pixel_via_bios(column * 8 + x, row * height() + y);
                if (colour != 0) return colour;
            }
        }
        return 0;
    }
    // Pixels of the eight-wide cell row by row, 8*height entries.
    std::vector<uint8_t> cell_pixels(int row, int column) {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < 8; ++x)
                pixels.push_back(screen.pixel(column * 8 + x, row * height() + y));
        return pixels;
    }
};

// Two copies from 1,1 cover cells 1,1 and 1,2; 1,3 stays unlit and the cursor stays.
TEST_P(GraphicsModeTest, CellsKeepAShadowCharacterAndColouredPixels) {
    locate(1, 1);
    write('A', 0x02, 2);
    EXPECT_EQ(read(), 'A') << "AH=08h gives the character and no attribute";
    EXPECT_EQ(screen.char_at(1, 2), 'A');
    EXPECT_EQ(screen.attr_at(1, 2), 0x02);
    EXPECT_EQ(probe_colour(1, 1), 0x02);
    EXPECT_EQ(probe_colour(1, 2), 0x02);
    EXPECT_EQ(probe_colour(1, 3), 0x00);
    EXPECT_EQ(screen.cursor(), (CursorPos{1, 1}));

    // AH=0Ah draws in colour BL as well; a blank lights nothing, the full block everything.
    video(0x0A00 | 'B', 0x0001, 1);
    EXPECT_EQ(read(), 'B');
    EXPECT_EQ(probe_colour(1, 1), 0x01);
    write(' ', 0x03);
    EXPECT_EQ(cell_pixels(1, 1), std::vector<uint8_t>(8 * height(), 0));
    write(0xDB, 0x03);
    EXPECT_EQ(cell_pixels(1, 1), std::vector<uint8_t>(8 * height(), 0x03));

    // Colours keep only the bits a pixel holds.
    write('C', static_cast<uint8_t>((0x7F & ~GetParam().colour_mask) | 0x01));
    EXPECT_EQ(probe_colour(1, 1), 0x01);
}

// Bit 7 of the colour (87h) makes the write XOR, flipping each pixel by 87h masked: 03h in mode 4
// and 07h in mode 12h, while the shadow character and attribute stay; a second XOR restores the
// cell.
TEST_P(GraphicsModeTest, XorBlockCursorShowsAndHides) {
    locate(2, 5);
    write('N', 0x01);
    const std::vector<uint8_t> before = cell_pixels(2, 5);
    const uint8_t xor_colour = 0x87 & GetParam().colour_mask;

    write(0xDB, 0x87);  // show
    const std::vector<uint8_t> shown = cell_pixels(2, 5);
    for (size_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], before[i] ^ xor_colour) << "pixel " << i;
    EXPECT_EQ(read(), 'N') << "the XOR write leaves the shadow character";
    EXPECT_EQ(screen.attr_at(2, 5), 0x01);

    write(0xDB, 0x87);  // hide
    EXPECT_EQ(cell_pixels(2, 5), before);
    EXPECT_EQ(read(), 'N');
    EXPECT_EQ(probe_colour(2, 5), 0x01);
}

// Every character except 00h and 20h lights pixel column 3 of its cell, the first column
// probe_colour looks at.
TEST_P(GraphicsModeTest, EveryVisibleCharacterLightsPixelColumnThree) {
    for (int c = 0; c < 256; ++c) {
        locate(0, 0);
        write(static_cast<uint8_t>(c), 0x01);
        bool lit = false;
        for (int y = 0; y < height(); ++y)
            lit = lit || screen.pixel(3, y) == 0x01;
        EXPECT_EQ(lit, c != 0x00 && c != 0x20) << "character " << c;
    }
}

TEST_P(GraphicsModeTest, PixelsWriteReadAndXor) {
    // The last pixel is 319,199 in mode 4 and 639,479 in mode 12h.
    const int right = screen.columns() * 8 - 1;
    const int bottom = screen.rows() * height() - 1;
    video(0x0C03, 0, static_cast<uint16_t>(right), static_cast<uint16_t>(bottom));
    EXPECT_EQ(pixel_via_bios(right, bottom), 0x03);
    // AL=81h XORs 01h into the existing 03h, giving 02h.
    video(0x0C81, 0, static_cast<uint16_t>(right), static_cast<uint16_t>(bottom));
    EXPECT_EQ(pixel_via_bios(right, bottom), 0x02);
    // Off the screen nothing is written (not even wrapped onto the next pixel row) and
    // nothing lit is read.
    video(0x0C03, 0, static_cast<uint16_t>(right + 1), 0);
    video(0x0C03, 0, 0, static_cast<uint16_t>(bottom + 1));
    EXPECT_EQ(pixel_via_bios(right + 1, 0), 0);
    EXPECT_EQ(pixel_via_bios(0, 1), 0);
    EXPECT_EQ(screen.pixel(0, bottom + 1), 0);
}

TEST_P(GraphicsModeTest, ScrollMovesPixelsAndShadowCharacters) {
    locate(1, 0);
    write('Z', 0x02);
    const std::vector<uint8_t> glyph = cell_pixels(1, 0);
    // One line up over the whole screen with fill 0 carries the shadow "Z" and its glyph from row
    // 1 to row 0 and leaves row 1 blank.
    video(0x0601, 0x0000, 0x0000, 0xFFFF);
    locate(0, 0);
    EXPECT_EQ(read(), 'Z');
    EXPECT_EQ(cell_pixels(0, 0), glyph);
    locate(1, 0);
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(cell_pixels(1, 0), std::vector<uint8_t>(8 * height(), 0));
}

// In graphics modes the teletype draws in colour BL, and the cursor is never visible.
TEST_P(GraphicsModeTest, TeletypeDrawsInColourBLAndHasNoHardwareCursor) {
    type("ok", 0x02);
    locate(0, 1);
    EXPECT_EQ(read(), 'k');
    EXPECT_EQ(probe_colour(0, 0), 0x02);
    EXPECT_FALSE(screen.cursor_visible());
    EXPECT_EQ(screen.row_text(0).substr(0, 2), "ok");
}

// The cases are named Mode4 and Mode18.
INSTANTIATE_TEST_SUITE_P(Cga4ColourAndVga16Colour, GraphicsModeTest,
                         ::testing::Values(GraphicsCase{0x04, 8, 0x03},
                                           GraphicsCase{0x12, 16, 0x0F}),
                         ModeName<GraphicsCase>);

// --- Adapter information ---

struct InfoCase {
    uint8_t mode;
    uint16_t char_height;
    uint8_t last_row;
    // last_row is the DL value expected from AX=1130h.
    uint8_t display;  // AH=12h BH: 0 colour, 1 monochrome
};

class AdapterInfoTest : public ScreenTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(AdapterInfoTest, FontAndEgaInformationAnswer) {
    const InfoCase& c = GetParam();
    set_mode(c.mode);
    Regs r;
    r.ax = 0x1130;
    // DL is preset to 24, so the mode 12h case, which expects 29, shows the call really sets it;
    // CX returns the character height and ES:BP a font pointer that must not be null.
    r.dx = 0x0018;  // what a caller assumes when no EGA answers
    machine.int86(0x10, r);
    EXPECT_EQ(r.cx, c.char_height);
    EXPECT_EQ(r.dl(), c.last_row);
    const FarPtr font{r.es, r.bp};
    EXPECT_NE(font, (FarPtr{0, 0}));

    // BX=FF10h asks AH=12h BL=10h; an answering adapter changes BL and sets BH to the display
    // type.
    r = video(0x1200, 0xFF10);
    EXPECT_NE(r.bl(), 0x10) << "an EGA or VGA answers by changing BL";
    EXPECT_EQ(r.bh(), c.display);
}

INSTANTIATE_TEST_SUITE_P(Modes, AdapterInfoTest,
                         ::testing::Values(InfoCase{0x03, 16, 24, 0}, InfoCase{0x07, 16, 24, 1},
                                           InfoCase{0x04, 8, 24, 0}, InfoCase{0x12, 16, 29, 0}),
                         ModeName<InfoCase>);

// --- The host's view ---

TEST_F(ScreenTest, CellsViewFollowsTheShownPageAndMode) {
    // cells() gives character and attribute pairs of the shown page, 4000 bytes in 80x25, so cell
    // 0,1 sits at indexes 2 and 3.
    locate(0, 1);
    write('t', 0x1A);
    auto cells = screen.cells();
    ASSERT_EQ(cells.size(), 80u * 25 * 2);
    EXPECT_EQ(cells[2], 't');
    EXPECT_EQ(cells[3], 0x1A);

    // After page 2 is selected, index 0 is page 2's cell 0,0.
    video(0x0502);
    write('u', 0x1B, 1, 2);
    EXPECT_EQ(screen.cells()[0], 'u');

    // Mode 12h has 30 rows, so the view grows to 4800 bytes and the last cell sits at index 4798.
    set_mode(0x12);
    locate(29, 79);
    write('g', 0x0C);
    cells = screen.cells();
    ASSERT_EQ(cells.size(), 80u * 30 * 2);
    EXPECT_EQ(cells[(29 * 80 + 79) * 2], 'g');
    EXPECT_EQ(cells[(29 * 80 + 79) * 2 + 1], 0x0C);
}

}  // namespace
}  // namespace platform
