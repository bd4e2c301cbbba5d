// Screen save and restore in the small pool kept beyond the resident area: rows read cell by
// cell through the video BIOS, each plane of each row stored in the shortest of a run-length,
// a difference and a raw form, and written back the same way.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "tsr/monitor/resident.h"

namespace tsr {

// The run-length marker: M M is one byte M, M n is n more copies of the byte before.
inline constexpr uint8_t VTFLAG = 0xF0;

// Which planes a saved region holds.
enum SaveMode : uint16_t {
    kSaveAttributes = 1,
    kSaveCharacters = 2,
    kSaveBoth = 3,
};

// How one plane of one row is stored.
enum RowForm : uint8_t {
    kRunLength = 0,
    kDifference = 1,
    kRaw = 2,
};

// The control words at the very start of the pool (at EAM); the eight work buffers follow.
struct SavePool {
    Le16 _xpoi;   // next free byte of the allocation pool
    Le16 _XPOIT;  // end of the allocation pool
    Le16 width;   // bytes of each work buffer: columns + 3
};

// A saved region as XGETMEM handed it out: this header, then its row entries.
struct RegionHeader {
    Le16 mode;
    Le16 rows_stored;
    Le16 columns;
    Le16 rows_requested;
};
struct RowEntry {
    Le16 data;       // DS offset of the stored bytes; 0 when storing failed
    uint8_t length;  // stored length + 1
    uint8_t form;    // RowForm
};
static_assert(sizeof(RegionHeader) == 8 && sizeof(RowEntry) == 4);

// Lays out the control words and the work buffers at EAM for the current column count;
// returns the first byte after them.
uint16_t ivec(Resident& r);
// Clears size bytes from start and makes them the allocation pool; returns start.
uint16_t dimensio(Resident& r, uint16_t start, uint16_t size);
// size cleared bytes from the pool, or 0 when they do not fit.
uint16_t XGETMEM(Resident& r, uint16_t size);
// Frees the region at handle and everything allocated after it.
void ReleaseFrom(Resident& r, uint16_t handle);

// Saves rows screen rows from the cursor into a new region whose pointer goes into handle (0
// when not even its header fits); returns the rows completely stored. The cursor ends at
// row 0, column 0.
uint16_t vid2mem1(Resident& r, uint16_t& handle, uint16_t rows, uint16_t mode);
// Writes the stored rows of a region back from the cursor; handle 0 restores nothing.
void unfold_a(Resident& r, uint16_t handle);
// Writes back the planes of mode for up to rows rows of the region.
void UNFOLD_M(Resident& r, uint16_t handle, uint16_t mode, uint16_t rows);

}  // namespace tsr
