// Decimal and hexadecimal conversions, written into and read from the data segment.
#include "tsr/monitor/convert.h"

#include <array>

namespace tsr {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Digits of a number, built from the right.
class NumberText {
  public:
    // Digits are put right to left; the do-while makes zero give "0", and the sign goes in front
    // last. For 255 in base 16 the text is "FF".
    NumberText(uint32_t magnitude, uint32_t base, bool negative) {
        do {
            put(kHexDigits[magnitude % base]);
            magnitude /= base;
        } while (magnitude != 0);
        if (negative) put('-');
    }
    uint16_t size() const { return static_cast<uint16_t>(text_.size() - start_); }
    char operator[](uint16_t i) const { return text_[start_ + i]; }

  private:
    void put(char c) { text_[--start_] = c; }
    // Twelve characters hold the longest 32-bit decimal, ten digits and a sign.
    std::array<char, 12> text_{};
    std::size_t start_ = text_.size();
};

// The NUL goes at dest+length, so a text that fits uses room+1 bytes: room 3 takes "-12" and its
// NUL at dest+3.
uint16_t Store(Resident& r, uint16_t dest, uint16_t room, const NumberText& text) {
    const uint16_t length = text.size();
    if (length > room || length > kMaxNumberText) return 0;
    for (uint16_t i = 0; i < length; ++i)
        r.poke(static_cast<uint16_t>(dest + i), static_cast<uint8_t>(text[i]));
    r.poke(static_cast<uint16_t>(dest + length), 0);
    return length;
}

uint16_t Signed(Resident& r, uint16_t dest, uint16_t room, int32_t value) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the most negative value exact: -2147483648 gives
    // magnitude 2147483648 with no overflow.
    const uint32_t magnitude =
        negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    return Store(r, dest, room, NumberText(magnitude, 10, negative));
}

uint16_t Hex(Resident& r, uint16_t dest, uint16_t room, uint32_t value) {
    return Store(r, dest, room, NumberText(value, 16, false));
}

// The value starts at base, so a character that is no digit at all fails the same test as a digit
// too large for the base: 'a' in base 10 gives 10, which is not below 10, so -1.
int DigitValue(uint8_t c, int base) {
    int value = base;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    return value < base ? value : -1;
}

ParsedNumber Parse(const Resident& r, uint16_t text, int base, bool negative) {
    ParsedNumber parsed{0, 0};
    for (int digit;
         (digit = DigitValue(r.peek(static_cast<uint16_t>(text + parsed.digits)), base)) >= 0;) {
        // The value wraps at 16 bits while digits keep being counted: "70000" gives 4464 with 5
        // digits.
        parsed.value = static_cast<uint16_t>(parsed.value * base + digit);
        ++parsed.digits;
    }
    if (negative) parsed.value = static_cast<uint16_t>(0u - parsed.value);
    return parsed;
}

}  // namespace

uint16_t STCI_D(Resident& r, uint16_t dest, uint16_t room, uint16_t value) {
    // The 16-bit value is read as signed, so 0xFFFF is written as "-1".
    return Signed(r, dest, room, static_cast<int16_t>(value));
}

uint16_t STCI_H(Resident& r, uint16_t dest, uint16_t room, uint16_t value) {
    return Hex(r, dest, room, value);
}

uint16_t STCB_H(Resident& r, uint16_t dest, uint16_t room, uint16_t value) {
    return Hex(r, dest, room, value & 0xFF);
}

uint16_t CONVLI_D(Resident& r, uint16_t dest, uint16_t room, uint32_t value) {
    return Signed(r, dest, room, static_cast<int32_t>(value));
}

uint16_t CONVLI_H(Resident& r, uint16_t dest, uint16_t room, uint32_t value) {
    return Hex(r, dest, room, value);
}

ParsedNumber CONVD_I(const Resident& r, uint16_t text) {
    const uint8_t sign = r.peek(text);
    // The sign character is not counted in digits, so a lone "-" gives value 0 and digits 0.
    if (sign == '+' || sign == '-')
        return Parse(r, static_cast<uint16_t>(text + 1), 10, sign == '-');
    return Parse(r, text, 10, false);
}

ParsedNumber CONVH_I(const Resident& r, uint16_t text) {
    return Parse(r, text, 16, false);
}

}  // namespace tsr
