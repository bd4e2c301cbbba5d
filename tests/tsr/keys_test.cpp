// Key reading through INT 16h: the key codes, the history ring and the idle calls while waiting.
#include "tsr/window/keys.h"
#include "resident_fixture.h"

namespace tsr {
namespace {

using KeysTest = ResidentTest;

// MGETCH returns the character for a key that has one and the negated scan code for a key that has
// none: F10 has scan code 44h, so it reads as -68, and F1 (3Bh) reads as -59.
TEST_F(KeysTest, KeysReadAsCharacterOrMinusScanCode) {
    struct Case {
        const char* chord;
        int16_t code;
    } cases[] = {
        {"F10", -68}, {"F1", -59},   {"Alt+X", -45},  {"Enter", 13},    {"Esc", 27},
        {"a", 'a'},   {"Up", -0x48}, {"PgDn", -0x51}, {"Backspace", 8},
    };
    for (const Case& c : cases) {
        machine.keyboard().tap(c.chord);
        EXPECT_EQ(MGETCH(resident), c.code) << c.chord;
    }
    // Alt-keypad characters from 128 to 255 come back as positive values, never as a negated scan
    // code.
    for (int code : {128, 200, 255}) {
        machine.keyboard().alt_keypad(static_cast<uint8_t>(code));
        EXPECT_EQ(MGETCH(resident), code);
    }
}

TEST_F(KeysTest, HistoryKeepsTheLast64Keys) {
    // Sixty-five keys into a 64-slot ring: the first 64 fill slots 0 to 63, the 65th overwrites
    // slot 0, and TBBP wraps to 1.
    for (int i = 0; i < 65; ++i) {
        machine.keyboard().tap(i == 64 ? "F10" : "a");
        MGETCH(resident);
    }
    EXPECT_EQ(dg().TBBP, 1);
    EXPECT_EQ(static_cast<int16_t>(dg().TBB[0]), -68);  // the 65th key took the first slot
    EXPECT_EQ(dg().TBB[63], 'a');
}

TEST_F(KeysTest, KeyWaitingIsSeenWithoutTakingTheKey) {
    // a_finger reports whether a key is waiting; calling it twice gives 1 both times because the
    // key stays queued until MGETCH reads it.
    EXPECT_EQ(a_finger(resident), 0);
    machine.keyboard().tap("z");
    while (machine.keyboard().has_queued())
        machine.poll();
    EXPECT_EQ(a_finger(resident), 1);
    EXPECT_EQ(a_finger(resident), 1);
    EXPECT_EQ(MGETCH(resident), 'z');
    EXPECT_TRUE(machine.interrupts().enabled());
}

TEST_F(KeysTest, WaitingForAKeyLetsDosBackgroundWorkRun) {
    int idle_calls = 0;
    const platform::FarPtr idle_handler{0x3000, 0};
    auto placed = machine.interrupts().place(idle_handler, [&](platform::Regs&) { ++idle_calls; });
    machine.interrupts().set_vector(0x28, idle_handler);
    // The key arrives three ticks later, so getfore must wait, and the INT 28h handler counts the
    // idle calls it makes meanwhile.
    machine.timeline().at(machine.ticks() + 3, [](platform::Machine& m) { m.keyboard().tap("k"); });
    EXPECT_EQ(getfore(resident), 'k');
    EXPECT_GT(idle_calls, 0);
}

}  // namespace
}  // namespace tsr
