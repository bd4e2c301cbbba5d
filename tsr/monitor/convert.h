// Number conversions between 16- and 32-bit values and texts in the data segment, shared by
// formatted output and the command-line and parameter parsers.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

// The most characters a number-to-text conversion writes, before its NUL.
inline constexpr uint16_t kMaxNumberText = 19;

// Number to text at dest: the digits and a NUL, the count of characters as the result. A text
// longer than room characters (or than kMaxNumberText) is not written at all, and the result
// is 0. Hexadecimal uses upper-case letters and no leading zeros.
uint16_t STCI_D(Resident& r, uint16_t dest, uint16_t room, uint16_t value);  // signed
uint16_t STCI_H(Resident& r, uint16_t dest, uint16_t room, uint16_t value);
uint16_t STCB_H(Resident& r, uint16_t dest, uint16_t room, uint16_t value);    // low byte
uint16_t CONVLI_D(Resident& r, uint16_t dest, uint16_t room, uint32_t value);  // signed
uint16_t CONVLI_H(Resident& r, uint16_t dest, uint16_t room, uint32_t value);

struct ParsedNumber {
    uint16_t value;   // modulo 2^16
    uint16_t digits;  // digits read; 0 when the text starts with none
};

// Text to number: stops silently at the first character that is not a digit of the base.
ParsedNumber CONVD_I(const Resident& r, uint16_t text);  // optional "+" or "-"
ParsedNumber CONVH_I(const Resident& r, uint16_t text);  // 0-9, A-F, a-f

}  // namespace tsr
