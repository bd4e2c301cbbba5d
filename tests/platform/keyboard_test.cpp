// Scan codes to BIOS key words, the shift state, the key buffer and INT 16h.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"

namespace platform {
namespace {

// The keyboard reference is initialised from the machine, and members are built in declaration
// order, so the machine must stay declared before it.
class KeyboardTest : public ::testing::Test {
  protected:
    // INT 16h AH=00h returns the next key word in AX, scan code high and character low (0x1E61 for
    // "a"); when the buffer is empty it waits while ticks go on, as the read-waits test shows.
    uint16_t read_key() {
        Regs r;
        r.ax = 0x0000;
        machine.int86(0x16, r);
        return r.ax;
    }
    // AH=01h; the whole register set comes back so callers can test ZF, which is set when no key
    // waits, and the key stays in the buffer.
    Regs peek_key() {
        Regs r;
        r.ax = 0x0100;
        machine.int86(0x16, r);
        return r;
    }
    // Lets every queued scan code reach the BIOS.
    void settle() {
        // Scan codes reach port 60h one at a time, so a single poll may deliver only part of a
        // chord; looping until nothing is queued lets every make and break code through.
        while (keyboard.has_queued())
            machine.poll();
    }

    Machine machine;
    Keyboard& keyboard = machine.keyboard();
};

// Each chord is tapped and released, so after its key word is read the low four shift bits (right
// shift 01h, left shift 02h, Ctrl 04h, Alt 08h, per the shift test) must all be clear again.
TEST_F(KeyboardTest, ChordsGiveTheBiosKeyWords) {
    struct Case {
        const char* chord;
        uint16_t word;
    } cases[] = {
        {"a", 0x1E61},          {"Shift+a", 0x1E41},   {"Ctrl+a", 0x1E01},    {"Alt+a", 0x1E00},
        {"Ctrl+z", 0x2C1A},     {"Alt+X", 0x2D00},     {"Alt+1", 0x7800},     {"Alt+0", 0x8100},
        {"1", 0x0231},          {"Shift+1", 0x0221},   {"Ctrl+2", 0x0300},    {"Enter", 0x1C0D},
        {"Ctrl+Enter", 0x1C0A}, {"Esc", 0x011B},       {"Backspace", 0x0E08}, {"Tab", 0x0F09},
        {"Shift+Tab", 0x0F00},  {"F1", 0x3B00},        {"F10", 0x4400},       {"Shift+F1", 0x5400},
        {"Ctrl+F10", 0x6700},   {"Alt+F10", 0x7100},   {"Up", 0x4800},        {"Down", 0x5000},
        {"Left", 0x4B00},       {"Right", 0x4D00},     {"Home", 0x4700},      {"End", 0x4F00},
        {"PgUp", 0x4900},       {"PgDn", 0x5100},      {"Ins", 0x5200},       {"Del", 0x5300},
        {"Ctrl+Left", 0x7300},  {"Ctrl+PgDn", 0x7600}, {"Space", 0x3920},     {"Shift+/", 0x353F},
        {"KP7", 0x4700},        {"KP-", 0x4A2D},       {"Shift+KP7", 0x4737}, {"`", 0x2960},
    };
    for (const Case& c : cases) {
        keyboard.tap(c.chord);
        // The key word is read before settling; settle then drains the release codes that tap
        // leaves queued.
        EXPECT_EQ(read_key(), c.word) << c.chord;
        settle();
        EXPECT_EQ(keyboard.shift_flags() & 0x0F, 0) << c.chord;
    }
}

// Only the low byte is compared, since the scan code depends on the key; typing the raw byte 14h
// gives 0x1414, the T key's scan code with the control character.
TEST_F(KeyboardTest, TypedTextArrivesAsCharacters) {
    const std::string text = "Hello, World! 42\r";
    keyboard.type(text);
    std::string got;
    for (size_t i = 0; i < text.size(); ++i)
        got.push_back(static_cast<char>(read_key() & 0xFF));
    EXPECT_EQ(got, text);
    keyboard.type("\x14");  // Ctrl-T
    EXPECT_EQ(read_key(), 0x1414);
}

// Codes entered with Alt and the keypad, and non-ASCII bytes typed directly such as B3h, carry
// scan code 0, so AX equals the code itself.
TEST_F(KeyboardTest, AltKeypadEntersCodesWithScanCodeZero) {
    for (int code : {1, 65, 128, 196, 255}) {
        keyboard.alt_keypad(static_cast<uint8_t>(code));
        EXPECT_EQ(read_key(), code) << code;
    }
    keyboard.type("\xB3");
    EXPECT_EQ(read_key(), 0x00B3);
}

// The flags are cumulative across steps: 02h, 03h, 07h, 0Fh as shifts go down, then back to 00h;
// lock keys toggle on press only (CapsLock 40h, NumLock 20h, ScrollLock 10h), so the last CapsLock
// press turns 70h into 30h.
TEST_F(KeyboardTest, ShiftFlagsFollowTheKeys) {
    struct Step {
        const char* key;
        bool down;
        uint8_t flags;
    } steps[] = {
        {"Shift", true, 0x02},      {"RShift", true, 0x03},      {"Ctrl", true, 0x07},
        {"Alt", true, 0x0F},        {"Shift", false, 0x0D},      {"RShift", false, 0x0C},
        {"Ctrl", false, 0x08},      {"Alt", false, 0x00},        {"CapsLock", true, 0x40},
        {"CapsLock", false, 0x40},  {"NumLock", true, 0x60},     {"NumLock", false, 0x60},
        {"ScrollLock", true, 0x70}, {"ScrollLock", false, 0x70}, {"CapsLock", true, 0x30},
    };
    for (const Step& s : steps) {
        if (s.down)
            keyboard.press(s.key);
        else
            keyboard.release(s.key);
        settle();
        EXPECT_EQ(keyboard.shift_flags(), s.flags) << s.key << (s.down ? " down" : " up");
        // INT 16h AH=02h must report the same byte in AL.
        Regs r;
        r.ax = 0x0200;
        machine.int86(0x16, r);
        EXPECT_EQ(r.al(), s.flags);
    }
}

// CapsLock inverts the case of letters only: "a" gives "A" (0x1E41) and Shift+a gives "a", while
// "1" is unchanged; NumLock makes keypad 8 give 0x4838 but leaves the grey arrow as 0x4800.
TEST_F(KeyboardTest, ToggleStatesChangeWhatKeysGive) {
    keyboard.tap("CapsLock");
    keyboard.tap("a");
    keyboard.tap("Shift+a");
    keyboard.tap("1");
    EXPECT_EQ(read_key(), 0x1E41);
    EXPECT_EQ(read_key(), 0x1E61);
    EXPECT_EQ(read_key(), 0x0231);
    keyboard.tap("NumLock");
    keyboard.tap("KP8");  // the keypad gives digits
    keyboard.tap("Up");   // the grey arrow stays an arrow
    EXPECT_EQ(read_key(), 0x4838);
    EXPECT_EQ(read_key(), 0x4800);
    keyboard.tap("Ins");
    settle();
    EXPECT_EQ(keyboard.shift_flags() & shift::Insert, shift::Insert);
    EXPECT_EQ(read_key(), 0x5200);
}

TEST_F(KeyboardTest, StatusCallLeavesTheKeyAndReportsWithZf) {
    EXPECT_TRUE(peek_key().zf());
    keyboard.tap("F10");
    settle();
    Regs r = peek_key();
    EXPECT_FALSE(r.zf());
    EXPECT_EQ(r.ax, 0x4400);
    EXPECT_EQ(keyboard.buffered(), 1);
    EXPECT_EQ(read_key(), 0x4400);
    EXPECT_EQ(keyboard.buffered(), 0);
}

// Sixteen taps fill the fifteen usable slots; the sixteenth is dropped and causes the single
// speaker tone, and the fifteen kept keys are each "x" (0x2D78).
TEST_F(KeyboardTest, FullBufferBeepsAndDropsTheKey) {
    for (int i = 0; i < 16; ++i)
        keyboard.tap("x");
    settle();
    EXPECT_EQ(keyboard.buffered(), 15);  // one slot always stays free
    EXPECT_EQ(machine.speaker().tones().size(), 1u);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(read_key(), 0x2D78);
    EXPECT_TRUE(peek_key().zf());
}

// Five rounds of seven keys push 35 keys through the sixteen slots, so the head offset has wrapped
// more than once and must still lie inside the buffer range.
TEST_F(KeyboardTest, BufferPointersWrapAroundTheSixteenSlots) {
    for (int round = 0; round < 5; ++round) {
        keyboard.type("abcdefg");
        for (char c : std::string("abcdefg"))
            EXPECT_EQ(read_key() & 0xFF, c);
    }
    uint16_t head = machine.memory().peek16(bda::kSegment, bda::KbdHead);
    EXPECT_GE(head, bda::KbdBuffer);
    EXPECT_LT(head, bda::KbdBufferEnd);
}

// The tap is scheduled on the machine's timeline at tick 40; the read returns only once it fires,
// 40 ticks after start.
TEST_F(KeyboardTest, ReadWaitsForAKeyWhileTicksGoOn) {
    machine.timeline().at(40, [](Machine& m) { m.keyboard().tap("Enter"); });
    uint32_t start = machine.clock().ticks();
    EXPECT_EQ(read_key(), 0x1C0D);
    EXPECT_EQ(machine.clock().ticks() - start, 40u);
}

// The hook reads port 60h and then chains to the saved BIOS handler, which reads the same byte;
// Alt+1 must arrive as Alt make 38h, 1 make 02h, 1 break 82h (02h with bit 7), Alt break B8h.
TEST_F(KeyboardTest, ScanCodesReachPort60OneAtATime) {
    std::vector<uint8_t> seen;
    FarPtr bios = machine.interrupts().vector(0x09);
    auto hook = machine.interrupts().place({0x2000, 0}, [&](Regs& r) {
        seen.push_back(machine.ports().in(port::KbdData));
        machine.interrupts().call(bios, r);  // the BIOS reads the same byte
    });
    machine.interrupts().set_vector(0x09, {0x2000, 0});
    keyboard.tap("Alt+1");
    settle();
    EXPECT_EQ(seen, (std::vector<uint8_t>{0x38, 0x02, 0x82, 0xB8}));
    EXPECT_EQ(read_key(), 0x7800);
}

// An unknown key name throws std::invalid_argument rather than sending nothing.
TEST_F(KeyboardTest, UnknownKeyNameIsRefused) {
    EXPECT_THROW(keyboard.tap("Hyper"), std::invalid_argument);
}

}  // namespace
}  // namespace platform
