// The clock read and the stopwatch operations on the call timer and the note-window timer.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

struct ClockReading {
    uint32_t count;    // BIOS ticks since midnight
    uint8_t midnight;  // the BIOS midnight flag, cleared by this read
};

// Reads the tick count and the midnight flag together, with interrupts disabled, and clears
// the flag as the BIOS time-of-day service does when it reports it.
ClockReading GETTIME(Resident& r);

// The call timer.
void START_PGROUP_TIMER(Resident& r);
void STOP_PGROUP_TIMER(Resident& r);
void RESET_PGROUP_TIMER(Resident& r);

// The note-window timer: stop and elapsed from the clock now; and the stop at a hang-up.
void gttae(Resident& r);
void HALT_DGR(Resident& r);

}  // namespace tsr
