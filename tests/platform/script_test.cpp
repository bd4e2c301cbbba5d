// Headless scripts: parsing, timing and the errors a person gets for a wrong line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/script.h"

namespace platform {
namespace {

// Calls interrupt 0x16 with AX zero, the BIOS wait-for-key service, and returns all of AX; the
// tests mask the low byte for the character and compare the whole word for keys that have no
// character.
uint16_t read_key(Machine& m) {
    Regs r;
    r.ax = 0;
    m.int86(0x16, r);
    return r.ax;
}

// Times in "after" lines count from the tick of the line before, and a line with no "at" or
// "after" runs at that same tick; a # inside quotes is text, not a comment.
TEST(ScriptTest, EventsHappenAtTheirTicks) {
    Machine m;
    std::vector<uint64_t> screens;
    ScriptHooks hooks;
    hooks.dump_screen = [&](Machine& mm) { screens.push_back(mm.ticks()); };
    load_script(R"(# a comment line
at 10 switch closed     # trailing comment
after 5 type "Hi #1\r"
key Alt+1 F10
at 40 screen
after 2 quit 3
)",
                m.timeline(), hooks);
    // Tick 9 is one short of the switch event, so bit 0x10 still reads set; the next tick reaches
    // 10, and closing the switch clears it.
    m.run_for(9);
    EXPECT_EQ(m.gameport().buttons() & 0x10, 0x10);
    m.run_for(1);
    EXPECT_EQ(m.gameport().buttons() & 0x10, 0x00);
    // Each read waits idle until the typed keys arrive at 10 + 5 = 15, which is why the clock
    // reads 15 after the six characters.
    std::string typed;
    for (int i = 0; i < 6; ++i)
        typed.push_back(static_cast<char>(read_key(m) & 0xFF));
    EXPECT_EQ(typed, "Hi #1\r");
    EXPECT_EQ(m.ticks(), 15u);
    // Alt+1 and F10 run at tick 15 too and come back as 0x7800 and 0x4400, with a zero character
    // byte.
    EXPECT_EQ(read_key(m), 0x7800);
    EXPECT_EQ(read_key(m), 0x4400);
    // quit 3 at 40 + 2 = 42 throws MachineStop out of run_for with status 3, so the 100 ticks
    // never complete.
    try {
        m.run_for(100);
        FAIL();
    } catch (const MachineStop& stop) {
        EXPECT_EQ(stop.status(), 3);
    }
    EXPECT_EQ(screens, (std::vector<uint64_t>{40}));
    EXPECT_EQ(m.ticks(), 42u);
}

// bounce makes the first game port read give F0 and every later read E0; in the typed text the
// \x41 escape becomes A and \t a tab.
TEST(ScriptTest, ButtonsBounceAndEscapes) {
    Machine m;
    load_script("at 1 buttons E0\nbounce F0 E0\ntype a\\x41\\tb\n", m.timeline(), {});
    m.run_for(1);
    EXPECT_EQ(m.ports().in(port::GamePort)&0xF0, 0xF0);
    EXPECT_EQ(m.ports().in(port::GamePort)&0xF0, 0xE0);
    EXPECT_EQ(m.ports().in(port::GamePort)&0xF0, 0xE0);
    EXPECT_EQ(read_key(m) & 0xFF, 'a');
    EXPECT_EQ(read_key(m) & 0xFF, 'A');
    EXPECT_EQ(read_key(m) & 0xFF, '\t');
}

TEST(ScriptTest, MistakesNameTheirLine) {
    struct Case {
        const char* script;
        int line;
        const char* says;
    } cases[] = {
        {"at 1 key F1\nat x key F2\n", 2, "tick count"},
        {"key Hyper\n", 1, "unknown key"},
        {"\n\nswitch half\n", 3, "open or closed"},
        {"buttons 1FF\n", 1, "hexadecimal"},
        {"printer offline\n", 1, "no printer"},
        {"dance\n", 1, "unknown word"},
        {"type \\q\n", 1, "escape"},
        {"at 5\n", 1, "nothing to do"},
    };
    for (const Case& c : cases) {
        Machine m;
        try {
            load_script(c.script, m.timeline(), {});
            ADD_FAILURE() << c.script;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line(), c.line) << c.script;
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_TRUE(m.timeline().exhausted()) << "nothing is scheduled from a bad script";
    }
}

}  // namespace
}  // namespace platform
