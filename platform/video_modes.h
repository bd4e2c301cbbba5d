// The display modes the video adapter offers: the geometry, memory and colours of each.
#pragma once

#include <cstdint>

namespace platform {

struct VideoMode {
    uint8_t number = 0;
    bool graphics = false;
    bool mono = false;     // the monochrome adapter's CRTC port and cursor
    uint16_t segment = 0;  // text modes: where the cells of page 0 lie
    uint8_t columns = 0;
    uint8_t rows = 0;
    uint8_t char_height = 0;  // pixel rows of a character cell; cells are 8 pixels wide
    uint8_t pages = 1;
    uint16_t page_size_bytes = 0;   // as the BIOS records it at 0040:004C
    uint8_t colour_mask = 0;        // graphics: the bits one pixel holds
    bool colour_bit7_xors = false;  // graphics: bit 7 of a colour XORs the pixels in
    uint16_t cursor_shape = 0;      // start line high, end line low, set by a mode change

    static constexpr int kCellWidth = 8;
    constexpr int cells() const { return columns * rows; }
    constexpr int width_pixels() const { return columns * kCellWidth; }
    constexpr int height_pixels() const { return rows * char_height; }
};

// The mode with this number (bit 7 of a request already removed), or nullptr when the
// adapter has no such mode.
const VideoMode* FindVideoMode(uint8_t number);

// The largest screen any mode shows, for buffers sized once at power-on.
inline constexpr int kMaxCells = 80 * 30;
inline constexpr int kMaxPixels = 640 * 480;

}  // namespace platform
