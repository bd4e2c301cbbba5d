// The six resident parameters, as texts and as numbers, and the conversions between the two.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

// Data-segment offsets of the parameter tables of this copy.
struct ParamTables {
    uint16_t record;  // P
    uint16_t values;  // VALUEX
    uint16_t labels;  // ANOX
};
ParamTables ResidentTables(const Resident& r);

// The type of a parameter: the character after the first "%" of its label (0 without one).
uint8_t FormatCode(const Resident& r, uint16_t label);

// Texts into the record, entry by entry until the zero label, then appadj.
void FIXPARM(Resident& r, uint16_t record, uint16_t values, uint16_t labels);
// The record into the texts, each in its canonical form and at most 12 characters.
void fixvalu(Resident& r, uint16_t record, uint16_t values, uint16_t labels);
// Follows every FIXPARM: line mask and pattern, the minimum from seconds to ticks the first
// time only, and the texts rewritten from the record.
void appadj(Resident& r);

}  // namespace tsr
