// Times, path, date and the appended line of the note file.
#include "tsr/window/call_record.h"

#include "tsr/monitor/format.h"
#include "tsr/window/cursor.h"
#include "tsr/window/dos_file.h"

namespace tsr {

namespace {

// Limit handed to mmprintf for each time text, so each of the three appended times is capped at 20
// characters.
constexpr uint16_t kTimeTextChars = 20;
constexpr uint16_t kPathChars = 69;
constexpr int32_t kMinutesPerHour = 60;
constexpr int32_t kSecondsPerMinute = 60;
constexpr int32_t kHoursPerDay = 24;
constexpr int kYearBase = 1900;
constexpr int kCentury = 100;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;

// Offset of a text's closing NUL, so the next time2a call writes right after the time before it.
uint16_t EndOf(const Resident& r, uint16_t text) {
    while (r.peek(text) != 0)
        ++text;
    return text;
}

}  // namespace

void time2a(Resident& r, uint16_t record, uint16_t format, uint16_t buffer) {
    NoteTimer& timer = r.data().timer;
    // The record's first four bytes are read as a signed tick count.
    int32_t t = static_cast<int32_t>(r.memory().peek32(r.ds(), record));
    const auto per_hour = static_cast<int32_t>(static_cast<uint32_t>(timer.dcph));
    const auto per_minute = static_cast<int32_t>(static_cast<uint32_t>(timer.dcpm));
    const auto per_second = static_cast<int32_t>(static_cast<uint32_t>(timer.dcps));
    int32_t h = t / per_hour;
    t -= h * per_hour;
    int32_t m = t / per_minute;
    t -= m * per_minute;
    // per_minute need not be an exact multiple of per_second: with per_second 18 and per_minute
    // 1092, t 1091 gives s 60, which becomes s 0 and one more minute.
    int32_t s = t / per_second;
    if (s >= kSecondsPerMinute) {
        s -= kSecondsPerMinute;
        ++m;
    }
    if (m >= kMinutesPerHour) {
        m -= kMinutesPerHour;
        ++h;
    }
    // The flags are set in all three records, not only in the one being formatted.
    if (h > kHoursPerDay - 1) {
        h -= kHoursPerDay;
        timer.tlo.past_midnight = 1;
        timer.tlo2.past_midnight = 1;
        timer.tlo3.past_midnight = 1;
    }
    mmprintf(r, buffer, static_cast<uint16_t>(buffer + kTimeTextChars), format,
             {static_cast<uint16_t>(h), static_cast<uint16_t>(m), static_cast<uint16_t>(s)});
}

void fixfile(Resident& r, uint16_t path, uint16_t name) {
    const ParamRecord& p = r.data().params.P;
    // The scan stops at the NUL or at the first blank, which is overwritten with a NUL in the
    // parameter text itself.
    for (uint16_t at = p.PDIRECT; uint8_t c = r.peek(at); ++at) {
        if (c == ' ') {
            r.poke(at, 0);
            break;
        }
    }
    mmprintf(r, path, static_cast<uint16_t>(path + kPathChars), r.text(Text::FormatPath),
             {p.PDRIVE, p.PDIRECT, name});
}

void FormatRecordDate(Resident& r) {
    NoteState& note = r.data().note;
    int year = note.y1980 - kYearBase;
    // 2003 gives 103, then 3, printed by "%02d" as 03.
    if (year >= kCentury) year -= kCentury;
    const uint16_t text = r.offset_of(note.date_text);
    mmprintf(r, text, static_cast<uint16_t>(text + sizeof note.date_text - 1),
             r.text(Text::FormatDate), {note.t12, note.t31, static_cast<uint16_t>(year)});
}

void SaveCallRecord(Resident& r) {
    ResidentData& dg = r.data();
    NoteState& note = dg.note;

    const uint16_t times = r.offset_of(note.time_text);
    // All three times go into time_text one after another; only the elapsed time uses
    // FormatElapsed.
    time2a(r, r.offset_of(&dg.timer.tlo), r.text(Text::FormatTime), times);
    time2a(r, r.offset_of(&dg.timer.tlo2), r.text(Text::FormatTime), EndOf(r, times));
    time2a(r, r.offset_of(&dg.timer.tlo3), r.text(Text::FormatElapsed), EndOf(r, times));

    // From the first byte of the never-edited fourth row down: blanks and NULs at the end of
    // the note go, blanks inside it stay.
    int kept = static_cast<int>(kNoteTextBytes);
    // An all-blank note leaves kept at -1, so the note text becomes just CR LF.
    for (; kept >= 0; --kept) {
        if (note.x[kept] != ' ' && note.x[kept] != 0) break;
        note.x[kept] = 0;
    }
    note.x[kept + 1] = kCr;
    note.x[kept + 2] = kLf;
    note.x[kept + 3] = 0;

    // Only a positive handle counts as opened; zero or negative falls through to the error
    // message.
    const int16_t handle = ffopen(r, r.offset_of(note.fname), 'a');
    if (handle > 0) {
        ffoutput(r, handle, r.offset_of(note.date_text));
        ffoutput(r, handle, times);
        ffoutput(r, handle, r.offset_of(note.x));
        ffclose(r, handle);
        return;
    }
    // The complaint is shown at row 0, column 10, and the record is not written.
    ATLOC1(r, Position(0, 10));
    ffoutput(r, kStandardError, r.text(Text::ErrorOpeningFile));
}

}  // namespace tsr
