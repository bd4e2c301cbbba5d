// Formatted output and the number conversions: directives, fill, the dump directives, the
// limit of a string and the screen output in pieces.
#include <vector>

#include "resident_fixture.h"
#include "tsr/monitor/convert.h"
#include "tsr/window/cursor.h"

namespace tsr {
namespace {

// Gives the 16-bit two's-complement word of a negative int, the form a signed argument takes in
// the word list; Neg(-5) is 0xFFFB and Neg(-32768) is 0x8000.
constexpr uint16_t Neg(int v) {
    return static_cast<uint16_t>(v);
}

// Formats into one buffer in the resident's scratch area that is filled with kUntouched, so a test
// can read the text and also see which bytes past it were never written.
class FormatTest : public ResidentTest {
  protected:
    // Larger than the default room of 100, so bytes beyond any limit used here keep their fill and
    // stay visible.
    static constexpr std::size_t kBufferBytes = 120;
    static constexpr char kUntouched = '#';

    // The buffer is created once and lives for the whole test, so its offset stays the same across
    // every format call.
    FormatTest() : buffer(resident, std::string(kBufferBytes, kUntouched)) {}

    // mmprintf into the buffer with room for `room` characters.
    std::string format(std::string_view fmt, std::initializer_list<uint16_t> args,
                       uint16_t room = 100) {
        DataText f(resident, fmt);
        // Refills the whole buffer before each call; without this, bytes left by an earlier,
        // longer result would look like bytes written by this call.
        resident.put_string(buffer, std::string(kBufferBytes, kUntouched));
        // The limit is the offset room bytes past the buffer, and the NUL may land on the limit
        // itself: room 12 gives twelve characters with the NUL at byte 12, and room 0 gives only a
        // NUL at byte 0.
        mmprintf(resident, buffer, static_cast<uint16_t>(buffer + room), f, args);
        return text_at(buffer);
    }
    // Reads one byte at offset i from the buffer, for checking where writing stopped.
    uint8_t buffer_byte(int i) { return resident.peek(static_cast<uint16_t>(buffer + i)); }

    DataText buffer;
};

TEST_F(FormatTest, DirectivesAndFill) {
    struct Case {
        const char* format;
        std::vector<uint16_t> args;
        const char* expected;
    } cases[] = {
        {"%02x", {0x1234}, "34"},  // width 2 shows the low byte only
        {"%04x", {0x1234}, "1234"},
        {"%x", {0x00FF}, "FF"},
        {"%4x", {0xAB}, "  AB"},
        {"%02x", {0x0005}, "05"},
        {"%4d", {7}, "   7"},
        {"%d", {Neg(-5)}, "-5"},
        {"%05d", {Neg(-12)}, "-0012"},  // the sign goes before the zeros
        {"%5d", {Neg(-12)}, "  -12"},   // and stays with the digits among blanks
        {"%2d", {12345}, "12345"},      // a longer text is never cut
        {"%d", {0x8000}, "-32768"},
        {"%08lx", {7, 1}, "00010007"},  // 65543, low word first
        {"%ld", {LowWord(uint32_t(-100000)), HighWord(uint32_t(-100000))}, "-100000"},
        {"%lx", {0xFFFF, 0xFFFF}, "FFFFFFFF"},
        {"%c", {0x4142}, "B"},
        {"%5c", {'x'}, "x"},  // width ignored
        {"100%%", {}, "100%"},
        {" %02d:%02d:%02d ", {0, 3, 18}, " 00:03:18 "},
        {"%d %d", {7}, "7 0"},  // an argument not passed reads as 0
        {"", {}, ""},
    };
    // The buffer is not refilled between cases, so each result ends at the NUL the call writes;
    // the empty-format case reads "" only because that NUL covers the previous text.
    for (const Case& c : cases) {
        DataText f(resident, c.format);
        mmprintf(resident, buffer, static_cast<uint16_t>(buffer + 100), f,
                 Words(c.args.data(), c.args.size()));
        EXPECT_EQ(text_at(buffer), c.expected) << c.format;
    }
}

TEST_F(FormatTest, StringsAndDumps) {
    DataText name(resident, "dialvane");
    // "dialvane" has eight characters, yet %12s adds no blanks, so a width on %s does not pad: the
    // output is "[dialvane] dialvane.".
    EXPECT_EQ(format("[%s] %12s.", {name, name}), "[dialvane] dialvane.");

    // Sixteen bytes: ABC and thirteen filler bytes that the loop below sets to zero in resident
    // memory one at a time.
    DataText bytes(resident, std::string("ABC") + std::string(13, '\x01'));
    for (int i = 3; i < 16; ++i)
        resident.poke(static_cast<uint16_t>(bytes + i), 0);
    std::string hex = "41 42 43 ";
    for (int i = 0; i < 13; ++i)
        hex += "00 ";
    // %16b dumps each of the sixteen bytes as two hex digits and a blank. The literal blank then
    // follows the last dump blank, giving two blanks in a row. %16t shows the same bytes as text,
    // with each zero byte as a dot.
    EXPECT_EQ(format("%16b %16t", {bytes, bytes}), hex + " ABC" + std::string(13, '.'));

    DataText words(resident, "\x34\x12\xCD\xAB\x7F\x80");
    // %2i reads two little-endian words, 34 12 as 1234 and CD AB as ABCD, each followed by a
    // blank. %3t starts at words+3 and shows AB, 7F and 80 as ".", 7F and ".". %0b writes nothing
    // between its bars.
    EXPECT_EQ(format("%2i|%3t|%0b|", {words, static_cast<uint16_t>(words + 3)}),
              "1234 ABCD |.\x7F.||");  // only bytes below 20h and from 80h up become dots
}

TEST_F(FormatTest, TheLimitIsNeverPassed) {
    // Twenty characters into a twelve-character field: the first twelve and a NUL.
    EXPECT_EQ(format("%s", {DataText(resident, "abcdefghijklmnopqrst")}, 12), "abcdefghijkl");
    // The NUL sits on the limit at byte 12, and byte 13 keeps its fill.
    EXPECT_EQ(buffer_byte(12), 0);
    EXPECT_EQ(buffer_byte(13), kUntouched);

    // -32768 needs six characters, but room 3 lets only "-32" through; the NUL then takes byte 3,
    // so byte 4 stays filled.
    EXPECT_EQ(format("%d", {Neg(-32768)}, 3), "-32");
    EXPECT_EQ(buffer_byte(4), kUntouched);

    EXPECT_EQ(format("abc", {}, 0), "");  // no room at all: only the NUL at the limit
    EXPECT_EQ(buffer_byte(1), kUntouched);
    // None of these cut results makes a sound; a tone comes only when the limit lies before the
    // destination, as in the next test.
    EXPECT_TRUE(machine.speaker().tones().empty());
}

TEST_F(FormatTest, ALimitBeforeTheDestinationWritesNothingAndSounds) {
    DataText f(resident, "abc");
    // The destination is ten bytes past the buffer and the limit only four, so the limit lies
    // before the destination.
    mmprintf(resident, static_cast<uint16_t>(buffer + 10), static_cast<uint16_t>(buffer + 4), f);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(buffer_byte(i), kUntouched) << i;
    const auto& tones = machine.speaker().tones();
    // Exactly two tones are expected, and only the second one's divisor is checked.
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[1].divisor, 1'199'928 / 700);
}

TEST_F(FormatTest, StringModeRestoresTheScreenArea) {
    // After a call into a string buffer, the output-area fields must again hold the screen
    // buffer's values: start at TAPE, end 999 bytes past it, LOADONLY 0 and flush 1.
    format("%d", {1});
    EXPECT_EQ(dg().out._IOA, resident.offset_of(dg().out.TAPE));
    EXPECT_EQ(dg().out._END_IOA, resident.offset_of(dg().out.TAPE) + 999);
    EXPECT_EQ(dg().out.LOADONLY, 0);
    EXPECT_EQ(dg().out.flush, 1);
}

TEST_F(FormatTest, AnUnknownCodeComplainsOnTheScreenAndGoesOn) {
    set_mode(0x03);
    ATLOC1(resident, Position(4, 0));
    // Neither %q nor %lc is a known code. Each one prints "invalid code ->" and its last letter at
    // the screen cursor, then formatting goes on, so the buffer gets only the literal a, b and c.
    EXPECT_EQ(format("a%qb%lcc", {'z'}), "abc");
    EXPECT_EQ(row_text(4).substr(0, 32), "invalid code ->qinvalid code ->c");
}

TEST_F(FormatTest, ScreenOutputGoesThroughTheBufferInPieces) {
    set_mode(0x03);
    ATLOC1(resident, Position(0, 0));
    std::string piece_text;
    for (int i = 0; i < 100; ++i)
        piece_text += static_cast<char>('a' + i % 26);
    DataText piece(resident, piece_text);
    DataText f(resident, "%s%s%s%s%s%s%s%s%s%s%s");
    // 1,100 characters through a 1,000-byte buffer.
    TTPRINTF(resident, f,
             {piece, piece, piece, piece, piece, piece, piece, piece, piece, piece, piece});
    std::string shown, expected;
    // Eleven pieces are 1,100 characters. At 80 columns that is 13 full rows (1,040 characters)
    // plus 60 more, so rows 0 to 13 hold the text and the cursor stops at row 13, column 60.
    for (int row = 0; row < 14; ++row)
        shown += row_text(row);
    for (int i = 0; i < 11; ++i)
        expected += piece_text;
    EXPECT_EQ(shown.substr(0, 1100), expected);
    // 0Bh is the PNORMATT value in the parameter table, so the last row is written in the normal
    // attribute.
    EXPECT_EQ(machine.screen().attr_at(13, 0), 0x0B);
    EXPECT_EQ(cursor(), (platform::CursorPos{13, 60}));
}

TEST_F(FormatTest, NoOutputAreaEndsTheProgram) {
    set_mode(0x03);
    uint16_t exit_call = 0;
    const platform::FarPtr dos{0x3000, 0};
    // Stands in for DOS at 3000:0000 and only records AX, so the terminate call this test expects
    // returns instead of ending anything.
    auto placed = machine.interrupts().place(dos, [&](platform::Regs& r) { exit_call = r.ax; });
    machine.interrupts().set_vector(0x21, dos);
    // A zero _IOA means there is no output area, so TTPRINTF prints "no direct io " on the screen
    // and calls INT 21h with AH=4Ch, the DOS terminate function.
    dg().out._IOA = 0;
    ATLOC1(resident, Position(0, 0));
    TTPRINTF(resident, resident.text(Text::FormatDecimal), {5});
    EXPECT_EQ(row_text(0).substr(0, 13), "no direct io ");
    EXPECT_EQ(exit_call >> 8, 0x4C);
}

// Each case checks the value and how many digit characters were read. The decimal reader takes a
// sign: "-5" gives FFFBh with one digit, and "+17 " gives 17 with two. "70000" wraps to 70000 -
// 65536 = 4464. The hex reader takes no sign, so "-1" reads nothing. "10000F" keeps only the low
// 16 bits, 000Fh, after six digits.
TEST_F(FormatTest, TextsIntoNumbers) {
    struct Case {
        const char* text;
        bool hex;
        uint16_t value, digits;
    } cases[] = {
        {"3x", false, 3, 1},     {"x3", false, 0, 0},       {"-5", false, 0xFFFB, 1},
        {"+17 ", false, 17, 2},  {"70000", false, 4464, 5}, {"", false, 0, 0},
        {"1aF", true, 0x1AF, 3}, {"11", true, 0x11, 2},     {"10000F", true, 0x000F, 6},
        {"g1", true, 0, 0},      {"-1", true, 0, 0},
    };
    for (const Case& c : cases) {
        DataText text(resident, c.text);
        const ParsedNumber parsed = c.hex ? CONVH_I(resident, text) : CONVD_I(resident, text);
        EXPECT_EQ(parsed.value, c.value) << c.text;
        EXPECT_EQ(parsed.digits, c.digits) << c.text;
    }
}

TEST_F(FormatTest, NumbersIntoTextsFitTheirRoomOrAreNotWritten) {
    // -1234 is five characters and is written with room 6; with room 4 it does not fit, so the
    // call returns 0 and the buffer keeps its old text.
    EXPECT_EQ(STCI_D(resident, buffer, 6, Neg(-1234)), 5);
    EXPECT_EQ(text_at(buffer), "-1234");
    EXPECT_EQ(STCI_D(resident, buffer, 4, Neg(-1234)), 0);
    EXPECT_EQ(text_at(buffer), "-1234");  // left as it was
    // STCB_H writes only the low byte of 12ABh, as "AB".
    EXPECT_EQ(STCB_H(resident, buffer, 2, 0x12AB), 2);
    EXPECT_EQ(text_at(buffer), "AB");
    // 80000000h read as signed is -2147483648, eleven characters. The hex form below of 00ABCDEFh
    // drops its leading zeros and gives six characters.
    EXPECT_EQ(CONVLI_D(resident, buffer, 19, 0x80000000u), 11);
    EXPECT_EQ(text_at(buffer), "-2147483648");
    EXPECT_EQ(CONVLI_H(resident, buffer, 19, 0x00ABCDEFu), 6);
    EXPECT_EQ(text_at(buffer), "ABCDEF");
}

}  // namespace
}  // namespace tsr
