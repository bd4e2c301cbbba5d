// Realistic call records for the demo and the benchmarks: weeks of working days with calls
// in and out, account codes and notes, in the note file's fixed columns.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace apps {

struct SampleOptions {
    platform::Date first_day{1998, 11, 2};
    int days = 35;              // calendar days from the first one
    int min_calls_per_day = 3;  // on a working day; weekends have few or none
    int max_calls_per_day = 12;
    uint32_t seed = 1992;
};

// Appends the call records (each ended by CR LF) of the sample to `out`; returns how many.
// The same options always give the same bytes.
uint64_t append_sample_notes(const SampleOptions& options, std::string& out);

// One call record line without its CR LF: date, start, stop, elapsed and note.
std::string call_record(platform::Date date, uint32_t start_seconds, uint32_t length_seconds,
                        const std::string& note);

}  // namespace apps
