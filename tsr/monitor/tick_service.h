// The timer-interrupt handler: one line sample per tick, and one attempt per tick to open the
// note window while it is wanted; the pass-through of the user timer interrupt.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"
#include "tsr/monitor/resident.h"

namespace tsr {

// LAST_INT: which handler ran last.
inline constexpr uint8_t kLastIntTimer = 8;
inline constexpr uint8_t kLastIntIdle = 28;

// The BIOS video mode byte names a text mode: 7, up to 3 (taken as a signed byte, so 80h-FFh
// count as text) or 36h-39h.
bool CHECK_TEXT_MODE(const Resident& r);

// INT 8: the previous handler first, then the sampling half and the pop-up half, each behind
// its own busy guard.
void INT8(Resident& r, platform::Regs& regs);
// INT 1Ch: straight on to the previous handler.
void INT1C(Resident& r, platform::Regs& regs);

// What the timer and idle handlers do once the moment is safe for a requested pop-up: abandon
// it when no text mode is shown, else take the call over into the note-window timer (unless a
// window still owns it, then nothing happens), run the window and free the timer again.
void OpenRequestedPopup(Resident& r);

}  // namespace tsr
