// String and number helpers.
#include "rpt/runtime/text.h"

#include <cmath>
#include <cstdlib>

namespace rpt {

namespace {
// Example: IsDigit('7') is true, while a sign, point or blank is false, so Val stops its digit
// runs at them.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

// A start below 1 counts as 1, and a negative length takes the rest. The early return also covers
// a start beyond the text, where substr would throw. Example: Mid("ABCDE", 2, 2) gives "BC", and
// Mid("ABC", 5) gives "".
std::string Mid(std::string_view text, int start, int length) {
    if (start < 1) start = 1;
    const auto from = static_cast<std::size_t>(start - 1);
    if (from >= text.size() || length == 0) return {};
    return std::string(
        text.substr(from, length < 0 ? std::string_view::npos : static_cast<std::size_t>(length)));
}

// A length of zero or less gives "". A length past the end is clamped by substr, so Left("AB", 5)
// is "AB".
std::string Left(std::string_view text, int length) {
    return length <= 0 ? std::string()
                       : std::string(text.substr(0, static_cast<std::size_t>(length)));
}

// A start one past the last character is still searched, so an empty `what` there gives size + 1.
// A start further out gives 0. Example: InStr("ABCAB", "AB", 2) searches from index 1, finds index
// 3 and returns 4.
int InStr(std::string_view text, std::string_view what, int start) {
    if (start < 1) start = 1;
    if (static_cast<std::size_t>(start - 1) > text.size()) return 0;
    const auto at = text.find(what, static_cast<std::size_t>(start - 1));
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Only the space character is trimmed; tabs and other blanks stay.
std::string LTrim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string RTrim(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

// An all-blank text gives "".
std::string Trim(std::string_view text) {
    return LTrim(RTrim(text));
}

char UpperChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = UpperChar(c);
    return upper;
}

// Working from the floor makes negatives follow the same rule. For -2.5 the floor is -3 and the
// fraction is 0.5. fmod(-3, 2) is -1, not 0, so the result is -2.
double RoundHalfEven(double x) {
    const double floor = std::floor(x);
    const double fraction = x - floor;
    if (fraction < 0.5) return floor;
    if (fraction > 0.5) return floor + 1;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// A copy holding only the accepted characters is handed to strtod. This way forms that strtod
// would read on its own, such as hex, inf or nan, never reach it, and D is passed as e. Example: "
// 12.5D3xyz" becomes "12.5e3", which gives 12500.
double Val(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool digits = false;
    while (i < text.size() && IsDigit(text[i]))
        number += text[i++], digits = true;
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && IsDigit(text[i]))
            number += text[i++], digits = true;
    }
    // A sign or point with no digit, such as "+" or "-.", gives 0.
    if (!digits) return 0;
    // An exponent counts only when digits follow its letter and sign.
    if (i < text.size() && (UpperChar(text[i]) == 'E' || UpperChar(text[i]) == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        // With no digit after the letter and its sign, as in "3E+", the exponent is left off and 3
        // results.
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                exponent += text[j++];
            number += exponent;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

// Example: 40000 is held to 32767, and -2.5 rounds to -2.
int16_t CInt(double x) {
    const double rounded = RoundHalfEven(x);
    if (!(rounded >= INT16_MIN)) return INT16_MIN;  // also catches NaN
    if (rounded > INT16_MAX) return INT16_MAX;
    return static_cast<int16_t>(rounded);
}

int16_t NumericValue(std::string_view text) {
    return CInt(Val(text));
}

// A negative value keeps its minus sign, and no leading blank is added.
std::string Str(long value) {
    return std::to_string(value);
}

}  // namespace rpt
