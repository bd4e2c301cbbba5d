// The note window: opened over whatever runs once DOS may be used, it shows the call's times,
// takes a note of up to three lines, lets the times be corrected and saves the call record.
#pragma once

#include "tsr/monitor/resident.h"

namespace tsr {

// Runs one note window, from opening to closing. Called by the context switch of a pop-up,
// with DVANTSR's own stack, PSP, DTA and handlers in force.
void popup2(Resident& r);

}  // namespace tsr
