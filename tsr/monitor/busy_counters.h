// Pass-through handlers around the BIOS services a pop-up must never break into: print screen
// (INT 5), video (INT 10h) and disk (INT 13h), each counting the calls in progress for the
// safety test of the pop-up.
#pragma once

#include "platform/interrupts.h"
#include "tsr/monitor/resident.h"

namespace tsr {

// Return with the caller's processor flags.
void INT5(Resident& r, platform::Regs& regs);
void INT10(Resident& r, platform::Regs& regs);
// Hands the disk BIOS's result flags (carry set = error) back to the caller.
void INT13(Resident& r, platform::Regs& regs);

}  // namespace tsr
