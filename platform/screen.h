// The video adapter and the video BIOS (INT 10h): text modes whose cells lie in video memory,
// graphics modes whose pixels the adapter keeps host-side, and the BIOS data fields of both.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/interrupts.h"
#include "platform/video_modes.h"

namespace platform {

class Machine;

// A cursor position as the BIOS keeps it for each page.
struct CursorPos {
    int row = 0;
    int column = 0;
    bool operator==(const CursorPos&) const = default;
};

class Screen {
  public:
    // The machine powers on in mode 3 with the screen cleared to attribute 07h and the
    // cursor shape 0607h.
    explicit Screen(Machine& machine);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // --- Host and test side. Everything below looks at the page being shown. ---

    // The current mode number, without the "keep video memory" bit of the request.
    uint8_t mode() const { return mode_->number; }
    int columns() const { return mode_->columns; }
    int rows() const { return mode_->rows; }
    // The page the adapter shows, as the last mode change or page selection set it.
    int active_page() const { return shown_page_; }
    bool is_graphics() const { return mode_->graphics; }

    // The cursor of a page (0-7) as the BIOS data area holds it; programs may move it there
    // directly. A page outside 0-7 has no cursor and reads as row 0, column 0.
    CursorPos cursor(int page) const;
    CursorPos cursor() const { return cursor(active_page()); }
    // Start scan line in the high byte, end line in the low byte.
    uint16_t cursor_shape() const;
    // The hardware cursor shows in text modes unless bit 5 of its start line is set; graphics
    // modes have no hardware cursor.
    bool cursor_visible() const;

    // One cell: in text modes the character and attribute in video memory, in graphics modes
    // the shadow character and the colour it was last written with. Off the screen: 0.
    uint8_t char_at(int row, int column) const;
    uint8_t attr_at(int row, int column) const;
    // A row's characters as code page 437 bytes, one per column.
    std::string row_text(int row) const;
    // Graphics modes: the colour of a pixel; 0 off the screen and in text modes.
    uint8_t pixel(int x, int y) const;

    // Every cell of the shown page without copying: rows() x columns() pairs of bytes,
    // row by row, character first and attribute (graphics: colour) second. Valid until the
    // next mode or page change.
    std::span<const uint8_t> cells() const;

  private:
    // Which part of a cell a text-mode write replaces; graphics writes always draw the whole
    // glyph in the colour given.
    enum class CellPart { CharAndAttribute, CharOnly };

    struct Window {
        int top, left, bottom, right;
    };

    void services(Regs& regs);  // INT 10h
    void write_string(Regs& regs);

    void set_mode(uint8_t request);
    void clear_video_memory();
    void select_page(uint8_t page);

    // A page the request names, or -1 when the mode has no such page. Graphics modes have a
    // single page, and take any page number for it as the CGA did.
    int page_for(uint8_t requested) const;
    int cursor_index(int page) const;
    void set_cursor(int page, CursorPos at);

    // Cells are numbered row by row from the top left of a page; none of these passes the
    // end of the page.
    void write_cells(int page, int index, int count, uint8_t character, uint8_t attribute,
                     CellPart part);
    uint16_t read_cell(int page, int index) const;  // attribute high, character low
    void scroll_window(int page, Window window, int lines, bool up, uint8_t fill);
    void copy_cell_row(int page, int from_row, int to_row, int left, int right);
    void fill_cell_row(int page, int row, int left, int right, uint8_t fill);

    // The teletype: control characters move the cursor, others are written and advance it,
    // and a line feed on the last row scrolls the page up.
    void teletype(int page, uint8_t character, uint8_t attribute, CellPart part);
    void line_feed(int page, CursorPos& at);
    void bell();

    // Graphics modes.
    void draw_glyph(int index, uint8_t character, uint8_t colour);
    void write_pixel(int x, int y, uint8_t colour);
    uint8_t& pixel_ref(int x, int y) { return pixels_[y * mode_->width_pixels() + x]; }
    bool on_screen(int x, int y) const;

    uint16_t text_offset(int page, int index) const;

    Machine& machine_;
    const VideoMode* mode_;
    int shown_page_ = 0;
    std::vector<uint8_t> pixels_;  // graphics: one byte per pixel, row by row
    std::vector<uint8_t> shadow_;  // graphics: character and colour of each cell
    Interrupts::Registration int10_;
};

}  // namespace platform
