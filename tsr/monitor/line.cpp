// The line sampler: a settled game-port reading each tick, confirmed changes, the call timer.
#include "tsr/monitor/line.h"

#include "platform/bda.h"
#include "tsr/monitor/call_timer.h"
#include "tsr/monitor/tones.h"

namespace tsr {

namespace {

constexpr uint8_t kButtonBits = 0xF0;
// Three reads in a row that agree with the one before them: four equal reads.
constexpr int kAgreementsNeeded = 3;
// A switch that never stops bouncing would hold the tick interrupt forever; after this many
// reads the last one is taken as it is.
constexpr int kMaxReads = 1000;
// The pause between the two signals of a hang-up with nothing to stop.
constexpr uint64_t kDoubleSignalTurns = 900;
constexpr uint8_t kPhaseStopped = 2;

// Writing fires the game port's one-shots; the buttons show in bits 4-7.
uint8_t ReadButtons(platform::Ports& ports) {
    ports.out(platform::port::GamePort, 0);
    return ports.in(platform::port::GamePort)&kButtonBits;
}

void LineWentOffHook(Resident& r) {
    if (r.code().pgcooo.PGROUP_TIMER_AVAIL == 0) {
        ABEEP(r);  // an earlier call still waits for its note: this one is not timed
        return;
    }
    START_PGROUP_TIMER(r);
}

void LineWentOnHook(Resident& r) {
    CodeSegment& pg = r.code();
    NoteTimer& copies = r.data().timer;
    TimerFlags& flags = pg.pgcooo;
    if (flags.PGROUP_TIMER_RUNNING != 0) {
        flags.PGROUP_TIMER_RUNNING = 0;
        flags.PGROUP_TIMER_DTAT |= kPhaseStopped;
        copies.PT_RUNIN = 0;
        copies.PT_DTAT |= kPhaseStopped;
        STOP_PGROUP_TIMER(r);
        const uint32_t elapsed = pg.pgtimr.elapsed.count;
        const uint16_t minimum = r.data().params.P.PTIME;
        if ((elapsed >> 16) != 0 || static_cast<uint16_t>(elapsed) > minimum) {
            pg.POPFLAG = 1;  // held until the pop-up takes it
        } else {
            RESET_PGROUP_TIMER(r);  // too short: dropped without a sound
        }
    } else if (flags.DGROUP_TIMER_RUNNING != 0) {
        // The call was handed to the note window while it ran: the hang-up stops that timer.
        flags.DGROUP_TIMER_RUNNING = 0;
        flags.DGROUP_TIMER_DTAT |= kPhaseStopped;
        copies.atimeron = 0;
        copies.atimertt |= kPhaseStopped;
        HALT_DGR(r);
    } else {
        ABEEP(r);
        r.machine().busy_wait(kDoubleSignalTurns);
        ABEEP(r);
    }
}

}  // namespace

uint16_t GET_READING(Resident& r) {
    platform::Ports& ports = r.machine().ports();
    uint8_t settled = ReadButtons(ports);
    int needed = kAgreementsNeeded;
    for (int reads = 1; needed > 0 && reads < kMaxReads; ++reads) {
        const uint8_t value = ReadButtons(ports);
        if (value == settled) {
            --needed;
        } else {
            settled = value;
            needed = kAgreementsNeeded;
        }
    }
    const LineState& line = r.code().line;
    return (settled & line.LINE_MASK) == line.ONHOOK_VALUE ? kOnHook : kOffHook;
}

bool RECORD_READING(Resident& r, uint16_t reading) {
    LineState& line = r.code().line;
    const bool on_hook = line.LINE_STATE == kOnHook;
    if (reading == line.LINE_STATE) {
        (on_hook ? line.TO_OFFHOOK_COUNT : line.TO_ONHOOK_COUNT) = 0;
        return false;
    }
    Le16& run = on_hook ? line.TO_OFFHOOK_COUNT : line.TO_ONHOOK_COUNT;
    run = static_cast<uint16_t>(run + 1);
    if (static_cast<int16_t>(line.CONFIRM_LIMIT) >= static_cast<int16_t>(run)) return false;
    line.LINE_STATE = on_hook ? kOffHook : kOnHook;
    run = 0;
    return true;
}

void CHECK_GCA(Resident& r) {
    if (RECORD_READING(r, GET_READING(r))) {
        if (r.code().line.LINE_STATE == kOffHook)
            LineWentOffHook(r);
        else
            LineWentOnHook(r);
    }
    if (Resident::SampleHook hook = r.after_sample()) hook(r);
}

void trigger(Resident& r) {
    const Parameters& params = r.data().params;
    LineState& line = r.code().line;
    line.LINE_MASK = params.digiline;
    line.ONHOOK_VALUE = params.gcaonh;
}

}  // namespace tsr
