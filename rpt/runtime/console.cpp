// The text console over video memory.
#include "rpt/runtime/console.h"

#include <algorithm>

namespace rpt {

namespace {
constexpr uint8_t kVideoBios = 0x10;
constexpr uint8_t kColourText80 = 0x03;
constexpr uint8_t kBlank = ' ';
}  // namespace

// Each cell is two bytes, the character and then its attribute; row 2 column 1 is at (1 * 80 + 0)
// * 2 = 160.
uint16_t Console::Offset(int row, int column) const {
    return static_cast<uint16_t>(((row - 1) * kColumns + (column - 1)) * 2);
}

void Console::TextMode() {
    platform::Regs regs;
    // AX = 3 puts 0 in AH and the mode number in AL. The cursor is sent home because the mode
    // change clears the screen.
    regs.ax = kColourText80;  // AH=00h set video mode
    machine_.int86(kVideoBios, regs);
    Locate(1, 1);
}

void Console::Cls() {
    auto cells = machine_.memory().span(platform::seg::ColourText, 0, kRows * kColumns * 2);
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = kBlank;
        cells[i + 1] = attribute_;
    }
    Locate(1, 1);
}

void Console::Locate(int row, int column) {
    cursor_ = {std::clamp(row, 1, kRows), std::clamp(column, 1, kColumns)};
    wrap_pending_ = false;
}

void Console::Color(int foreground, int background) {
    // The background goes in bits 4-6 and the foreground in bits 0-3: Color(15, 1) gives 0x1F.
    attribute_ = static_cast<uint8_t>((background & 0x07) << 4 | (foreground & 0x0F));
}

void Console::Print(std::string_view text) {
    auto cells = machine_.memory().span(platform::seg::ColourText, 0, kRows * kColumns * 2);
    for (char c : text) {
        // The wrap is deferred, so text that ends exactly at column 80 of row 25 does not scroll
        // the screen until another byte is printed.
        if (wrap_pending_) NewLine();
        const uint16_t at = Offset(cursor_.row, cursor_.column);
        cells[at] = static_cast<uint8_t>(c);
        cells[at + 1] = attribute_;
        if (cursor_.column == kColumns)
            wrap_pending_ = true;
        else
            ++cursor_.column;
    }
}

void Console::NewLine() {
    wrap_pending_ = false;
    cursor_.column = 1;
    if (cursor_.row == kRows)
        ScrollUp();
    else
        ++cursor_.row;
}

void Console::ScrollUp() {
    auto cells = machine_.memory().span(platform::seg::ColourText, 0, kRows * kColumns * 2);
    const std::size_t row_bytes = kColumns * 2;
    // Moves rows 2-25 up by one row (160 bytes). The copy runs forward with the destination before
    // the source, so the overlap is read before it is overwritten.
    std::copy(cells.begin() + row_bytes, cells.end(), cells.begin());
    for (std::size_t i = cells.size() - row_bytes; i < cells.size(); i += 2) {
        cells[i] = kBlank;
        cells[i + 1] = attribute_;
    }
}

uint8_t Console::CharAt(int row, int column) const {
    // Cells off the screen read as blank instead of reaching video memory.
    if (row < 1 || row > kRows || column < 1 || column > kColumns) return kBlank;
    return machine_.memory().peek8(platform::seg::ColourText, Offset(row, column));
}

void Console::SyncCursor() {
    platform::Regs regs;
    regs.set_ah(0x02);  // AH=02h set cursor position, page 0
    // The BIOS counts rows and columns from 0 and the program counts from 1.
    regs.set_dh(static_cast<uint8_t>(cursor_.row - 1));
    regs.set_dl(static_cast<uint8_t>(cursor_.column - 1));
    machine_.int86(kVideoBios, regs);
}

}  // namespace rpt
