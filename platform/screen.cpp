// The video adapter's state: mode changes, pages, cursors and the BIOS data fields that
// record them, and the host's view of the shown page.
#include "platform/screen.h"

#include <algorithm>
#include <stdexcept>

#include "platform/machine.h"

namespace platform {

namespace {

// Bit 7 of an INT 10h mode number; set_mode strips it before looking the mode up.
constexpr uint8_t kKeepMemoryBit = 0x80;    // in a mode request: do not clear video memory
constexpr uint8_t kCursorHiddenBit = 0x20;  // in the cursor's start line
// The BIOS data area keeps one cursor word per page for eight pages, whatever the mode.
constexpr int kCursorPages = 8;             // words in the BIOS cursor table
constexpr uint8_t kBootMode = 0x03;
constexpr uint16_t kBlankCell = 0x0720;  // a blank in light grey on black

}  // namespace

// Both host buffers are sized for the largest mode up front, so a later change to any graphics
// mode never resizes them.
Screen::Screen(Machine& machine)
    : machine_(machine),
      mode_(FindVideoMode(kBootMode)),
      pixels_(kMaxPixels, 0),
      shadow_(kMaxCells * 2, 0) {
    // mode_ must never be null, because set_mode and every accessor read it before checking
    // anything.
    if (mode_ == nullptr) throw std::logic_error("the boot video mode is missing");
    auto& ints = machine.interrupts();
    int10_ = ints.place({seg::Rom, rom::Video}, [this](Regs& r) { services(r); });
    ints.set_vector(0x10, {seg::Rom, rom::Video});
    set_mode(kBootMode);
}

void Screen::set_mode(uint8_t request) {
    // For example, request 83h looks up mode 3, records 83h in the data area and leaves video
    // memory as it was.
    const VideoMode* wanted = FindVideoMode(request & ~kKeepMemoryBit);
    if (wanted == nullptr) return;  // the adapter ignores modes it does not have
    mode_ = wanted;
    shown_page_ = 0;
    Memory& mem = machine_.memory();
    // The request is recorded as given: programs read bit 7 back to learn that video
    // memory was kept.
    mem.poke8(bda::kSegment, bda::VideoMode, request);
    mem.poke16(bda::kSegment, bda::VideoColumns, mode_->columns);
    mem.poke16(bda::kSegment, bda::VideoPageSize, mode_->page_size_bytes);
    mem.poke16(bda::kSegment, bda::VideoPageStart, 0);
    // A mode change returns the cursors of all eight pages to row 0, column 0.
    for (int page = 0; page < kCursorPages; ++page)
        mem.poke16(bda::kSegment, static_cast<uint16_t>(bda::CursorPositions + 2 * page), 0);
    mem.poke16(bda::kSegment, bda::CursorShape, mode_->cursor_shape);
    mem.poke8(bda::kSegment, bda::ActivePage, 0);
    mem.poke16(bda::kSegment, bda::CrtcPort, mode_->mono ? port::CrtcMono : port::CrtcColour);
    // Stored as rows minus one: 25 rows record 24, and the print-screen service adds the one back.
    mem.poke8(bda::kSegment, bda::VideoRows, static_cast<uint8_t>(mode_->rows - 1));
    mem.poke16(bda::kSegment, bda::CharHeight, mode_->char_height);
    if (!(request & kKeepMemoryBit)) clear_video_memory();
}

void Screen::clear_video_memory() {
    // Graphics pixels and shadow characters live host-side, so guest video memory is left
    // untouched.
    if (mode_->graphics) {
        std::fill(pixels_.begin(), pixels_.end(), 0);
        std::fill(shadow_.begin(), shadow_.end(), 0);
        return;
    }
    Memory& mem = machine_.memory();
    // Every page of the mode is blanked, for example 4 pages of 4096 bytes give 8192 cells of
    // 0720h.
    const int words = mode_->pages * mode_->page_size_bytes / 2;
    for (int i = 0; i < words; ++i)
        mem.poke16(mode_->segment, static_cast<uint16_t>(2 * i), kBlankCell);
}

void Screen::select_page(uint8_t page) {
    // A page the mode does not have is ignored, and the data area keeps the old page.
    if (page >= mode_->pages) return;
    shown_page_ = page;
    Memory& mem = machine_.memory();
    mem.poke8(bda::kSegment, bda::ActivePage, page);
    // For example, page 2 of 4096-byte pages starts at byte 8192 of the mode's segment.
    mem.poke16(bda::kSegment, bda::VideoPageStart,
               static_cast<uint16_t>(page * mode_->page_size_bytes));
}

int Screen::page_for(uint8_t requested) const {
    if (mode_->graphics) return 0;
    return requested < mode_->pages ? requested : -1;
}

CursorPos Screen::cursor(int page) const {
    if (page < 0 || page >= kCursorPages) return {};
    const uint16_t word = machine_.memory().peek16(
        bda::kSegment, static_cast<uint16_t>(bda::CursorPositions + 2 * page));
    // Row in the high byte, column in the low: the word 0C05h reads as row 12, column 5.
    return {word >> 8, word & 0xFF};
}

void Screen::set_cursor(int page, CursorPos at) {
    machine_.memory().poke16(bda::kSegment, static_cast<uint16_t>(bda::CursorPositions + 2 * page),
                             static_cast<uint16_t>(at.row << 8 | at.column));
}

int Screen::cursor_index(int page) const {
    const CursorPos at = cursor(page);
    // Linear cell number of the cursor: row 12, column 5 with 80 columns gives 965.
    return at.row * mode_->columns + at.column;
}

uint16_t Screen::cursor_shape() const {
    return machine_.memory().peek16(bda::kSegment, bda::CursorShape);
}

bool Screen::cursor_visible() const {
    // Bit 5 is tested in the high byte, which holds the cursor's start line.
    return !mode_->graphics && !((cursor_shape() >> 8) & kCursorHiddenBit);
}

uint8_t Screen::char_at(int row, int column) const {
    if (row < 0 || row >= rows() || column < 0 || column >= columns()) return 0;
    return static_cast<uint8_t>(read_cell(shown_page_, row * columns() + column));
}

uint8_t Screen::attr_at(int row, int column) const {
    if (row < 0 || row >= rows() || column < 0 || column >= columns()) return 0;
    return static_cast<uint8_t>(read_cell(shown_page_, row * columns() + column) >> 8);
}

std::string Screen::row_text(int row) const {
    std::string text;
    text.reserve(static_cast<size_t>(columns()));
    for (int column = 0; column < columns(); ++column)
        text.push_back(static_cast<char>(char_at(row, column)));
    return text;
}

uint8_t Screen::pixel(int x, int y) const {
    if (!mode_->graphics || !on_screen(x, y)) return 0;
    return pixels_[static_cast<size_t>(y * mode_->width_pixels() + x)];
}

std::span<const uint8_t> Screen::cells() const {
    const auto size = static_cast<size_t>(mode_->cells() * 2);
    // Text modes return a span straight into video memory at the shown page, which throws if the
    // page would run past its segment.
    if (mode_->graphics) return {shadow_.data(), size};
    return machine_.memory().span(mode_->segment, text_offset(shown_page_, 0), size);
}

}  // namespace platform
