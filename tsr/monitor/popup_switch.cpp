// Safety tests and the context switch. The machine keeps no processor stack for the resident
// code: the handlers run on the host's, so the switch to the resident stack has nothing to do.
#include "tsr/monitor/popup_switch.h"

#include <cstddef>

#include "platform/bda.h"
#include "platform/dos.h"
#include "tsr/monitor/tick_service.h"
#include "tsr/monitor/vectors.h"
#include "tsr/window/popup.h"

namespace tsr {

namespace {

namespace port = platform::port;

constexpr uint8_t kReadInService = 0x0B;  // OCW3: the next read of port 20h is the ISR
constexpr uint8_t kIdleInDos = 1;         // DOS raises INT 28h from its console wait with InDOS 1
constexpr uint8_t kBreakSeen = 0x7F;
constexpr uint8_t kBreakFlagBit = 0x80;
constexpr uint8_t kAnswerFail = 3;
constexpr uint8_t kAnswerIgnore = 0;
constexpr uint8_t kDos3 = 3;

bool Safe(Resident& r, uint8_t in_dos_allowed) {
    platform::Ports& ports = r.machine().ports();
    ports.out(port::PicCommand, kReadInService);
    if (ports.in(port::PicCommand) != 0) return false;
    const CodeSegment& pg = r.code();
    if (pg.int5_busy != 0 || pg.int10_busy != 0 || pg.int13_busy != 0) return false;
    return GET_INDOS(r) <= in_dos_allowed;
}

platform::Regs Call(Resident& r, uint16_t ax) {
    platform::Regs regs;
    regs.ax = ax;
    return Int21(r, regs);
}

// The window runs with DVANTSR's PSP, DTA, error information and Ctrl-Break off; the
// interrupted program gets its own back afterwards.
void SwitchedWindow(Resident& r) {
    SavedContext& saved = r.code().saved;
    const uint16_t own_psp = r.code().header.PXP;

    saved.psp = Call(r, 0x5100).bx;  // AH=51h get the current PSP
    platform::Regs regs;
    regs.ax = 0x5000;  // AH=50h set the current PSP
    regs.bx = own_psp;
    Int21(r, regs);

    regs = Call(r, 0x2F00);  // AH=2Fh get the DTA
    saved.dta = platform::FarPtr{regs.es, regs.bx};
    regs = {};
    regs.ax = 0x1A00;  // AH=1Ah set the DTA
    regs.ds = own_psp;
    regs.dx = platform::psp::CommandTail;
    Int21(r, regs);

    regs = {};
    regs.ax = 0x5900;  // AH=59h extended error information, BX=0
    regs = Int21(r, regs);
    const uint16_t error[] = {regs.ax, regs.bx, regs.cx, regs.dx,
                              regs.si, regs.di, regs.ds, regs.es};
    for (std::size_t i = 0; i < std::size(error); ++i)
        saved.ext_error[i] = error[i];

    saved.break_state = Call(r, 0x3300).dl();  // AX=3300h get Ctrl-Break checking
    regs = {};
    regs.ax = 0x3301;  // AX=3301h set Ctrl-Break checking from DL: off
    Int21(r, regs);

    popup2(r);

    regs = {};
    regs.ax = 0x3301;
    regs.set_dl(saved.break_state);
    Int21(r, regs);
    regs = {};
    regs.ax = 0x5000;
    regs.bx = saved.psp;
    Int21(r, regs);
    const platform::FarPtr dta = saved.dta;
    regs = {};
    regs.ax = 0x1A00;
    regs.ds = dta.segment;
    regs.dx = dta.offset;
    Int21(r, regs);
    regs = {};
    regs.ax = 0x5D0A;  // AX=5D0Ah set the extended error information from DS:DX
    regs.ds = r.segments().code;
    regs.dx =
        static_cast<uint16_t>(offsetof(CodeSegment, saved) + offsetof(SavedContext, ext_error));
    Int21(r, regs);
}

}  // namespace

uint16_t GET_VER_NO(Resident& r) {
    const platform::Regs regs = Call(r, 0x3000);  // AH=30h version: AL major, AH minor
    const auto version = static_cast<uint16_t>(regs.al() << 8 | regs.ah());
    r.code().saved.dos_version = version;
    return version;
}

void INITADD(Resident& r) {
    const platform::Regs regs = Call(r, 0x3400);  // AH=34h address of the InDOS flag
    r.code().saved.indos = platform::FarPtr{regs.es, regs.bx};
}

uint8_t GET_INDOS(const Resident& r) {
    return r.memory().peek8(r.code().saved.indos);
}

bool CHECK_HARD(Resident& r) {
    return Safe(r, 0);
}

bool CHECK_HARD_2(Resident& r) {
    return Safe(r, kIdleInDos);
}

void INT28(Resident& r, platform::Regs& regs) {
    platform::Interrupts& ints = r.machine().interrupts();
    ints.cli();  // and so they stay until the context switch enables them
    ints.call(PRIORINT(r, vec::DosIdle), regs);
    CodeSegment& pg = r.code();
    pg.LAST_INT = kLastIntIdle;
    if (pg.POPFLAG == 0 || pg.INT28_BUSY != 0) return;
    pg.INT28_BUSY = 1;
    if (CHECK_HARD_2(r)) OpenRequestedPopup(r);
    pg.INT28_BUSY = 0;
}

void POPUP3(Resident& r) {
    CodeSegment& pg = r.code();
    r.machine().interrupts().sti();
    pg.header.INHOT = 1;
    TakeOver(r, pg.IVT2);
    if (pg.saved.dos_version >= kDos310) SwitchedWindow(r);
    GiveBack(r, pg.IVT2);
    pg.header.INHOT = 0;
}

void INT1B(Resident& r, platform::Regs&) {
    platform::Memory& mem = r.memory();
    const uint8_t flag = mem.peek8(platform::bda::kSegment, platform::bda::BreakFlag);
    mem.poke8(platform::bda::kSegment, platform::bda::BreakFlag,
              static_cast<uint8_t>((flag & kBreakFlagBit) | kBreakSeen));
}

void INT23(Resident&, platform::Regs&) {}

void INT24(Resident& r, platform::Regs& regs) {
    const auto major = static_cast<uint8_t>(r.code().saved.dos_version >> 8);
    regs.set_al(major >= kDos3 ? kAnswerFail : kAnswerIgnore);
}

void int28c(Resident& r) {
    platform::Regs regs;
    r.int86(vec::DosIdle, regs);
}

}  // namespace tsr
