// The signal tones on the PC speaker, with which DVANTSR answers what it cannot serve.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

// Sounds the speaker at frequency_hz (19 Hz or more, so the divisor fits 16 bits) for
// duration units of 260 busy-wait turns each.
void xsound(Resident& r, uint16_t frequency_hz, uint16_t duration);
// 1000 Hz, then the given frequency, 50 units each.
void BEEP(Resident& r, uint16_t frequency_hz);
// The signal tone: BEEP at 100 Hz.
void ABEEP(Resident& r);

}  // namespace tsr
