// Call detection: the line switch on the game port turned into confirmed on-hook and off-hook
// changes, which start and stop the call timer and ask for the note window.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

// Reads the game port until four reads in a row agree; kOnHook or kOffHook.
uint16_t GET_READING(Resident& r);
// Counts a reading against the line state; true when the state has just flipped.
bool RECORD_READING(Resident& r, uint16_t reading);
// One sample step, once per tick: time calls, drop short ones, request the note window.
void CHECK_GCA(Resident& r);
// Loads the sampler's mask and on-hook pattern from the line parameters.
void trigger(Resident& r);

}  // namespace tsr
