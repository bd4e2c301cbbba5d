// Key reading through the keyboard BIOS, with the history of the last 64 keys.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

// Extended keys as MGETCH gives them: minus their scan code.
namespace key {
inline constexpr int16_t Enter = 13;
inline constexpr int16_t Esc = 27;
inline constexpr int16_t Backspace = 8;
inline constexpr int16_t LineFeed = 10;
inline constexpr int16_t F1 = -0x3B;
inline constexpr int16_t F4 = -0x3E;
inline constexpr int16_t F5 = -0x3F;
inline constexpr int16_t F6 = -0x40;
inline constexpr int16_t F7 = -0x41;
inline constexpr int16_t F8 = -0x42;
inline constexpr int16_t F9 = -0x43;
inline constexpr int16_t F10 = -0x44;
inline constexpr int16_t AltX = -0x2D;
inline constexpr int16_t Home = -0x47;
inline constexpr int16_t Up = -0x48;
inline constexpr int16_t PgUp = -0x49;
inline constexpr int16_t Left = -0x4B;
inline constexpr int16_t Right = -0x4D;
inline constexpr int16_t End = -0x4F;
inline constexpr int16_t Down = -0x50;
inline constexpr int16_t PgDn = -0x51;
}  // namespace key

// Waits for a key (INT 16h AH=00h): its character code 1-255, or minus its scan code when the
// character code is 0. Every key goes into the history ring TBB.
int16_t MGETCH(Resident& r);
// 1 when a key is waiting (INT 16h AH=01h, asked with interrupts disabled), else 0.
int a_finger(Resident& r);
// Waits for a key while letting DOS background work run (INT 28h), then reads it.
int16_t getfore(Resident& r);

}  // namespace tsr
