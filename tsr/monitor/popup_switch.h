// The safe moment for a pop-up and the switch into DVANTSR's own DOS context around the note
// window: the safety tests, the DOS idle hook, and the break and critical-error handlers in
// force while the window is open.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"
#include "tsr/monitor/resident.h"

namespace tsr {

// DOS 3.10, the first version with the services the context switch uses.
inline constexpr uint16_t kDos310 = 0x030A;

// Reads the DOS version (INT 21h AH=30h) into the saved context as major * 256 + minor.
uint16_t GET_VER_NO(Resident& r);
// Records the address of the DOS InDOS flag (INT 21h AH=34h), once at installation.
void INITADD(Resident& r);
uint8_t GET_INDOS(const Resident& r);

// Safe: no hardware interrupt in service, no print-screen, video or disk BIOS call running,
// and DOS not busy. The idle hook's test lets InDOS be 1, as it is while DOS waits for keys.
bool CHECK_HARD(Resident& r);
bool CHECK_HARD_2(Resident& r);

// INT 28h: the previous handler, then the same attempt as the timer's pop-up half.
void INT28(Resident& r, platform::Regs& regs);

// Runs the note window with DVANTSR's own PSP, DTA, break and critical-error handlers, and
// puts the interrupted program's back when it closes.
void POPUP3(Resident& r);

// While the window is open: Ctrl-Break and Ctrl-C do nothing, a critical error fails the call.
void INT1B(Resident& r, platform::Regs& regs);
void INT23(Resident& r, platform::Regs& regs);
void INT24(Resident& r, platform::Regs& regs);

// One DOS idle call, so that other resident programs keep working while a note is typed.
void int28c(Resident& r);

}  // namespace tsr
