// Cells of a page: writing, reading and scrolling them, in text modes in video memory and in
// graphics modes as glyph pixels plus a shadow character per cell.
#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "platform/screen.h"
#include "platform/video_glyph.h"

namespace platform {

// Byte offset of a cell inside the mode's segment: each page takes page_size_bytes and each cell
// takes two bytes, the character and then the attribute. For example, with a page size of 4096,
// page 1 and cell 81 give 4096 + 162 = 4258.
uint16_t Screen::text_offset(int page, int index) const {
    return static_cast<uint16_t>(page * mode_->page_size_bytes + index * 2);
}

// Writes count copies of one cell from index onward. In graphics modes the attribute is the
// colour, and neither page nor part is used.
void Screen::write_cells(int page, int index, int count, uint8_t character, uint8_t attribute,
                         CellPart part) {
    if (page < 0 || index < 0) return;
    // The count is clipped so writing stops at the last cell. For example, with cells() of 2000,
    // index 1990 and count 20, only 10 cells are written. A count of zero or less writes nothing.
    count = std::min(count, mode_->cells() - index);
    if (mode_->graphics) {
        for (int i = 0; i < count; ++i)
            draw_glyph(index + i, character, attribute);
        return;
    }
    Memory& mem = machine_.memory();
    for (int i = 0; i < count; ++i) {
        const uint16_t at = text_offset(page, index + i);
        mem.poke8(mode_->segment, at, character);
        // CharOnly keeps whatever attribute byte the cell already had.
        if (part == CellPart::CharAndAttribute)
            mem.poke8(mode_->segment, static_cast<uint16_t>(at + 1), attribute);
    }
}

// Returns the character in the low byte and the attribute in the high byte, or 0 for a cell
// outside the page. Graphics modes read the shadow and ignore page.
uint16_t Screen::read_cell(int page, int index) const {
    if (page < 0 || index < 0 || index >= mode_->cells()) return 0;
    if (mode_->graphics) {
        const auto at = static_cast<size_t>(index * 2);
        // The shadow has the same layout as a text cell: the character at the even byte and the
        // colour at the odd byte.
        return static_cast<uint16_t>(shadow_[at + 1] << 8 | shadow_[at]);
    }
    return machine_.memory().peek16(mode_->segment, text_offset(page, index));
}

// The window is first clamped to the screen. A window that is inverted after clamping is left
// alone.
void Screen::scroll_window(int page, Window w, int lines, bool up, uint8_t fill) {
    w.bottom = std::min(w.bottom, mode_->rows - 1);
    w.right = std::min(w.right, mode_->columns - 1);
    if (page < 0 || w.top > w.bottom || w.left > w.right) return;
    const int height = w.bottom - w.top + 1;
    // Zero lines, or more than the window holds, clear the whole window.
    if (lines == 0 || lines > height) lines = height;
    if (up) {
        for (int row = w.top; row + lines <= w.bottom; ++row)
            copy_cell_row(page, row + lines, row, w.left, w.right);
        for (int row = w.bottom - lines + 1; row <= w.bottom; ++row)
            fill_cell_row(page, row, w.left, w.right, fill);
    } else {
        // Scrolling down copies rows from the bottom up, for the same reason.
        for (int row = w.bottom; row - lines >= w.top; --row)
            copy_cell_row(page, row - lines, row, w.left, w.right);
        for (int row = w.top; row < w.top + lines; ++row)
            fill_cell_row(page, row, w.left, w.right, fill);
    }
}

// Text modes copy whole 16-bit cells. Graphics modes move both the shadow cells and the
// char_height pixel lines of the row, and page is not used.
void Screen::copy_cell_row(int page, int from_row, int to_row, int left, int right) {
    const int columns = mode_->columns;
    const int width = right - left + 1;
    if (!mode_->graphics) {
        Memory& mem = machine_.memory();
        for (int i = 0; i < width; ++i) {
            mem.poke16(
                mode_->segment, text_offset(page, to_row * columns + left + i),
                mem.peek16(mode_->segment, text_offset(page, from_row * columns + left + i)));
        }
        return;
    }
    // memmove is used because the source and target rows share one buffer and may be the same row.
    std::memmove(&shadow_[static_cast<size_t>((to_row * columns + left) * 2)],
                 &shadow_[static_cast<size_t>((from_row * columns + left) * 2)],
                 static_cast<size_t>(width * 2));
    const int h = mode_->char_height;
    const int x = left * VideoMode::kCellWidth;
    for (int line = 0; line < h; ++line) {
        // Each pixel line of the cell row is moved as one run of width * kCellWidth bytes starting
        // at pixel_ref, so this relies on a line's pixels lying next to each other.
        std::memmove(&pixel_ref(x, to_row * h + line), &pixel_ref(x, from_row * h + line),
                     static_cast<size_t>(width * VideoMode::kCellWidth));
    }
}

void Screen::fill_cell_row(int page, int row, int left, int right, uint8_t fill) {
    const int columns = mode_->columns;
    const int width = right - left + 1;
    if (!mode_->graphics) {
        Memory& mem = machine_.memory();
        // A blank cell is a space with the fill as its attribute. For example, a fill of 0x07
        // gives 0x0720.
        const auto blank = static_cast<uint16_t>(fill << 8 | ' ');
        for (int i = 0; i < width; ++i)
            mem.poke16(mode_->segment, text_offset(page, row * columns + left + i), blank);
        return;
    }
    // A cleared graphics cell holds no character, as a read of an empty cell finds none.
    const auto colour = static_cast<uint8_t>(fill & mode_->colour_mask);
    for (int i = 0; i < width; ++i) {
        const auto at = static_cast<size_t>((row * columns + left + i) * 2);
        shadow_[at] = 0;
        shadow_[at + 1] = colour;
    }
    const int h = mode_->char_height;
    const int x = left * VideoMode::kCellWidth;
    for (int line = 0; line < h; ++line)
        std::memset(&pixel_ref(x, row * h + line), colour,
                    static_cast<size_t>(width * VideoMode::kCellWidth));
}

// The cell's left pixel is (index % columns) * kCellWidth and its top line is (index / columns) *
// char_height. For example, with 40 columns and a height of 8, index 85 is column 5 at pixel row
// 16.
void Screen::draw_glyph(int index, uint8_t character, uint8_t colour) {
    // Bit 7 of the colour XORs the glyph into the pixels (the way a program shows and hides a
    // block cursor) and leaves the cell's shadow character alone; otherwise the glyph replaces
    // the cell, unlit pixels going to the background colour 0.
    const bool xor_in = mode_->colour_bit7_xors && (colour & 0x80);
    // Pixels receive only the bits in colour_mask. Bit 7 is tested on the unmasked colour just
    // above.
    const auto value = static_cast<uint8_t>(colour & mode_->colour_mask);
    const int h = mode_->char_height;
    const int x = index % mode_->columns * VideoMode::kCellWidth;
    const int y = index / mode_->columns * h;
    for (int line = 0; line < h; ++line) {
        const uint8_t bits = GlyphRow(character, line, h);
        uint8_t* pixels = &pixel_ref(x, y + line);
        for (int column = 0; column < VideoMode::kCellWidth; ++column) {
            // The leftmost column of a glyph row is bit 7 of GlyphRow's byte.
            const bool lit = bits & (0x80 >> column);
            if (xor_in) {
                if (lit) pixels[column] ^= value;
            } else {
                pixels[column] = lit ? value : 0;
            }
        }
    }
    // Only a replacing draw updates the shadow, so read_cell still reports the character last
    // drawn normally.
    if (!xor_in) {
        shadow_[static_cast<size_t>(index * 2)] = character;
        shadow_[static_cast<size_t>(index * 2 + 1)] = value;
    }
}

bool Screen::on_screen(int x, int y) const {
    return x >= 0 && y >= 0 && x < mode_->width_pixels() && y < mode_->height_pixels();
}

// Ignored in text modes and off the screen. Bit 7 XORs here as it does in draw_glyph.
void Screen::write_pixel(int x, int y, uint8_t colour) {
    if (!mode_->graphics || !on_screen(x, y)) return;
    const auto value = static_cast<uint8_t>(colour & mode_->colour_mask);
    uint8_t& pixel = pixel_ref(x, y);
    pixel = mode_->colour_bit7_xors && (colour & 0x80) ? pixel ^ value : value;
}

}  // namespace platform
