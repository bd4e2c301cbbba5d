// The printer: INT 17h to the host target, the printer going off-line and back through DOS's
// critical errors, and print-screen with its status byte.
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace platform {
namespace {

using testing::DosFixture;

// Every printer test starts with output going to the host file printed.txt.
class PrinterTest : public DosFixture {
  public:
    PrinterTest() { machine.printer().set_target(PrinterTarget::to_file(host("printed.txt"))); }
    // INT 17h AH=00h with the character in AL and DX=0 for LPT1; AH returns the status byte, 90h
    // being not busy and selected.
    uint8_t print(uint8_t c) {
        Regs r{.ax = c, .dx = 0};
        machine.int86(0x17, r);
        return r.ah();
    }
    // The current job is ended first, since output is only checked in the host file after the job
    // ends.
    std::string printed() {
        machine.printer().end_job();
        return host_read("printed.txt");
    }
};

// The existing file contents are kept and each job is appended; DX=1 asks for LPT2, which times
// out, while the first BIOS printer port word holds the LPT1 port.
TEST_F(PrinterTest, TheBiosPrintsToTheHostTargetJobAfterJob) {
    host_write("printed.txt", "before\n");
    EXPECT_EQ(print('a'), 0x90) << "not busy, selected";
    machine.printer().end_job();
    EXPECT_EQ(print('b'), 0x90);
    EXPECT_EQ(printed(), "before\nab") << "appended";
    Regs status{.ax = 0x0200, .dx = 0};
    machine.int86(0x17, status);
    EXPECT_EQ(status.ah(), 0x90);
    Regs lpt2{.ax = 'x', .dx = 1};
    machine.int86(0x17, lpt2);
    EXPECT_EQ(lpt2.ah() & Printer::kTimeout, Printer::kTimeout) << "there is no LPT2";
    EXPECT_EQ(mem.peek16(bda::kSegment, bda::PrinterPorts), port::Lpt1);
}

// tee -a appends its input to the named file, so both jobs, each ended separately, must show up
// one after the other.
TEST_F(PrinterTest, ACommandTargetGetsTheJobOnItsInputWithoutAShell) {
    // The argument vector is taken word for word: a name with a blank and a quote stays one
    // file name.
    auto out = host("out 'quoted'.txt");
    machine.printer().set_target(PrinterTarget::to_command({"tee", "-a", out.string()}));
    for (char c : std::string("job one\n"))
        print(static_cast<uint8_t>(c));
    machine.printer().end_job();
    for (char c : std::string("job two\n"))
        print(static_cast<uint8_t>(c));
    machine.printer().end_job();
    EXPECT_EQ(host_read("out 'quoted'.txt"), "job one\njob two\n");

    // A command that cannot be run reports only the I/O error among the error bits.
    machine.printer().set_target(PrinterTarget::to_command({"no-such-print-command-here"}));
    EXPECT_EQ(print('x') & Printer::kErrorBits, Printer::kIoError) << "a printer that cannot start";
}

// Off-line, the BIOS spends at least kTimeoutPitClocks of machine time before reporting timeout
// plus I/O error; "a" is never printed, so once back on-line the file holds only "b".
TEST_F(PrinterTest, OffLineTimesOutAndComesBack) {
    machine.printer().set_online(false);
    uint64_t before = machine.now();
    EXPECT_EQ(print('a') & Printer::kErrorBits, Printer::kTimeout | Printer::kIoError);
    EXPECT_GE(machine.now() - before, Printer::kTimeoutPitClocks) << "the BIOS waited first";
    machine.printer().set_online(true);
    EXPECT_EQ(print('b'), 0x90);
    EXPECT_EQ(printed(), "b");
}

// A resident INT 24h handler at 8B00:0000 records AH and the eight name bytes at BP:SI+10, then
// answers AL=3 (Fail), so the DOS write returns CF with NotReady instead of retrying.
TEST_F(PrinterTest, WritingToPrnWhileOffLineIsACriticalErrorTheProgramCanFail) {
    struct Seen {
        uint8_t ah;
        std::string device;
    };
    std::vector<Seen> seen;
    auto handler = machine.interrupts().place({0x8B00, 0}, [&](Regs& r) {
        seen.push_back({r.ah(), mem.string_at({r.bp, static_cast<uint16_t>(r.si + 10)}, 8)});
        r.set_al(3);  // Fail
    });
    machine.interrupts().set_vector(0x24, {0x8B00, 0});
    uint16_t prn = open("PRN", 1).ax;
    ASSERT_FALSE(write(prn, "ok ").cf());
    machine.printer().set_online(false);
    Regs failed = write(prn, "line");
    EXPECT_TRUE(failed.cf());
    EXPECT_EQ(failed.ax, dos_error::NotReady);
    ASSERT_EQ(seen.size(), 1u);
    // AH bits 01h and 80h mark a write and a device error.
    EXPECT_EQ(seen[0].ah & 0x81, 0x81) << "a device, writing";
    EXPECT_EQ(seen[0].device, "PRN     ");
    // The program reports it and tries again once the printer is back.
    machine.printer().set_online(true);
    EXPECT_EQ(write(prn, "line").ax, 4);
    close(prn);
    EXPECT_EQ(host_read("printed.txt"), "ok line") << "closing PRN ends the job";

    // The standard printer handle goes to the same place.
    write(4, "!");
    EXPECT_EQ(printed(), "ok line!");
}

// With no handler installed, DOS shows its own prompt and reads the answer from the keyboard;
// twenty ticks later the timeline puts the printer back on-line and types "r", so the retry writes
// the one byte.
TEST_F(PrinterTest, TheDefaultHandlerAsksAboutTheDevice) {
    testing::TeletypeRecorder screen(machine);
    machine.printer().set_online(false);
    machine.timeline().at(machine.ticks() + 20, [](Machine& m) {
        m.printer().set_online(true);
        m.keyboard().type("r");
    });
    EXPECT_EQ(write(4, "x").ax, 1);
    EXPECT_EQ(screen.text(), "\r\nNot ready writing device PRN\r\nAbort, Retry, Fail?R\r\n");
    EXPECT_EQ(printed(), "x");
}

// The fixture presents a colour text screen in the BIOS data area: mode 3, 80 columns, last row
// 24, page start 0.
class PrintScreenTest : public PrinterTest {
  public:
    PrintScreenTest() {
        mem.poke8(bda::kSegment, bda::VideoMode, 3);
        mem.poke16(bda::kSegment, bda::VideoColumns, 80);
        mem.poke8(bda::kSegment, bda::VideoRows, 24);
        mem.poke16(bda::kSegment, bda::VideoPageStart, 0);
        // Each of the 25 rows holds "row N" padded to 80 columns in attribute 1Fh; the expected
        // printout is a leading CR LF, then every row in full followed by CR LF.
        for (uint16_t row = 0; row < 25; ++row) {
            std::string text = "row " + std::to_string(row);
            text.resize(80, ' ');
            for (uint16_t col = 0; col < 80; ++col) {
                mem.poke8(seg::ColourText, static_cast<uint16_t>((row * 80 + col) * 2),
                          static_cast<uint8_t>(text[col]));
                mem.poke8(seg::ColourText, static_cast<uint16_t>((row * 80 + col) * 2 + 1), 0x1F);
            }
            expected += text + "\r\n";
        }
    }
    // The print-screen status byte at offset 0 of its segment.
    uint8_t status() const { return mem.peek8(seg::PrintScreenStatus, 0); }
    std::string expected = "\r\n";
};

// A chained INT 1Ch hook records the status on every tick during INT 05h; all recorded values must
// be busy, and at least one tick must pass.
TEST_F(PrintScreenTest, CopiesTheTextScreenWhileTicksSeeItInProgress) {
    std::vector<uint8_t> during;
    FarPtr previous = machine.interrupts().vector(0x1C);
    auto hook = machine.interrupts().place({0x8B00, 0x1C}, [&](Regs& r) {
        during.push_back(status());
        machine.interrupts().call(previous, r);
    });
    machine.interrupts().set_vector(0x1C, {0x8B00, 0x1C});
    Regs r;
    machine.int86(0x05, r);
    EXPECT_EQ(status(), Printer::kPrintScreenDone);
    EXPECT_EQ(host_read("printed.txt"), expected);
    ASSERT_FALSE(during.empty()) << "printing takes time";
    for (uint8_t s : during)
        EXPECT_EQ(s, Printer::kPrintScreenBusy);

    // A print-screen asked for while one runs is not started again.
    mem.poke8(seg::PrintScreenStatus, 0, Printer::kPrintScreenBusy);
    machine.int86(0x05, r);
    EXPECT_EQ(host_read("printed.txt"), expected);
}

// An off-line printer leaves the failed status and prints nothing, and the failed status does not
// block the next request, so the file then holds the screen exactly once.
TEST_F(PrintScreenTest, AnOffLinePrinterLeavesTheErrorStatus) {
    machine.printer().set_online(false);
    Regs r;
    machine.int86(0x05, r);
    EXPECT_EQ(status(), Printer::kPrintScreenFailed);
    machine.printer().set_online(true);
    machine.int86(0x05, r);  // a failed print-screen does not block the next one
    EXPECT_EQ(status(), Printer::kPrintScreenDone);
    EXPECT_EQ(host_read("printed.txt"), expected);
}

}  // namespace
}  // namespace platform
