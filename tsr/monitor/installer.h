// DVANTSR's start: the command line, the search for a copy already resident, the report and
// removal of that copy, and the installation that leaves this copy resident.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

// As many tokens as a command tail of 127 bytes can hold, and the pseudo-token "c" before them.
inline constexpr std::size_t kMaxArguments = 65;

// The tokens as data-segment offsets of NUL-ended texts; argv[0] is "c".
struct Arguments {
    uint16_t argc = 0;
    std::array<uint16_t, kMaxArguments> argv{};
};

// The start: the argument list from the command tail of this copy's PSP, then MAIN. Returns
// when the program is to end normally; staying resident ends it through DOS instead.
void IFAC(Resident& r);
// Version check, then removal or report of a resident copy, or the installation.
void MAIN(Resident& r, const Arguments& args);
// Looks below this copy for a resident one by its signature. Found: its segments go into XFR
// and its identity (signature, hot key, label) over this copy's own, and the result is true.
bool FINDME(Resident& r);

}  // namespace tsr
