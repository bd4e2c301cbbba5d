// The dump file: where the timers lie, and every byte of the state DVANTSR depends on.
#include "tsr/monitor/dump.h"

#include <cstddef>
#include <initializer_list>

#include "platform/bda.h"
#include "tsr/monitor/format.h"
#include "tsr/window/call_record.h"
#include "tsr/window/cursor.h"
#include "tsr/window/dos_file.h"

namespace tsr {

namespace {

constexpr uint16_t kVectorTableEnd = 0x400;
constexpr uint16_t kBiosDataEnd = 0x90;
// Line starts come from masking off the low bits, which needs a power-of-two span.
constexpr uint32_t kLineSpan = kDumpLineSpan;
constexpr uint16_t kAddressLineChars = 70;
constexpr uint16_t kParagraph = 16;

// One data-segment buffer serves as the path of the file and as each formatted line.
uint16_t Line(Resident& r) {
    return r.offset_of(r.data().dump.line);
}

void Put(Resident& r, int16_t handle, uint16_t text) {
    ffoutput(r, handle, text);
}

void PutLineEnd(Resident& r, int16_t handle) {
    Put(r, handle, r.text(Text::LineEnd));
}

// One line of field offsets, then CR LF.
void PutAddresses(Resident& r, int16_t handle, Text format,
                  std::initializer_list<uint16_t> offsets) {
    const uint16_t line = Line(r);
    mmprintf(r, line, static_cast<uint16_t>(line + kAddressLineChars), r.text(format), offsets);
    Put(r, handle, line);
    PutLineEnd(r, handle);
}

// An error is written to standard error after ATLOC1_0, and the dump stops there.
void Complain(Resident& r, Text message) {
    ATLOC1_0(r);
    ffoutput(r, kStandardError, r.text(message));
}

}  // namespace

void fdumpf(Resident& r, uint16_t segment, uint16_t first, uint16_t end, int16_t handle) {
    DumpState& dump = r.data().dump;
    const uint16_t line = Line(r);
    const uint16_t bytes = r.offset_of(dump.bytes);
    // Both ends are widened to whole lines: with a span of 16, first 0x13 and end 0x25 give lines
    // at 0x10 and 0x20. The 32-bit limit lets an end near 0xFFFF stop at 0x10000 instead of
    // wrapping.
    const uint32_t limit = (end & ~(kLineSpan - 1)) + kLineSpan;
    for (uint32_t at = first & ~(kLineSpan - 1); at < limit; at += kLineSpan) {
        // The bytes are copied into the data segment first, because the formatter reads its
        // arguments by data-segment offset.
        for (uint32_t i = 0; i < kLineSpan; ++i)
            dump.bytes[i] = r.memory().peek8(segment, static_cast<uint16_t>(at + i));
        mmprintf(r, line, static_cast<uint16_t>(line + kDumpLineBytes - 1), r.text(Text::DumpLine),
                 {segment, static_cast<uint16_t>(at), bytes, bytes});
        Put(r, handle, line);
        PutLineEnd(r, handle);
    }
}

void WriteDump(Resident& r) {
    const uint16_t path = Line(r);
    fixfile(r, path, r.text(Text::DumpName));
    // A zero result from ifnot counts as a failure to create the file.
    if (ifnot(r, path) == 0) {
        Complain(r, Text::DumpCreateError);
        return;
    }
    // Any handle of zero or below is taken as a failed open.
    const int16_t handle = ffopen(r, path, 'w');
    if (handle <= 0) {
        Complain(r, Text::DumpOpenError);
        return;
    }

    fdumpf(r, platform::seg::Ivt, 0, kVectorTableEnd, handle);
    PutLineEnd(r, handle);
    fdumpf(r, platform::bda::kSegment, 0, kBiosDataEnd, handle);
    PutLineEnd(r, handle);

    Put(r, handle, r.text(Text::DumpCodeTitle));
    PutLineEnd(r, handle);
    PutAddresses(r, handle, Text::DumpCodeFields,
                 {static_cast<uint16_t>(offsetof(CodeSegment, pgtimr)),
                  static_cast<uint16_t>(offsetof(CodeSegment, pgcooo))});
    PutLineEnd(r, handle);
    const Segments& at = r.segments();
    // The code segment runs up to the data segment, so the length is the paragraph difference
    // times 16: 0x20 paragraphs give 0x200 bytes.
    fdumpf(r, at.code, 0, static_cast<uint16_t>((at.data - at.code) * kParagraph), handle);
    PutLineEnd(r, handle);

    const NoteTimer& timer = r.data().timer;
    Put(r, handle, r.text(Text::DumpDataTitle));
    PutLineEnd(r, handle);
    PutAddresses(r, handle, Text::DumpTimerRecords,
                 {r.offset_of(&timer.tlo), r.offset_of(&timer.tlo2), r.offset_of(&timer.tlo3)});
    PutAddresses(r, handle, Text::DumpTimerUnits,
                 {r.offset_of(&timer.dcps), r.offset_of(&timer.dcpm), r.offset_of(&timer.dcph)});
    PutAddresses(r, handle, Text::DumpTimerFlags,
                 {r.offset_of(&timer.tlo.past_midnight), r.offset_of(&timer.tlo2.past_midnight),
                  r.offset_of(&timer.tlo3.past_midnight)});
    // The data segment is written from offset 0 up to the offset held in EAM.
    fdumpf(r, r.ds(), 0, r.data().EAM, handle);
    ffclose(r, handle);
}

}  // namespace tsr
