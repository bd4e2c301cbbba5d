// The safe moment for a pop-up, the busy counters around the BIOS services, the idle hook,
// and the DOS context the note window runs in and gives back.
#include <functional>

#include "hooked_fixture.h"
#include "platform/program.h"
#include "tsr/monitor/tick_service.h"

namespace tsr {
namespace {

// Helpers for the switch tests, which run against the hooked resident: ivt_entry finds a hooked
// vector's record, and int21 issues a DOS call and hands back the registers as DOS left them.
class PopupSwitchTest : public HookedTest {
  protected:
    VectorEntry& ivt_entry(uint8_t vector) {
        // The IVT table ends at the first entry whose number is 0; a vector missing from it is
        // reported by throwing logic_error rather than by returning a bad reference.
        for (VectorEntry* e = pg().IVT; e->number != 0; ++e)
            if (e->number == vector) return *e;
        throw std::logic_error("not hooked");
    }
    // The registers are taken by value and the updated copy is returned, so a call written with
    // designated initializers can still be read, as int21({.ax = 0x5900}).
    platform::Regs int21(platform::Regs regs) {
        machine.int86(0x21, regs);
        return regs;
    }
};

// The timer's safety test (CHECK_HARD) passes only when InDOS is 0, while the idle test
// (CHECK_HARD_2) also allows InDOS 1. Both tests refuse when an IRQ is in service or any busy
// counter is set, so the disk case fails the idle test despite InDOS 1.
TEST_F(PopupSwitchTest, SafetyTestsRefuseWhileAnythingIsBusy) {
    struct Case {
        const char* what;
        int irq_in_service;  // -1: none
        uint8_t int5, int10, int13;
        uint8_t in_dos;
        bool safe_for_tick, safe_for_idle;
    } cases[] = {
        {"all idle", -1, 0, 0, 0, 0, true, true},
        {"DOS waiting for keys", -1, 0, 0, 0, 1, false, true},
        {"DOS busy inside a call", -1, 0, 0, 0, 2, false, false},
        {"keyboard interrupt in service", 1, 0, 0, 0, 0, false, false},
        {"timer interrupt in service", 0, 0, 0, 0, 0, false, false},
        {"print screen running", -1, 1, 0, 0, 0, false, false},
        {"video BIOS running", -1, 0, 1, 0, 0, false, false},
        {"disk BIOS running", -1, 0, 0, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Pic& pic = machine.interrupts().pic();
        // Raising and then acknowledging the line leaves that IRQ in service in the PIC, which is
        // the state both safety tests look for.
        if (c.irq_in_service >= 0) {
            pic.raise(c.irq_in_service);
            pic.acknowledge(c.irq_in_service);
        }
        // Every case writes all three counters and InDOS, so nothing from the previous case
        // carries over.
        pg().int5_busy = c.int5;
        pg().int10_busy = c.int10;
        pg().int13_busy = c.int13;
        set_in_dos(c.in_dos);

        EXPECT_EQ(CHECK_HARD(resident), c.safe_for_tick);
        EXPECT_EQ(CHECK_HARD_2(resident), c.safe_for_idle);

        // A non-specific end-of-interrupt (20h) clears the in-service bit so the next case starts
        // with no IRQ pending.
        if (c.irq_in_service >= 0) pic.write_command(0x20);
    }
}

// Each hooked BIOS vector must hold its busy counter at 1 while the chained service runs and drop
// it to 0 afterwards, even when the service ends the program.
TEST_F(PopupSwitchTest, BusyCountersCoverTheChainedCallAndItsFlags) {
    struct Case {
        uint8_t vector;
        uint8_t CodeSegment::*counter;
        bool result_flags_returned;
    } cases[] = {
        {0x05, &CodeSegment::int5_busy, false},
        {0x10, &CodeSegment::int10_busy, false},
        {0x13, &CodeSegment::int13_busy, true},
    };
    constexpr platform::FarPtr kService{0x9000, 0x0020};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vector);
        int seen_busy = -1;
        std::function<void()> inside;
        auto service = machine.interrupts().place(kService, [&](platform::Regs& regs) {
            // The service itself reads the counter, so 1 here proves it was raised before the
            // chain and not after.
            seen_busy = pg().*c.counter;
            regs.set_cf(true);
            regs.ax = 0x1234;
            if (inside) inside();
        });
        // Pointing the hook's previous handler at the placed service makes the hook chain into it.
        ivt_entry(c.vector).previous = kService;

        platform::Regs regs;
        machine.int86(c.vector, regs);
        EXPECT_EQ(seen_busy, 1);
        EXPECT_EQ(pg().*c.counter, 0);
        EXPECT_EQ(regs.ax, 0x1234) << "the service's results come back";
        // Only the INT 13h hook passes the service's carry flag back. For 05h and 10h the caller
        // sees carry clear even though the service set it.
        EXPECT_EQ(regs.cf(), c.result_flags_returned);

        // A program ended from inside the service unwinds through the counter.
        inside = [] { throw platform::ProgramEnd{}; };
        // The second call throws out of the service, and the counter must still return to 0 on the
        // way out.
        EXPECT_THROW(machine.int86(c.vector, regs), platform::ProgramEnd);
        EXPECT_EQ(pg().*c.counter, 0);
    }
}

// The pop-up request stays pending for the whole disk transfer, and the window opens on the first
// tick after the transfer ends.
TEST_F(PopupSwitchTest, ADiskTransferHoldsThePopupUntilItEnds) {
    // The timer keeps ticking while the disk BIOS moves sectors: each tick sees it busy.
    pg().POPFLAG = 1;
    int ticks_while_busy = 0;
    // One check is scheduled on each of the next 39 ticks. Only the ticks that land inside the
    // transfer count and assert anything.
    for (uint64_t t = machine.ticks() + 1; t < machine.ticks() + 40; ++t)
        machine.timeline().at(t, [&](platform::Machine&) {
            if (pg().int13_busy != 0) {
                ++ticks_while_busy;
                EXPECT_EQ(pg().POPFLAG, 1);
            }
        });
    // The F10 at tick +60 closes the window once it opens, so the final run_for returns.
    type_at(machine.ticks() + 60, "F10");
    platform::Regs regs;
    regs.ax = 0x02FF;  // AH=02h read 255 sectors: over four ticks
    machine.int86(0x13, regs);
    EXPECT_GT(ticks_while_busy, 1);
    EXPECT_EQ(pg().POPFLAG, 1) << "nothing opened during the transfer";
    machine.run_for(2);
    EXPECT_EQ(pg().POPFLAG, 0) << "the first tick after it opened the window";
}

// The INT 28h idle hook opens the window only when a request is pending, its own guard is free and
// InDOS is 1.
TEST_F(PopupSwitchTest, IdleHookOpensTheWindowWhileDosWaitsForKeys) {
    struct Case {
        const char* what;
        uint8_t popflag, busy, in_dos;
        bool opens;
    } cases[] = {
        {"request, DOS waiting", 1, 0, 1, true},
        {"no request", 0, 0, 1, false},
        {"idle hook already busy", 1, 1, 1, false},
        {"DOS busy", 1, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pg().POPFLAG = c.popflag;
        pg().INT28_BUSY = c.busy;
        set_in_dos(c.in_dos);
        bool opened = false;
        // Three ticks after the call, this check records whether the window is open and closes it
        // with F10.
        machine.timeline().at(machine.ticks() + 3, [&](platform::Machine& m) {
            opened = window_open();
            if (opened) m.keyboard().tap("F10");
        });
        platform::Regs regs;
        machine.int86(0x28, regs);
        const uint8_t last_int = pg().LAST_INT;
        // A case that never opens still has to reach that scheduled check, because it writes this
        // case's local opened.
        if (!opened) machine.run_for(4);  // the timeline's check must run all the same
        // The timer half stays out of it: DOS is marked busy for the timer's test.
        EXPECT_EQ(opened, c.opens);
        // LAST_INT is compared with decimal 28, as the hook stores it.
        EXPECT_EQ(last_int, 28);
        EXPECT_EQ(pg().POPFLAG, c.opens ? 0 : c.popflag);
        EXPECT_EQ(pg().INT28_BUSY, c.busy) << "the guard is as it was";
        EXPECT_FALSE(window_open());
        set_in_dos(0);
    }
}

// While open, the window uses the resident's PSP, DTA, break state and 1Bh/23h/24h vectors, then
// restores all of the program's own, including its extended error.
TEST_F(PopupSwitchTest, TheWindowRunsInItsOwnContextAndGivesTheProgramItsOwnBack) {
    // The interrupted program's context.
    constexpr uint16_t kProgramPsp = 0x3000;
    const platform::FarPtr program_dta{0x3000, 0x0200};
    // AH=50h sets the PSP, AH=1Ah the DTA, and AX=3301h turns break checking on.
    int21({.ax = 0x5000, .bx = kProgramPsp});
    int21({.ax = 0x1A00, .dx = program_dta.offset, .ds = program_dta.segment});
    int21({.ax = 0x3301, .dx = 1});
    int21({.ax = 0x3D00, .dx = 0x0100, .ds = 0x3000});  // fails: sets the extended error
    const platform::Regs error = int21({.ax = 0x5900});
    const platform::FarPtr vectors_before[] = {machine.interrupts().vector(0x1B),
                                               machine.interrupts().vector(0x23),
                                               machine.interrupts().vector(0x24)};

    struct Inside {
        uint16_t psp;
        platform::FarPtr dta;
        uint8_t break_state;
        platform::FarPtr v1b, v23, v24;
    } inside{};
    machine.timeline().at(machine.ticks() + 3, [&](platform::Machine& m) {
        inside.psp = m.dos().current_psp();
        inside.dta = m.dos().dta();
        inside.break_state = int21({.ax = 0x3300}).dl();
        inside.v1b = m.interrupts().vector(0x1B);
        inside.v23 = m.interrupts().vector(0x23);
        inside.v24 = m.interrupts().vector(0x24);
        // Closing an unopened handle leaves a different extended error inside the window, so the
        // comparison afterwards proves the program's error was saved and put back.
        int21({.ax = 0x3E00, .bx = 0x0099});  // the window's own call fails another way
        m.keyboard().tap("F10");
    });
    pg().POPFLAG = 1;
    machine.run_for(10);

    EXPECT_EQ(inside.psp, kPsp);
    EXPECT_EQ(inside.dta, (platform::FarPtr{kPsp, 0x0080}));
    EXPECT_EQ(inside.break_state, 0);
    EXPECT_EQ(inside.v1b, resident.entry_point(Entry::INT1B));
    EXPECT_EQ(inside.v23, resident.entry_point(Entry::INT23));
    EXPECT_EQ(inside.v24, resident.entry_point(Entry::INT24));

    EXPECT_EQ(machine.dos().current_psp(), kProgramPsp);
    EXPECT_EQ(machine.dos().dta(), program_dta);
    EXPECT_EQ(int21({.ax = 0x3300}).dl(), 1);
    const platform::Regs after = int21({.ax = 0x5900});
    EXPECT_EQ(after.ax, error.ax);
    EXPECT_EQ(after.bx, error.bx);
    EXPECT_EQ(after.cx, error.cx);
    EXPECT_EQ(machine.interrupts().vector(0x1B), vectors_before[0]);
    EXPECT_EQ(machine.interrupts().vector(0x23), vectors_before[1]);
    EXPECT_EQ(machine.interrupts().vector(0x24), vectors_before[2]);
    EXPECT_FALSE(window_open());
}

// With DOS 3.00 the request is dropped without switching context or drawing the window, and the
// note-window timer is marked free again.
TEST_F(PopupSwitchTest, BeforeDos310NeitherContextNorWindow) {
    pg().saved.dos_version = 0x0300;
    const uint16_t psp = machine.dos().current_psp();
    pg().POPFLAG = 1;
    machine.run_for(3);  // no key is needed: the window never opens
    EXPECT_EQ(pg().POPFLAG, 0);
    EXPECT_EQ(machine.dos().current_psp(), psp);
    EXPECT_EQ(pg().pgcooo.DGROUP_TIMER_AVAIL, 0xFF) << "the note-window timer is free again";
}

// The critical-error handler answers AL=3 for DOS 3.10 and later and AL=0 for 2.00. The break
// handler sets the BIOS break flag to (before & 80h) | 7Fh, for example 05h becomes 7Fh and 81h
// becomes FFh.
TEST_F(PopupSwitchTest, HandlersOfTheOpenWindow) {
    struct Case {
        uint16_t dos_version;
        uint8_t answer;
    } critical[] = {{0x031E, 3}, {0x030A, 3}, {0x0400, 3}, {0x0200, 0}};
    for (const Case& c : critical) {
        pg().saved.dos_version = c.dos_version;
        platform::Regs regs;
        regs.ax = 0x1A00;
        INT24(resident, regs);
        EXPECT_EQ(regs.al(), c.answer) << std::hex << c.dos_version;
    }

    struct Flag {
        uint8_t before, after;
    } breaks[] = {{0x00, 0x7F}, {0x80, 0xFF}, {0x05, 0x7F}, {0x81, 0xFF}};
    for (const Flag& f : breaks) {
        machine.memory().poke8(platform::bda::kSegment, platform::bda::BreakFlag, f.before);
        platform::Regs regs;
        INT1B(resident, regs);
        EXPECT_EQ(machine.memory().peek8(platform::bda::kSegment, platform::bda::BreakFlag),
                  f.after);
    }
}

}  // namespace
}  // namespace tsr
