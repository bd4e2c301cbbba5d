// The vector tables of a copy and the DOS calls that move vectors: the handler that was in
// place before a copy took a vector over, taking the vectors of a table and giving them back.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"
#include "tsr/monitor/resident.h"

namespace tsr {

// The interrupts DVANTSR hooks, calls or answers.
namespace vec {
inline constexpr uint8_t PrintScreen = 0x05;
inline constexpr uint8_t Timer = 0x08;
inline constexpr uint8_t Keyboard = 0x09;
inline constexpr uint8_t Video = 0x10;
inline constexpr uint8_t MemorySize = 0x12;
inline constexpr uint8_t Disk = 0x13;
inline constexpr uint8_t CtrlBreak = 0x1B;
inline constexpr uint8_t UserTick = 0x1C;
inline constexpr uint8_t Dos = 0x21;
inline constexpr uint8_t CtrlC = 0x23;
inline constexpr uint8_t CriticalError = 0x24;
inline constexpr uint8_t DosIdle = 0x28;
}  // namespace vec

// INT 21h with the registers given; the registers it returns.
platform::Regs Int21(Resident& r, platform::Regs regs);

// The handler that was in place before this copy took the vector over (PRIORINT5 ...
// PRIORINT24); a null pointer for a vector of neither table.
platform::FarPtr PRIORINT(const Resident& r, uint8_t vector);

// For each entry up to the zero number: the current vector into its previous-handler field
// (AH=35h), then the entry's handler in its place (AH=25h).
void TakeOver(Resident& r, VectorEntry* table);
// Each vector of the table back to its previous handler (AH=25h).
void GiveBack(Resident& r, const VectorEntry* table);

}  // namespace tsr
