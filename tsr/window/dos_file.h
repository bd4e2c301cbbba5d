// The note file's DOS calls: create-if-missing, open, write and close on DOS handles, paths and
// texts passed as data-segment offsets in DS:DX.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

inline constexpr int16_t kStandardError = 2;

// 1 when the file exists or has just been created empty, 0 when it can be neither.
int ifnot(Resident& r, uint16_t path);
// mode 'r' read, 'w' create or truncate, 'a' append to an existing file. A DOS handle, or
// 0xFF00 | the DOS error code (negative); 0xFFFF for any other mode.
int16_t ffopen(Resident& r, uint16_t path, uint8_t mode);
// Writes the NUL-ended text without its NUL: the bytes written, -1 for an empty text (DOS is
// not called), or 0x8000 | the DOS error code.
int16_t ffoutput(Resident& r, int16_t handle, uint16_t text);
// 0, or the DOS error code.
int16_t ffclose(Resident& r, int16_t handle);

}  // namespace tsr
