// The video state of DVANTSR: what the video BIOS reports about the display, and the block
// cursor it draws itself in graphics modes.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

// The mode gets the software cursor and no hardware cursor shape: 4-6, 0Dh-13h, 58h, 59h.
bool graphmod(const Resident& r);
// The mode's cells must be read and recoloured as pixels: all but 0-3, 7 and 36h-57h.
bool CIG(const Resident& r);

// Fills the video state from INT 10h AH=0Fh, AH=12h BL=10h and AX=1130h.
void ICAP(Resident& r);
// Refreshes the video state, sets the text cursor to scan lines 5-7 or draws the block
// cursor; returns the cursor shape that was in force.
uint16_t VIDINIT(Resident& r);

// Draws or removes the block cursor at the cursor (it is XORed in); nothing in text modes.
void tncur(Resident& r);
// tncur for callers that need every register kept.
void ATNCUR(Resident& r);
// Sets the hardware cursor's shape.
void nocur(Resident& r, uint16_t shape);

}  // namespace tsr
