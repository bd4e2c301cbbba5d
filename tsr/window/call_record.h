// The call record: tick counts as hh:mm:ss, the note-file path, the record's date, and the save
// step that appends one record to the note file.
#pragma once

#include <cstdint>

#include "tsr/monitor/resident.h"

namespace tsr {

// Formats a time record (data-segment offset) as hours, minutes and seconds with a format of
// three "%02d" items into buffer, at most 20 characters. Whole-number tick constants can give
// 60 seconds or 24 hours: they carry over, and an hour past 23 comes back by a day and sets
// the past-midnight flags of all three records of the note-window timer.
void time2a(Resident& r, uint16_t record, uint16_t format, uint16_t buffer);
// drive:directory name into path (at most 69 characters); the directory parameter is cut at its
// first blank for good.
void fixfile(Resident& r, uint16_t path, uint16_t name);
// MM-DD-YY from the date read when the note window opened (t12, t31, y1980).
void FormatRecordDate(Resident& r);
// Appends the call record: date, start, stop and elapsed times, and the note text ended by
// CR LF, in three writes; "error opening file" on the standard error handle when the note file
// cannot be opened.
void SaveCallRecord(Resident& r);

}  // namespace tsr
