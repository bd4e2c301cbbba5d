// The file viewer.
#include "apps/list.h"

#include <algorithm>
#include <cstdio>

#include "platform/machine.h"

namespace apps {

namespace {

// An 80x25 text screen: row 0 is the status line and the other 24 rows show text.
constexpr int kRows = 25, kColumns = 80;
constexpr int kTextRows = kRows - 1;
// 0x70 is black on light grey and 0x07 is light grey on black, in standard text-mode attributes.
constexpr uint8_t kStatusAttribute = 0x70, kTextAttribute = 0x07;
// BIOS key words: scan code in the high byte, character in the low byte. Extended keys such as the
// arrows have 0 in the low byte.
constexpr uint16_t kEsc = 0x011B, kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00;
constexpr uint16_t kPgUp = 0x4900, kPgDn = 0x5100, kHome = 0x4700, kEnd = 0x4F00;
constexpr size_t kSideStep = 10;

}  // namespace

// The DOS client works within this process's own image.
int ListViewer::run(platform::Process& self) {
    dos_ = std::make_unique<platform::DosClient>(machine_, platform::FarPtr{self.image(), 0},
                                                 static_cast<uint16_t>(kImageParagraphs * 16 - 16));
    std::string tail = self.command_tail();
    // Only the outer spaces and tabs are trimmed, so the whole remaining tail is taken as the file
    // name.
    size_t first = tail.find_first_not_of(" \t");
    size_t last = tail.find_last_not_of(" \t");
    if (first == std::string::npos) {
        dos_->write(1, "Usage: LIST file\r\n");
        return 1;
    }
    name_ = tail.substr(first, last - first + 1);
    platform::DosClient::Result file = dos_->open(name_, platform::DosClient::Access::Read);
    if (!file.ok()) {
        dos_->write(1, "File not found - " + name_ + "\r\n");
        return 2;
    }
    const uint16_t handle = static_cast<uint16_t>(file.value);
    index_lines(handle);

    // last_top lets the last page fill the screen: 100 lines give a last top of 76, and files of
    // 24 lines or fewer never scroll.
    const size_t lines = starts_.size() - 1;
    const size_t last_top = lines > kTextRows ? lines - kTextRows : 0;
    for (;;) {
        draw(handle);
        uint16_t key = read_key();
        if (key == kEsc) break;
        switch (key) {
            case kUp:
                top_ = top_ > 0 ? top_ - 1 : 0;
                break;
            case kDown:
                top_ = std::min(top_ + 1, last_top);
                break;
            case kPgUp:
                // A page moves 23 lines, so one line stays on screen across the page turn.
                top_ = top_ > kTextRows - 1 ? top_ - (kTextRows - 1) : 0;
                break;
            case kPgDn:
                top_ = std::min(top_ + kTextRows - 1, last_top);
                break;
            case kHome:
                top_ = 0;
                left_ = 0;
                break;
            case kEnd:
                top_ = last_top;
                break;
            case kLeft:
                left_ = left_ > kSideStep ? left_ - kSideStep : 0;
                break;
            case kRight:
                // There is no right bound; rows shorter than the offset simply draw blank.
                left_ += kSideStep;
                break;
            default:
                break;
        }
    }
    dos_->close(handle);
    // Leave a clean screen with the cursor at the top.
    for (int row = 0; row < kRows; ++row)
        put_row(row, "", kTextAttribute);
    platform::Regs r;
    // AH 02h is the BIOS set-cursor-position call.
    r.ax = 0x0200;
    machine_.int86(0x10, r);
    return 0;
}

// Only line start offsets are kept, not text, so memory grows with the line count rather than the
// file size. "ab\ncd" gives {0, 3, 5}, two lines; an empty file gives {0, 0}, one empty line, so
// there is always at least one line.
void ListViewer::index_lines(uint16_t handle) {
    starts_.assign(1, 0);
    std::vector<uint8_t> buffer(0x2000);
    uint32_t position = 0;
    for (;;) {
        platform::DosClient::Result got = dos_->read(handle, buffer);
        // A read error ends indexing with the lines found so far.
        if (!got.ok() || got.value == 0) break;
        for (uint32_t i = 0; i < got.value; ++i)
            if (buffer[i] == '\n') starts_.push_back(position + i + 1);
        position += got.value;
    }
    // A last line without a line end is a line too.
    if (starts_.back() != position) starts_.push_back(position);
    if (starts_.size() == 1) starts_.push_back(0);
}

// Each shown line is re-read from the file by seeking to its start. CR and LF are dropped, and
// tabs pad to the next multiple of 8: "a\tb" becomes "a", seven spaces, then "b".
std::string ListViewer::line_text(uint16_t handle, size_t line) {
    uint32_t begin = starts_[line], end = starts_[line + 1];
    std::vector<uint8_t> bytes(end - begin);
    dos_->seek(handle, static_cast<int32_t>(begin), 0);
    dos_->read(handle, bytes);
    std::string text;
    for (uint8_t c : bytes) {
        if (c == '\r' || c == '\n') continue;
        if (c == '\t') {
            text.append(8 - text.size() % 8, ' ');
        } else {
            text.push_back(static_cast<char>(c));
        }
    }
    return text;
}

void ListViewer::draw(uint16_t handle) {
    const size_t lines = starts_.size() - 1;
    char status[kColumns + 1];
    // The name is padded or cut to 40 characters, and the line number is clamped to the line
    // count.
    std::snprintf(status, sizeof status, " LIST %-40.40s  Line %zu of %zu  Col %zu   Esc=leave",
                  name_.c_str(), std::min(top_ + 1, lines), lines, left_ + 1);
    put_row(0, status, kStatusAttribute);
    for (int row = 0; row < kTextRows; ++row) {
        size_t line = top_ + static_cast<size_t>(row);
        std::string text = line < lines ? line_text(handle, line) : "";
        put_row(row + 1, left_ < text.size() ? text.substr(left_) : "", kTextAttribute);
    }
}

// Each cell takes two bytes, character then attribute, at (row*80+column)*2; row 24, column 79 is
// at 3998. Text past 80 columns is cut off, and shorter text is padded with spaces.
void ListViewer::put_row(int row, const std::string& text, uint8_t attribute) {
    // The viewer writes straight into the colour text page, as full-screen programs did.
    platform::Memory& mem = machine_.memory();
    for (int column = 0; column < kColumns; ++column) {
        uint16_t offset = static_cast<uint16_t>((row * kColumns + column) * 2);
        uint8_t c =
            column < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[column]) : ' ';
        mem.poke8(platform::seg::ColourText, offset, c);
        mem.poke8(platform::seg::ColourText, offset + 1, attribute);
    }
}

// AH 00h waits for a key. A zero character marks an extended key, which is returned as its scan
// code alone.
uint16_t ListViewer::read_key() {
    platform::Regs r;
    r.ax = 0x0000;
    machine_.int86(0x16, r);
    return r.al() == 0 ? static_cast<uint16_t>(r.ax & 0xFF00) : r.ax;
}

}  // namespace apps
