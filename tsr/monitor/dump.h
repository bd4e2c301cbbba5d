// The diagnostic dump: the vector table, the BIOS data area and both resident segments as
// hexadecimal and text lines in the file dvndump, next to the note file.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

// Writes one line per 16 bytes of segment from first to end, both widened to whole lines
// (the line holding end is written too).
void fdumpf(Resident& r, uint16_t segment, uint16_t first, uint16_t end, int16_t handle);
// The note window's dump key: creates or replaces the whole file.
void WriteDump(Resident& r);

}  // namespace tsr
