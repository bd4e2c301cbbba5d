// The adapter's mode table: the colour text modes at B800, the monochrome text mode at B000
// and the CGA, EGA and VGA graphics modes. Graphics modes keep one page.
#include "platform/video_modes.h"

#include <array>

#include "platform/bda.h"

namespace platform {

namespace {

constexpr uint16_t kColourCursor = 0x0607;  // scan lines 6 to 7 of the colour text cell
constexpr uint16_t kMonoCursor = 0x0B0C;    // scan lines 11 to 12 of the monochrome cell

constexpr VideoMode Text(uint8_t number, uint8_t columns, bool mono) {
    VideoMode m;
    m.number = number;
    m.mono = mono;
    m.segment = mono ? seg::MonoText : seg::ColourText;
    m.columns = columns;
    m.rows = 25;
    m.char_height = 16;
    m.pages = 8;
    m.page_size_bytes = columns == 40 ? 0x0800 : 0x1000;
    m.cursor_shape = mono ? kMonoCursor : kColourCursor;
    return m;
}

constexpr VideoMode Graphics(uint8_t number, uint8_t columns, uint8_t rows, uint8_t char_height,
                             uint16_t page_size_bytes, uint8_t colour_mask) {
    VideoMode m;
    m.number = number;
    m.graphics = true;
    m.segment = number <= 6 ? seg::ColourText : seg::Graphics;
    m.columns = columns;
    m.rows = rows;
    m.char_height = char_height;
    m.page_size_bytes = page_size_bytes;
    m.colour_mask = colour_mask;
    // The 256-colour mode needs every bit of the colour, so it cannot XOR.
    m.colour_bit7_xors = colour_mask != 0xFF;
    m.cursor_shape = kColourCursor;
    return m;
}

constexpr std::array kModes = {
    Text(0x00, 40, false),
    Text(0x01, 40, false),
    Text(0x02, 80, false),
    Text(0x03, 80, false),
    Graphics(0x04, 40, 25, 8, 0x4000, 0x03),  // 320x200, 4 colours
    Graphics(0x05, 40, 25, 8, 0x4000, 0x03),
    Graphics(0x06, 80, 25, 8, 0x4000, 0x01),  // 640x200, 2 colours
    Text(0x07, 80, true),
    Graphics(0x0D, 40, 25, 8, 0x2000, 0x0F),   // 320x200, 16 colours
    Graphics(0x0E, 80, 25, 8, 0x4000, 0x0F),   // 640x200, 16 colours
    Graphics(0x10, 80, 25, 14, 0x8000, 0x0F),  // 640x350, 16 colours
    Graphics(0x11, 80, 30, 16, 0xA000, 0x01),  // 640x480, 2 colours
    Graphics(0x12, 80, 30, 16, 0xA000, 0x0F),  // 640x480, 16 colours
    Graphics(0x13, 40, 25, 8, 0xFA00, 0xFF),   // 320x200, 256 colours
};

static_assert([] {
    for (const VideoMode& m : kModes) {
        if (m.cells() > kMaxCells) return false;
        if (m.graphics && m.width_pixels() * m.height_pixels() > kMaxPixels) return false;
        if (!m.graphics && m.cells() * 2 > m.page_size_bytes) return false;
    }
    return true;
}());

}  // namespace

const VideoMode* FindVideoMode(uint8_t number) {
    for (const VideoMode& m : kModes)
        if (m.number == number) return &m;
    return nullptr;
}

}  // namespace platform
