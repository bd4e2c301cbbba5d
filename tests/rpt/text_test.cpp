// The numeric value of a text and the 1-based substrings every routine cuts with.
#include <gtest/gtest.h>

#include "rpt/runtime/text.h"

namespace rpt {
namespace {

TEST(NumericValue, LeadingNumberRoundedHalfToEvenAndHeldToSixteenBits) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"02!", 2},
        {"C", 0},
        {"\\DVAN\\", 0},
        {"", 0},
        {"  7", 7},
        {"4.5", 4},
        {"5.5", 6},
        {"-2.5", -2},
        {"-3abc", -3},
        {"+12", 12},
        {".5", 0},
        {"1.5", 2},
        {"1e3", 1000},
        {"1E", 1},
        {"2.5d1x", 25},
        {"- 5", 0},
        {"32767", 32767},
        {"32767.5", 32767},
        {"-32768", -32768},
        // Outside the 16-bit range the value is held at the nearest end, never an error.
        {"123456 Ltd", 32767},
        {"-99999", -32768},
        {"1e40", 32767},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumericValue(c.text), c.value) << c.text;
}

TEST(Substrings, OneBasedAndEmptyPastTheEnd) {
    EXPECT_EQ(Mid("ABCDEF", 3, 2), "CD");
    EXPECT_EQ(Mid("ABCDEF", 5), "EF");
    EXPECT_EQ(Mid("ABC", 4), "");
    EXPECT_EQ(Mid("ABC", 9, 3), "");
    EXPECT_EQ(InStr("A#B#", "#", 3), 4);
    EXPECT_EQ(InStr("AB", "#"), 0);
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(UCase("abz{\x82"), "ABZ{\x82");
}

}  // namespace
}  // namespace rpt
