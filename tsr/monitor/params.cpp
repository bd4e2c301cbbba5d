// Parameter texts and values: the label's format code decides how each is read and written.
#include "tsr/monitor/params.h"

#include "tsr/monitor/convert.h"
#include "tsr/monitor/format.h"
#include "tsr/monitor/line.h"

namespace tsr {

namespace {

// Only the high nibble of PDIG's low byte is watched; for example, PDIG 0x11 gives mask 0x10.
constexpr uint8_t kWatchedBits = 0xF0;
// The low nibble becomes the on-hook pattern in the high nibble, so PDIG 0x11 gives pattern 0x10.
constexpr uint8_t kPatternBits = 0x0F;
// Twelve characters, one byte of the text being kept for its NUL.
constexpr uint16_t kValueChars = kValueTextBytes - 1;

// Each table holds 16-bit entries, so entry i sits at table + 2 * i.
uint16_t Slot(uint16_t table, std::size_t i) {
    return static_cast<uint16_t>(table + 2 * i);
}

}  // namespace

// Each offset is checked by offset_of, which throws if the field lies outside the data segment.
ParamTables ResidentTables(const Resident& r) {
    const Parameters& p = r.data().params;
    return {r.offset_of(&p.P), r.offset_of(p.VALUEX), r.offset_of(p.ANOX)};
}

// Scans up to the label's NUL; for a label such as "x%d" it returns 'd'. A label ending in '%'
// yields its NUL, which is 0.
uint8_t FormatCode(const Resident& r, uint16_t label) {
    for (uint16_t at = label;; ++at) {
        const uint8_t c = r.peek(at);
        if (c == 0) return 0;
        if (c == '%') return r.peek(static_cast<uint16_t>(at + 1));
    }
}

// Stops at the first label slot that holds 0, not at __O. A string parameter stores the text's own
// offset rather than a number.
void FIXPARM(Resident& r, uint16_t record, uint16_t values, uint16_t labels) {
    for (std::size_t i = 0;; ++i) {
        const uint16_t label = r.peek16(Slot(labels, i));
        if (label == 0) break;
        const uint16_t text = r.peek16(Slot(values, i));
        uint16_t value;
        switch (FormatCode(r, label)) {
            case 'x':
                value = CONVH_I(r, text).value;
                break;
            case 'd':
                value = CONVD_I(r, text).value;
                break;
            case 's':
                value = text;
                break;
            default:  // a character: the text's first, 0 for an empty text
                value = r.peek(text);
                break;
        }
        r.poke16(Slot(record, i), value);
    }
    appadj(r);
}

// Each text is rebuilt from the record's 16-bit value with at most kValueChars characters. A
// character parameter becomes one character and a NUL.
void fixvalu(Resident& r, uint16_t record, uint16_t values, uint16_t labels) {
    const uint16_t count = r.data().params.__O;
    for (std::size_t i = 0; i < count; ++i) {
        const uint16_t text = r.peek16(Slot(values, i));
        const auto limit = static_cast<uint16_t>(text + kValueChars);
        const uint16_t value = r.peek16(Slot(record, i));
        switch (FormatCode(r, r.peek16(Slot(labels, i)))) {
            case 'x':
                mmprintf(r, text, limit, r.text(Text::FormatHex4), {value});
                break;
            case 'd':
                mmprintf(r, text, limit, r.text(Text::FormatDecimal), {value});
                break;
            case 's':
                mmprintf(r, text, limit, r.text(Text::FormatString), {value});
                break;
            default:
                r.poke(text, static_cast<uint8_t>(value));
                r.poke(static_cast<uint16_t>(text + 1), 0);
                break;
        }
    }
}

// Mask and pattern are loaded into the sampler through trigger. The texts are then rewritten, so
// the screen shows what the record now holds.
void appadj(Resident& r) {
    Parameters& p = r.data().params;
    const uint16_t line = p.P.PDIG;
    p.digiline = static_cast<uint8_t>(line & kWatchedBits);
    p.gcaonh = static_cast<uint8_t>((line & kPatternBits) << 4);
    trigger(r);
    if (p.adjusted == 0) {
        // Seconds into ticks, once per run: later edits on the parameter screen are in ticks.
        const uint16_t seconds = p.P.PTIME;
        // Eighteen ticks per second, so 10 seconds becomes 180. The adjusted flag stops a later
        // FIXPARM from multiplying a value already in ticks.
        p.P.PTIME = static_cast<uint16_t>(16 * seconds + 2 * seconds);
    }
    const ParamTables tables = ResidentTables(r);
    fixvalu(r, tables.record, tables.values, tables.labels);
    p.adjusted = 1;
}

}  // namespace tsr
