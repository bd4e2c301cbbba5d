// DVANTSR's own formatted output: to the screen through the video BIOS, or into a string of
// the data segment with a hard limit. Arguments are 16-bit words: a long takes two, low word
// first; a text or a dump source is its data-segment offset.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "tsr/monitor/resident.h"

namespace tsr {

using Words = std::span<const uint16_t>;

constexpr uint16_t LowWord(uint32_t value) {
    return static_cast<uint16_t>(value);
}
constexpr uint16_t HighWord(uint32_t value) {
    return static_cast<uint16_t>(value >> 16);
}

// Makes TAPE the output area, as the program does once at its start.
void SetOutputArea(Resident& r);

// Formats and writes at the cursor with the current text attribute.
void TTPRINTF(Resident& r, uint16_t format, Words args = {});
inline void TTPRINTF(Resident& r, uint16_t format, std::initializer_list<uint16_t> args) {
    TTPRINTF(r, format, Words(args.begin(), args.size()));
}

// Formats into dest; output stops at limit, which receives the NUL when reached, so the text
// holds at most limit - dest characters and nothing is ever written past limit.
void mmprintf(Resident& r, uint16_t dest, uint16_t limit, uint16_t format, Words args = {});
inline void mmprintf(Resident& r, uint16_t dest, uint16_t limit, uint16_t format,
                     std::initializer_list<uint16_t> args) {
    mmprintf(r, dest, limit, format, Words(args.begin(), args.size()));
}

}  // namespace tsr
