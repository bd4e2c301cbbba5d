// Vector tables: both end with an entry whose interrupt number is 0.
#include "tsr/monitor/vectors.h"

namespace tsr {

namespace {

// Installs a handler through DOS, which takes the new vector as a far pointer in DS:DX.
void SetVector(Resident& r, uint8_t vector, platform::FarPtr handler) {
    platform::Regs regs;
    regs.ax = static_cast<uint16_t>(0x2500 | vector);  // AH=25h set an interrupt vector
    regs.ds = handler.segment;
    regs.dx = handler.offset;
    Int21(r, regs);
}

// DOS hands the current vector back in ES:BX, which becomes the segment and offset of the result.
platform::FarPtr GetVector(Resident& r, uint8_t vector) {
    platform::Regs regs;
    regs.ax = static_cast<uint16_t>(0x3500 | vector);  // AH=35h get an interrupt vector
    regs = Int21(r, regs);
    return {regs.es, regs.bx};
}

// Stops at the closing entry whose number is 0, so vector 0 can never be found; nullptr means the
// vector is not in this table.
const VectorEntry* Find(const VectorEntry* table, uint8_t vector) {
    for (; table->number != 0; ++table)
        if (table->number == vector) return table;
    return nullptr;
}

}  // namespace

platform::Regs Int21(Resident& r, platform::Regs regs) {
    r.machine().int86(vec::Dos, regs);
    return regs;
}

// IVT is searched before IVT2, so a vector listed in both gives the previous handler from the IVT
// entry.
platform::FarPtr PRIORINT(const Resident& r, uint8_t vector) {
    const CodeSegment& pg = r.code();
    const VectorEntry* entry = Find(pg.IVT, vector);
    if (entry == nullptr) entry = Find(pg.IVT2, vector);
    return entry != nullptr ? platform::FarPtr(entry->previous) : platform::FarPtr{};
}

// Each vector is read before it is replaced, so previous holds the handler that was there just
// before this entry's handler went in.
void TakeOver(Resident& r, VectorEntry* table) {
    for (VectorEntry* entry = table; entry->number != 0; ++entry) {
        const auto vector = static_cast<uint8_t>(entry->number);
        entry->previous = GetVector(r, vector);
        SetVector(r, vector, entry->handler);
    }
}

// Entries keep their previous field after the restore, so PRIORINT still finds those handlers
// afterwards.
void GiveBack(Resident& r, const VectorEntry* table) {
    for (const VectorEntry* entry = table; entry->number != 0; ++entry)
        SetVector(r, static_cast<uint8_t>(entry->number), entry->previous);
}

}  // namespace tsr
