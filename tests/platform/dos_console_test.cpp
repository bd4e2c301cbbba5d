// The console: waiting for keys at poll points with INT 28h, the character and line functions,
// Ctrl-C, and standard input and output redirected to files.
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace platform {
namespace {

using testing::DosFixture;

class DosConsoleTest : public DosFixture {
  public:
    // The recorder captures every character written through the video BIOS teletype function, so
    // screen.text() holds exactly what DOS echoed.
    DosConsoleTest() : screen(machine) {}
    void type_at(uint64_t tick, std::string text) {
        // The text is captured by value because the lambda runs later, when the timeline reaches
        // the tick.
        machine.timeline().at(tick, [text](Machine& m) { m.keyboard().type(text); });
    }
    void type_now(std::string_view text) {
        machine.keyboard().type(text);
        // The loop polls until the keyboard queue is empty, so the keys are already waiting before
        // the next DOS call starts.
        while (machine.keyboard().has_queued())
            machine.poll();
    }
    testing::TeletypeRecorder screen;
};

TEST_F(DosConsoleTest, InputWaitsInDosAndOffersTheIdleTimeThroughInt28) {
    std::vector<uint8_t> in_dos_seen;
    FarPtr previous = machine.interrupts().vector(0x28);
    // The hook records the InDOS level on each idle call and then chains to the previous handler.
    // Without the chain, time would not pass and the key scheduled for tick 50 would never arrive.
    auto hook = machine.interrupts().place({0x8C00, 0}, [&](Regs& r) {
        in_dos_seen.push_back(dos.in_dos());
        machine.interrupts().call(previous, r);  // the default handler lets time pass
    });
    machine.interrupts().set_vector(0x28, {0x8C00, 0});
    type_at(50, "k");
    Regs r = int21(Regs{.ax = 0x0800});
    EXPECT_EQ(r.al(), 'k');
    EXPECT_GE(machine.ticks(), 50u);
    // Function 08h waits from tick 0 until tick 50, about one INT 28h call per tick. InDOS stays
    // at 1 throughout the wait and returns to 0 once the call ends.
    ASSERT_GE(in_dos_seen.size(), 40u) << "about one idle call per tick";
    for (uint8_t level : in_dos_seen)
        EXPECT_EQ(level, 1);
    EXPECT_EQ(dos.in_dos(), 0);
}

TEST_F(DosConsoleTest, CharacterFunctions) {
    struct Case {
        const char* what;
        uint16_t ax;
        const char* keys;    // typed before the call
        uint8_t al;          // what comes back
        const char* echoed;  // what reached the screen
    };
    // The cases share keyboard state and must run in order. "then its scan code" reads the second
    // byte that F1 left behind. "which stays for 06h" reads the key that 0Bh only reported. 0Ch
    // with AL=01 discards "xyz" and then reads the 'q' typed two ticks later.
    const Case cases[] = {
        {"01h echoes", 0x0100, "a", 'a', "a"},
        {"07h does not", 0x0700, "b", 'b', ""},
        {"08h does not", 0x0800, "c", 'c', ""},
        {"07h gives 0 for an extended key", 0x0700, "", 0, ""},
        {"then its scan code", 0x0700, "", 0x3B, ""},
        {"0Bh with a key waiting", 0x0B00, "d", 0xFF, ""},
        {"which stays for 06h", 0x06FF, "", 'd', ""},
        {"0Bh with none", 0x0B00, "", 0x00, ""},
        {"0Ch flushes, then reads", 0x0C01, "xyz", 'q', "q"},
    };
    for (const auto& c : cases) {
        screen.clear();
        if (std::string_view(c.what) == "07h gives 0 for an extended key")
            machine.keyboard().tap("F1");
        type_now(c.keys);
        if (c.ax == 0x0C01) type_at(machine.ticks() + 2, "q");
        // DL = FF asks 06h to read. The other functions ignore DX.
        Regs r = int21(Regs{.ax = c.ax, .dx = uint16_t(c.ax == 0x06FF ? 0xFF : 0)});
        EXPECT_EQ(r.al(), c.al) << c.what;
        EXPECT_EQ(screen.text(), c.echoed) << c.what;
    }
    // 06h returns at once with ZF set when no key is waiting.
    Regs none = int21(Regs{.ax = 0x0600, .dx = 0xFF});
    EXPECT_TRUE(none.zf()) << "06h does not wait";

    screen.clear();
    FarPtr text = put("Tab\there$ not this");
    // 09h stops at '$', so the text after it never appears. Only the start is compared because the
    // tab may be expanded.
    int21(Regs{.ax = 0x0900, .dx = text.offset, .ds = text.segment});
    int21(Regs{.ax = 0x0200, .dx = '!'});
    EXPECT_EQ(screen.text().substr(0, 3), "Tab");
    EXPECT_EQ(screen.text().back(), '!');
    EXPECT_EQ(screen.text().find("not"), std::string::npos);
}

TEST_F(DosConsoleTest, BufferedInputEditsTheLine) {
    FarPtr buffer = put(std::string(12, '\0'), false);
    // Byte 0 holds the buffer size, 6, which includes the CR. The count in byte 1 excludes the CR.
    mem.poke8(buffer, 6);  // five characters and the CR
    type_at(machine.ticks() + 1, "abX\bcdefgh\r");
    int21(Regs{.ax = 0x0A00, .dx = buffer.offset, .ds = buffer.segment});
    EXPECT_EQ(mem.peek8(buffer + 1), 5);
    EXPECT_EQ(get(buffer + 2, 6), "abcde\r");
    // The backspace erases X, echoed as "\b \b". c, d and e fill the five places. f, g and h each
    // ring the bell instead of being stored, and the CR ends the line.
    EXPECT_EQ(screen.text(), "abX\b \bcde\a\a\a\r");  // a bell for each key past the end
}

TEST_F(DosConsoleTest, ReadingTheConsoleHandleGivesALineAtATime) {
    type_at(machine.ticks() + 1, "hello\r");
    std::string text;
    // The whole line is read at once, so the first read returns 3 bytes. The second returns the
    // remaining "lo" plus CR LF, which is 4 bytes. The echo shows the line only once.
    EXPECT_EQ(read(0, 3, text).ax, 3);
    EXPECT_EQ(text, "hel");
    EXPECT_EQ(read(0, 20, text).ax, 4);
    EXPECT_EQ(text, "lo\r\n");
    EXPECT_EQ(screen.text(), "hello\r\n");
}

TEST_F(DosConsoleTest, RedirectedInputComesFromTheFile) {
    host_write("c/in.txt", "xy\r\nline two\r\n");
    uint16_t file = open("IN.TXT").ax;
    // Function 46h with CX=0 makes standard input a copy of the file handle, so every console
    // input function reads from the file from then on.
    ASSERT_FALSE(int21(Regs{.ax = 0x4600, .bx = file, .cx = 0}).cf());
    EXPECT_EQ(int21(Regs{.ax = 0x0100}).al(), 'x');
    EXPECT_EQ(int21(Regs{.ax = 0x0800}).al(), 'y');
    FarPtr buffer = put(std::string(20, '\0'), false);
    mem.poke8(buffer, 20);
    int21(Regs{.ax = 0x0A00, .dx = buffer.offset, .ds = buffer.segment});  // the rest of line one
    int21(Regs{.ax = 0x0A00, .dx = buffer.offset, .ds = buffer.segment});
    EXPECT_EQ(get(buffer + 2, mem.peek8(buffer + 1)), "line two");
    // The LF after "line two"'s CR is still unread, so 08h returns it.
    EXPECT_EQ(int21(Regs{.ax = 0x0800}).al(), '\n');
    EXPECT_EQ(int21(Regs{.ax = 0x0800}).al(), 0x1A) << "the end of the file";
    EXPECT_LT(machine.ticks(), 2u) << "no key was waited for";
}

TEST_F(DosConsoleTest, CtrlCEndsTheProgramUnlessItsOwnHandlerCarriesOn) {
    dos.register_program("ASK", 0x10, [this](Machine&) {
        return std::make_unique<FunctionProgram>([this](Process&) {
            // ASK blocks in 01h until a key arrives, so the typed Ctrl-C is seen inside a console
            // call.
            int21(Regs{.ax = 0x0100});
            return 0;
        });
    });
    type_at(machine.ticks() + 1, "\x03");
    RunResult stopped = dos.run("ASK");
    EXPECT_EQ(stopped.how, Termination::CtrlC);
    EXPECT_EQ(screen.text(), "^C\r\n");

    int breaks = 0;
    // This INT 23h handler simply returns, so DOS carries on. The 01h call then reads the 'z', and
    // ASK ends normally.
    auto handler = machine.interrupts().place({0x8C00, 0x20}, [&](Regs&) { ++breaks; });
    machine.interrupts().set_vector(0x23, {0x8C00, 0x20});
    type_at(machine.ticks() + 1, "\x03z");
    RunResult carried_on = dos.run("ASK");
    EXPECT_EQ(carried_on.how, Termination::Normal);
    EXPECT_EQ(breaks, 1);
}

TEST_F(DosConsoleTest, BreakCheckingOnLooksForCtrlCOnEveryCall) {
    int breaks = 0;
    auto handler = machine.interrupts().place({0x8C00, 0x20}, [&](Regs&) { ++breaks; });
    machine.interrupts().set_vector(0x23, {0x8C00, 0x20});
    type_now("\x03");
    // 19h is not a console call, so with BREAK off it does not look for the pending Ctrl-C.
    int21(Regs{.ax = 0x1900});
    EXPECT_EQ(breaks, 0) << "BREAK OFF: only console calls look";
    // The call that turns BREAK on does not itself act on the pending Ctrl-C. The next 19h does.
    int21(Regs{.ax = 0x3301, .dx = 1});
    EXPECT_EQ(breaks, 0);
    int21(Regs{.ax = 0x1900});
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(int21(Regs{.ax = 0x3300}).dl(), 1);
}

TEST_F(DosConsoleTest, ReleasingTheTimeSliceIdlesToTheNextTick) {
    machine.run_for(3);
    Regs r{.ax = 0x1680};
    // INT 2Fh with AX=1680h idles from tick 3 until the next tick and reports AL = 0.
    machine.int86(0x2F, r);
    EXPECT_EQ(r.al(), 0);
    EXPECT_EQ(machine.ticks(), 4u);
}

}  // namespace
}  // namespace platform
