// The string and number helpers of DVANRPT's runtime: 1-based substrings that are empty past
// the end, trimming, upper case, and the numeric value of a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rpt {

// Characters `start` (1-based) onward, at most `length` of them; empty past the end.
std::string Mid(std::string_view text, int start, int length = -1);
std::string Left(std::string_view text, int length);
// 1-based position of `what` in `text` at or after `start`, or 0.
int InStr(std::string_view text, std::string_view what, int start = 1);

std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);
std::string Trim(std::string_view text);
// Letters a-z become A-Z; every other byte (code page 437 letters included) stays.
std::string UCase(std::string_view text);
char UpperChar(char c);

// Nearest integer, halves to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
double RoundHalfEven(double x);
// The leading number of a text: leading blanks, an optional sign, digits, an optional
// decimal point with digits and an optional exponent; no number gives 0.
double Val(std::string_view text);
// A number as a 16-bit integer: rounded halves to even, and held to -32768..32767 where it
// lies outside, so a text such as a company name beginning with six digits cannot stop the
// program.
int16_t CInt(double x);
// The numeric value of a text: CInt(Val(text)).
int16_t NumericValue(std::string_view text);
// A number as decimal text without blanks.
std::string Str(long value);

}  // namespace rpt
