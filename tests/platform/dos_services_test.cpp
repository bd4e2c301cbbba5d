// The small INT 21h services a resident program relies on to find and put aside the DOS
// context: version, InDOS, vectors, PSP, DTA, Ctrl-Break state, extended error, date and time.
#include "tests/platform/dos_fixture.h"

namespace platform {
namespace {

using testing::DosFixture;

class DosServicesTest : public DosFixture {};

TEST_F(DosServicesTest, VersionIsThreeThirtyUnlessTheHostSaysOtherwise) {
    Regs r = int21(Regs{.ax = 0x3000});
    EXPECT_EQ(r.al(), 3);
    EXPECT_EQ(r.ah(), 30);
    dos.set_version(3, 0);
    r = int21(Regs{.ax = 0x3000});
    EXPECT_EQ(r.ax, 0x0003);
}

TEST_F(DosServicesTest, InDosIsAByteInTheDosSegmentRaisedForEachCall) {
    Regs r = int21(Regs{.ax = 0x3400});
    FarPtr flag{r.es, r.bx};
    EXPECT_EQ(flag, dos.in_dos_address());
    EXPECT_EQ(flag.segment, seg::Dos);
    EXPECT_EQ(mem.peek8(flag), 0);
    // Seen from inside a call: character output goes on through the video BIOS.
    uint8_t inside = 0xEE;
    FarPtr previous = machine.interrupts().vector(0x10);
    auto hook = machine.interrupts().place({0x8A00, 0}, [&](Regs& v) {
        inside = mem.peek8(flag);
        machine.interrupts().call(previous, v);
    });
    machine.interrupts().set_vector(0x10, {0x8A00, 0});
    int21(Regs{.ax = 0x0200, .dx = 'x'});
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(mem.peek8(flag), 0);
}

TEST_F(DosServicesTest, ContextAResidentProgramSavesAndRestores) {
    // Vectors.
    int21(Regs{.ax = 0x2560, .dx = 0x1234, .ds = 0x5678});
    Regs v = int21(Regs{.ax = 0x3560});
    EXPECT_EQ((FarPtr{v.es, v.bx}), (FarPtr{0x5678, 0x1234}));
    // PSP.
    int21(Regs{.ax = 0x5000, .bx = 0x4321});
    EXPECT_EQ(int21(Regs{.ax = 0x5100}).bx, 0x4321);
    EXPECT_EQ(int21(Regs{.ax = 0x6200}).bx, 0x4321);
    int21(Regs{.ax = 0x5000, .bx = kRootPsp});
    // DTA.
    int21(Regs{.ax = 0x1A00, .dx = 0x0080, .ds = 0x3000});
    Regs d = int21(Regs{.ax = 0x2F00});
    EXPECT_EQ((FarPtr{d.es, d.bx}), (FarPtr{0x3000, 0x0080}));
    // Ctrl-Break checking.
    EXPECT_EQ(int21(Regs{.ax = 0x3300}).dl(), 0);
    int21(Regs{.ax = 0x3301, .dx = 1});
    EXPECT_EQ(int21(Regs{.ax = 0x3300}).dl(), 1);
    EXPECT_EQ(int21(Regs{.ax = 0x3302, .dx = 0}).dl(), 1) << "exchange gives the old state";
    EXPECT_EQ(int21(Regs{.ax = 0x3300}).dl(), 0);
}

TEST_F(DosServicesTest, ExtendedErrorIsKeptUntilTheNextErrorAndCanBePutBack) {
    open("NOPE.TXT");
    Regs saved = int21(Regs{.ax = 0x5900, .bx = 0});
    EXPECT_EQ(saved.ax, dos_error::FileNotFound);
    EXPECT_EQ(saved.bh(), 0x08) << "class: not found";
    EXPECT_EQ(saved.ch(), 0x02) << "locus: a block device";
    int21(Regs{.ax = 0x1900});  // a call that succeeds leaves it alone
    EXPECT_EQ(int21(Regs{.ax = 0x5900}).ax, dos_error::FileNotFound);

    close(17);  // another error in between
    EXPECT_EQ(int21(Regs{.ax = 0x5900}).ax, dos_error::InvalidHandle);

    // The saved block goes back with function 5D0Ah: AX BX CX DX SI DI DS ES, then 3 words.
    FarPtr block = put(std::string(22, '\0'), false);
    const uint16_t words[] = {saved.ax, saved.bx, saved.cx, saved.dx,
                              saved.si, saved.di, saved.ds, saved.es};
    for (uint16_t i = 0; i < 8; ++i)
        mem.poke16(block + static_cast<uint16_t>(2 * i), words[i]);
    EXPECT_FALSE(int21(Regs{.ax = 0x5D0A, .dx = block.offset, .ds = block.segment}).cf());
    Regs back = int21(Regs{.ax = 0x5900});
    EXPECT_EQ(back.ax, saved.ax);
    EXPECT_EQ(back.bx, saved.bx);
    EXPECT_EQ(back.cx, saved.cx);
}

TEST_F(DosServicesTest, DateAndTimeComeFromTheMachineClock) {
    machine.clock().set({1999, 12, 31}, {23, 59, 50, 0});
    Regs date = int21(Regs{.ax = 0x2A00});
    EXPECT_EQ(date.cx, 1999);
    EXPECT_EQ(date.dh(), 12);
    EXPECT_EQ(date.dl(), 31);
    EXPECT_EQ(date.al(), 5) << "a Friday";
    Regs time = int21(Regs{.ax = 0x2C00});
    EXPECT_EQ(time.ch(), 23);
    EXPECT_EQ(time.cl(), 59);
    EXPECT_EQ(time.dh(), 49);  // the tick before 50 seconds, as the BIOS counts
    machine.run_for(200);      // past midnight
    EXPECT_EQ(int21(Regs{.ax = 0x2A00}).cx, 2000);

    struct Case {
        uint16_t ax, cx, dx;
        uint8_t al;
    };
    const Case sets[] = {
        {0x2B00, 1992, 2 << 8 | 29, 0x00},  // 29 February of a leap year
        {0x2B00, 1993, 2 << 8 | 29, 0xFF}, {0x2B00, 1979, 0x0101, 0xFF},
        {0x2B00, 1992, 0x0D01, 0xFF},      {0x2D00, 0x0C1E, 0x0300, 0x00},  // 12:30:03.00
        {0x2D00, 0x183B, 0x0000, 0xFF},                                     // hour 24
        {0x2D00, 0x0C1E, 0x3C00, 0xFF},                                     // second 60
    };
    for (const auto& c : sets)
        EXPECT_EQ(int21(Regs{.ax = c.ax, .cx = c.cx, .dx = c.dx}).al(), c.al)
            << std::hex << c.ax << " " << c.cx << " " << c.dx;
    EXPECT_EQ(machine.clock().date(), (Date{1992, 2, 29}));
    EXPECT_EQ(int21(Regs{.ax = 0x2C00}).cx, 0x0C1E);  // 12:30, to within the tick
}

}  // namespace
}  // namespace platform
