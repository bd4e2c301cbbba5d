// The note-window timer's operations at a pop-up: the hand-over from the call timer, the
// toggle of the note window, the release, the status line and the date of the record.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

// Moves the call timer's three records into the note-window timer; false (and nothing
// changed) while that timer belongs to an open pop-up.
bool MOVE_PGROUP_TO_DGROUP(Resident& r);
// Frees the note-window timer after a pop-up; its records stay as they are.
void release_note_timer(Resident& r);
// Switches the note-window timer on or off; returns the new phase digit.
uint16_t togtim(Resident& r);
// Redraws the seven-cell status line when the display flag is set.
void hook2(Resident& r);
// Reads the DOS date into t31, t12 and y1980.
void get_date(Resident& r);

}  // namespace tsr
