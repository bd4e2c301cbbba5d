// Where DVANRPT lies in machine memory: its PSP, a small code segment that holds the handlers
// it installs, and its data segment with the buffers its DOS calls pass.
#pragma once

#include <cstdint>

namespace rpt {

// The data segment's buffers, at fixed offsets.
namespace data {
inline constexpr uint16_t FileName = 0x0000;    // ASCIIZ name for open, create, delete
inline constexpr uint16_t SecondName = 0x0080;  // ASCIIZ new name for rename
inline constexpr uint16_t FindBuffer = 0x0100;  // disk transfer area for find first
inline constexpr uint16_t NameBytes = 0x80;     // a DOS path is at most 127 characters + NUL
inline constexpr uint16_t Transfer = 0x0200;    // the block every read and write moves through
inline constexpr uint16_t TransferBytes = 0x8000;
inline constexpr uint16_t End = Transfer + TransferBytes;
}  // namespace data

// Entry points inside the code segment.
namespace code {
inline constexpr uint16_t CriticalError = 0x0000;  // INT 24h handler
inline constexpr uint16_t End = 0x0010;
}  // namespace code

inline constexpr uint16_t kPspParagraphs = 0x10;
inline constexpr uint16_t kCodeParagraphs = (code::End + 15) / 16;
inline constexpr uint16_t kDataParagraphs = (data::End + 15) / 16;
inline constexpr uint16_t kImageParagraphs = kPspParagraphs + kCodeParagraphs + kDataParagraphs;

struct ProgramSegments {
    uint16_t psp = 0;
    uint16_t code = 0;
    uint16_t data = 0;

    // The image as DOS loads it: the PSP, then the code, then the data.
    static constexpr ProgramSegments AfterPsp(uint16_t psp) {
        return {psp, static_cast<uint16_t>(psp + kPspParagraphs),
                static_cast<uint16_t>(psp + kPspParagraphs + kCodeParagraphs)};
    }
};

}  // namespace rpt
