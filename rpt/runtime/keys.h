// The keyboard as DVANRPT reads it: a poll through the BIOS that returns a key code (a
// character 1-255, or 256 + the scan code of an extended key), and the idle call that gives
// the rest of the time slice away while nothing is typed.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace rpt {

// Key codes of the keys the program acts on.
namespace key {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Esc = 27;
inline constexpr int CtrlB = 2;
inline constexpr int CtrlK = 11;
inline constexpr int CtrlP = 16;
inline constexpr int CtrlS = 19;
inline constexpr int CtrlT = 20;
inline constexpr int CtrlU = 21;
inline constexpr int Extended = 256;  // + scan code
inline constexpr int ShiftTab = 271;
inline constexpr int AltH = 291;
inline constexpr int F10 = 324;
inline constexpr int Home = 327;
inline constexpr int Up = 328;
inline constexpr int PgUp = 329;
inline constexpr int Left = 331;
inline constexpr int Right = 333;
inline constexpr int End = 335;
inline constexpr int Down = 336;
inline constexpr int PgDn = 337;
inline constexpr int Ins = 338;
inline constexpr int Del = 339;
}  // namespace key

class Keys {
  public:
    explicit Keys(platform::Machine& machine) : machine_(machine) {}

    // Takes a key when one is waiting (INT 16h AH=01h, then AH=00h); 0 when none is.
    int PollKey();
    // Nothing to do until something happens: INT 2Fh AX=1680h releases the time slice.
    void ReleaseTimeSlice();

  private:
    platform::Machine& machine_;
};

}  // namespace rpt
