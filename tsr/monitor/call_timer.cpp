// Call timer and note-window timer: one midnight correction at most, 32-bit tick arithmetic.
#include "tsr/monitor/call_timer.h"

#include "platform/bda.h"

namespace tsr {

namespace {

namespace bda = platform::bda;

constexpr uint8_t kRunning = 0xFF;
constexpr uint8_t kFree = 0xFF;
constexpr uint8_t kPhaseStarted = 1;
constexpr uint8_t kPhaseStopped = 2;

// Interrupts stay off for the object's life; the state before is put back after.
class InterruptsOff {
  public:
    explicit InterruptsOff(platform::Interrupts& ints) : ints_(ints), were_on_(ints.enabled()) {
        ints_.cli();
    }
    ~InterruptsOff() {
        if (were_on_) ints_.sti();
    }
    InterruptsOff(const InterruptsOff&) = delete;
    InterruptsOff& operator=(const InterruptsOff&) = delete;

  private:
    platform::Interrupts& ints_;
    bool were_on_;
};

// Stop = now as read; a stop past midnight counts one day more when the elapsed time is taken.
void SetStop(Resident& r, const TimeRecord& start, TimeRecord& stop, TimeRecord& elapsed) {
    const ClockReading now = GETTIME(r);
    stop.count = now.count;
    stop.past_midnight |= now.midnight;
    const uint32_t end = stop.past_midnight ? now.count + platform::kTicksPerDay : now.count;
    elapsed.count = end - static_cast<uint32_t>(start.count);
    elapsed.past_midnight |= now.midnight;
}

}  // namespace

ClockReading GETTIME(Resident& r) {
    platform::Memory& mem = r.memory();
    InterruptsOff off(r.machine().interrupts());
    ClockReading reading{mem.peek32(bda::kSegment, bda::TickCount),
                         mem.peek8(bda::kSegment, bda::MidnightFlag)};
    mem.poke8(bda::kSegment, bda::MidnightFlag, 0);
    return reading;
}

void START_PGROUP_TIMER(Resident& r) {
    CodeSegment& pg = r.code();
    // A midnight flag taken by this read belongs to no call yet: it is dropped.
    pg.pgtimr.start.count = GETTIME(r).count;
    pg.pgtimr.start.past_midnight = 0;
    pg.pgcooo.PGROUP_TIMER_RUNNING = kRunning;
    pg.pgcooo.PGROUP_TIMER_AVAIL = 0;
    pg.pgcooo.PGROUP_TIMER_DTAT = kPhaseStarted;
}

void STOP_PGROUP_TIMER(Resident& r) {
    CallTimer& t = r.code().pgtimr;
    SetStop(r, t.start, t.stop, t.elapsed);
}

void RESET_PGROUP_TIMER(Resident& r) {
    CodeSegment& pg = r.code();
    NoteTimer& copies = r.data().timer;
    InterruptsOff off(r.machine().interrupts());
    pg.pgcooo.PGROUP_TIMER_RUNNING = 0;
    pg.pgcooo.PGROUP_TIMER_AVAIL = kFree;
    pg.pgcooo.PGROUP_TIMER_DTAT = 0;
    copies.PT_RUNIN = 0;
    copies.PT_AVAIL = kFree;
    copies.PT_DTAT = 0;
    pg.pgtimr = CallTimer{};
}

void gttae(Resident& r) {
    NoteTimer& t = r.data().timer;
    SetStop(r, t.tlo, t.tlo2, t.tlo3);
}

void HALT_DGR(Resident& r) {
    gttae(r);
    NoteTimer& copies = r.data().timer;
    TimerFlags& flags = r.code().pgcooo;
    copies.atimeron = 0;
    copies.atimertt = kPhaseStopped;
    flags.DGROUP_TIMER_RUNNING = 0;
    flags.DGROUP_TIMER_DTAT |= kPhaseStopped;
}

}  // namespace tsr
