// The keyboard hook: Alt plus the hot key asks for the note window and never reaches the
// program in front; every other keystroke goes on to the BIOS unchanged.
#pragma once

#include "platform/interrupts.h"
#include "tsr/monitor/resident.h"

namespace tsr {

void INT9(Resident& r, platform::Regs& regs);

}  // namespace tsr
