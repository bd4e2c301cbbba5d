// Terminal keys reach the PC as the BIOS key words a person pressing them would give.
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/input.h"

namespace platform::terminal {
namespace {

// Calls BIOS interrupt 16h, function 0 in AH, and returns AX: the scan code in the high byte and
// the character in the low byte.
uint16_t read_key(Machine& m) {
    Regs r;
    r.ax = 0;
    m.int86(0x16, r);
    return r.ax;
}

// 'a' gives 0x1E61, scan code 0x1E with character 0x61; Alt, cursor and function keys carry 0 as
// the character, 127 arrives as Backspace 0x0E08, and Unicode U+2502 and U+00E9 arrive as their
// code page 437 bytes with scan code 0.
TEST(TerminalInputTest, KeysBecomeBiosKeyWords) {
    struct Case {
        wint_t key;
        bool is_code, alt;
        uint16_t word;
    } cases[] = {
        {'a', false, false, 0x1E61},         {'A', false, false, 0x1E41},
        {'x', false, true, 0x2D00},          {'1', false, true, 0x7800},
        {27, false, false, 0x011B},          {'\r', false, false, 0x1C0D},
        {'\t', false, false, 0x0F09},        {127, false, false, 0x0E08},
        {20, false, false, 0x1414},          {KEY_UP, true, false, 0x4800},
        {KEY_NPAGE, true, false, 0x5100},    {KEY_BTAB, true, false, 0x0F00},
        {KEY_DC, true, false, 0x5300},       {KEY_F(1), true, false, 0x3B00},
        {KEY_F(10), true, false, 0x4400},    {KEY_F(13), true, false, 0x5400},
        {KEY_F(34), true, false, 0x6700},    {KEY_F(49), true, false, 0x6800},
        {kKeyCtrlLeft, true, false, 0x7300}, {0x2502, false, false, 0x00B3},
        {0x00E9, false, false, 0x0082},
    };
    // A fresh Machine for each case keeps the key queue empty, so read_key returns exactly the
    // word this key made.
    for (const Case& c : cases) {
        Machine m;
        EXPECT_EQ(deliver_key(m.keyboard(), c.key, c.is_code, c.alt), HostKey::None);
        EXPECT_EQ(read_key(m), c.word) << std::hex << c.key;
    }
}

// F12, F11 and a terminal resize go back to the caller as host actions and put nothing in the PC's
// key queue.
TEST(TerminalInputTest, HostKeysStayWithTheHost) {
    Machine m;
    EXPECT_EQ(deliver_key(m.keyboard(), KEY_F(12), true, false), HostKey::TogglePhone);
    EXPECT_EQ(deliver_key(m.keyboard(), KEY_F(11), true, false), HostKey::PowerOff);
    EXPECT_EQ(deliver_key(m.keyboard(), KEY_RESIZE, true, false), HostKey::Resize);
    EXPECT_FALSE(m.keyboard().has_queued());
}

TEST(TerminalInputTest, CodePage437RoundTrips) {
    // Every byte from 0x20 to 0xFF apart from 0x7F maps to Unicode and back to itself.
    for (int b = 0x20; b < 0x100; ++b) {
        if (b == 0x7F) continue;
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(b))), b) << b;
    }
    EXPECT_EQ(cp437_to_unicode(0xC4), U'\u2500');
    EXPECT_EQ(cp437_to_unicode(0x01), U'\u263A');
    // A character that has no place in code page 437 maps to 0.
    EXPECT_EQ(unicode_to_cp437(U'\u4E2D'), 0);
    EXPECT_EQ(cp437_to_utf8("A\xC4\xB0\x82"), "A\u2500\u2591\u00E9");
}

}  // namespace
}  // namespace platform::terminal
