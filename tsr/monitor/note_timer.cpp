// The note-window timer at a pop-up: hand-over from the call timer, toggle, release, the
// status line in the top-left corner of the screen and the date of the call record.
#include "tsr/monitor/note_timer.h"

#include "platform/bda.h"

namespace tsr {

namespace {

namespace bda = platform::bda;

constexpr uint8_t kDos = 0x21;
constexpr uint8_t kFree = 0xFF;
constexpr uint8_t kPhaseStarted = 1;
constexpr uint8_t kPhaseStoppedBit = 2;
constexpr uint16_t kMonoMode = 7;
constexpr uint8_t kStatusAttribute = 0x07;

uint8_t Digit(uint8_t value) {
    return static_cast<uint8_t>('0' + value);
}

}  // namespace

bool MOVE_PGROUP_TO_DGROUP(Resident& r) {
    CodeSegment& pg = r.code();
    NoteTimer& timer = r.data().timer;
    TimerFlags& flags = pg.pgcooo;
    if (flags.DGROUP_TIMER_AVAIL == 0) return false;

    timer.idit = pg.LAST_INT;
    timer.tlo = pg.pgtimr.start;
    timer.tlo2 = pg.pgtimr.stop;
    timer.tlo3 = pg.pgtimr.elapsed;

    flags.DGROUP_TIMER_AVAIL = 0;
    timer.atimerav = 0;
    flags.DGROUP_TIMER_RUNNING = flags.PGROUP_TIMER_RUNNING;
    timer.atimeron = flags.PGROUP_TIMER_RUNNING;
    flags.DGROUP_TIMER_DTAT = flags.PGROUP_TIMER_DTAT;
    timer.atimertt = flags.PGROUP_TIMER_DTAT;

    flags.PGROUP_TIMER_AVAIL = kFree;
    flags.PGROUP_TIMER_RUNNING = 0;
    flags.PGROUP_TIMER_DTAT = 0;
    return true;
}

void release_note_timer(Resident& r) {
    TimerFlags& flags = r.code().pgcooo;
    flags.DGROUP_TIMER_AVAIL = kFree;
    flags.DGROUP_TIMER_RUNNING = 0;
    flags.DGROUP_TIMER_DTAT = 0;
}

uint16_t togtim(Resident& r) {
    TimerFlags& flags = r.code().pgcooo;
    // A call handed over while it ran carries 0xFF; switching it off clears the flag whole, so
    // a later hang-up finds nothing running and leaves the paused stop time alone.
    flags.DGROUP_TIMER_RUNNING = flags.DGROUP_TIMER_RUNNING != 0 ? 0 : 1;
    const uint8_t phase = flags.DGROUP_TIMER_DTAT;
    const uint8_t next =
        phase == 0 ? kPhaseStarted : static_cast<uint8_t>(phase ^ kPhaseStoppedBit);
    flags.DGROUP_TIMER_DTAT = next;
    return next;
}

void hook2(Resident& r) {
    if (r.data().params.P.PFLAG == 0) return;
    const CodeSegment& pg = r.code();
    const TimerFlags& flags = pg.pgcooo;
    const uint8_t cells[] = {
        static_cast<uint8_t>(pg.line.LINE_STATE == kOnHook ? '1' : '0'),
        'p',
        Digit(flags.PGROUP_TIMER_RUNNING & 1),
        Digit(flags.PGROUP_TIMER_DTAT),
        'd',
        Digit(flags.DGROUP_TIMER_RUNNING & 1),
        Digit(flags.DGROUP_TIMER_DTAT),
    };
    const uint16_t segment =
        r.data().video.VTMODE == kMonoMode ? platform::seg::MonoText : platform::seg::ColourText;
    platform::Memory& mem = r.memory();
    uint16_t at = 0;  // row 0, column 0 of page 0, whichever page is shown
    for (uint8_t c : cells) {
        mem.poke8(segment, at++, c);
        mem.poke8(segment, at++, kStatusAttribute);
    }
}

void get_date(Resident& r) {
    platform::Regs regs;
    regs.ax = 0x2A00;  // AH=2Ah get date: CX year, DH month, DL day
    r.int86(kDos, regs);
    NoteState& note = r.data().note;
    note.t31 = regs.dl();
    note.t12 = regs.dh();
    note.y1980 = regs.cx;
}

}  // namespace tsr
