// The parameter screen and its field editor, drawn with the resident screen primitives.
#include "tsr/monitor/param_screen.h"

#include "tsr/monitor/params.h"
#include "tsr/window/cursor.h"
#include "tsr/window/keys.h"
#include "tsr/window/output.h"

namespace tsr {

namespace {

// Written into the low byte of _IOATTR for the whole parameter screen; param puts the caller's
// full attribute word back before it returns.
constexpr uint8_t kScreenAttribute = 0x07;
// The last two cells of a field stay free: a text is full at twelve characters.
constexpr int kFieldSpare = 2;

// Only the low byte of _IOATTR changes and the high byte is kept, so 0x120B with attribute 0x07
// becomes 0x1207.
void SetTextAttribute(Resident& r, uint8_t attribute) {
    Le16& current = r.data().video._IOATTR;
    current = static_cast<uint16_t>((current & 0xFF00) | attribute);
}

// Moves the cursor to the field's first cell and calls IOPACU once per cell. The cursor ends past
// the field, so callers position it again with ATLOC1 before writing.
void Paint(Resident& r, uint16_t at, int width, uint8_t attribute) {
    ATLOC1(r, at);
    for (int i = 0; i < width; ++i)
        IOPACU(r, attribute);
}

}  // namespace

// Each row is cleared to its end before its heading is written, and the third row is only cleared,
// so the parameter rows below it start on a blank line.
void PUTHEADR(Resident& r) {
    ATLOC1(r, Position(0, 0));
    CLR2END(r);
    INT10IOM(r, r.text(Text::ParamHeader1));
    ATLOC1(r, Position(1, 0));
    CLR2END(r);
    INT10IOM(r, r.text(Text::ParamHeader2));
    ATLOC1(r, Position(2, 0));
    CLR2END(r);
}

// get ends its key loop on a 0 from here, and also on a key code of 0.
int newfield(int16_t key) {
    switch (key) {
        case key::Enter:
        case key::Esc:
        case key::Up:
        case key::Down:
        case key::PgDn:
            return 0;
        default:
            return 1;
    }
}

// With count 6, going up from 0 gives 5, going down from 5 gives 0, and going down from 2 gives 3.
uint16_t incp(uint16_t index, bool up, uint16_t count) {
    if (up) return index == 0 ? static_cast<uint16_t>(count - 1) : static_cast<uint16_t>(index - 1);
    return index + 1 >= count ? 0 : static_cast<uint16_t>(index + 1);
}

// The old text is shown and the field is lit with PREADATT. Until the first printable key arrives,
// the text stays as it is, so Enter alone keeps the old value. Typed characters are stored from
// the start of the text, each followed by a NUL. Backspace and Left only take back characters
// typed in this visit.
int16_t get(Resident& r, uint8_t row, uint8_t first, uint8_t last, uint16_t text) {
    const Parameters& p = r.data().params;
    const int width = last - first + 1;
    const uint16_t field = Position(row, first);
    ATLOC1(r, field);
    INT10IOM(r, text);
    Paint(r, field, width, static_cast<uint8_t>(p.PREADATT));
    ATLOC1(r, field);

    int16_t key;
    int typed = 0;
    for (;;) {
        key = MGETCH(r);
        if (key == 0 || newfield(key) == 0) break;
        if (key > key::Backspace) {
            // The first character typed replaces the whole old text.
            CLR2END(r);
            // The cell word carries PREADATT's low byte as its attribute in the high byte and the
            // character in the low byte.
            iopicu(r, static_cast<uint16_t>((p.PREADATT & 0xFF) << 8 | static_cast<uint8_t>(key)));
            r.poke(static_cast<uint16_t>(text + typed), static_cast<uint8_t>(key));
            r.poke(static_cast<uint16_t>(text + typed + 1), 0);
            // For VIDC1 to VIDC2 the width is 46 - 33 + 1 = 14, so the text is full after 12
            // characters, which fits VIDC3's 13 bytes with the NUL.
            if (++typed >= width - kFieldSpare) {
                key = key::LineFeed;  // full: on to the next field
                break;
            }
        } else if (key == key::Backspace || key == key::Left) {
            if (typed > 0) {
                --typed;
                r.poke(static_cast<uint16_t>(text + typed), 0);
                col_left(r);
                CLR2END(r);
            }
        }
    }
    // The field goes back to PNORMATT whichever key ended it.
    Paint(r, field, width, static_cast<uint8_t>(p.PNORMATT));
    return key;
}

void param(Resident& r, uint16_t record, uint16_t labels, uint16_t values) {
    const uint16_t saved_attribute = r.data().video._IOATTR;
    SetTextAttribute(r, kScreenAttribute);
    PUTHEADR(r);
    const uint16_t count = r.data().params.__O;
    // Parameter i sits on row VIDBIA + i, just under the three heading rows.
    auto row_of = [](uint16_t i) { return static_cast<uint8_t>(VIDBIA + i); };
    for (uint16_t i = 0; i < count; ++i) {
        ATLOC1(r, Position(row_of(i), 0));
        CLR2END(r);
        // labels and values are tables of 16-bit data offsets, two bytes per entry.
        INT10IOM(r, r.peek16(static_cast<uint16_t>(labels + 2 * i)));
        ATLOC1(r, Position(row_of(i), VIDC1));
        INT10IOM(r, r.peek16(static_cast<uint16_t>(values + 2 * i)));
    }

    int16_t key;
    for (uint16_t i = 0;;) {
        key = get(r, row_of(i), VIDC1, VIDC2, r.peek16(static_cast<uint16_t>(values + 2 * i)));
        if (key == key::Esc || key == key::PgDn) break;
        // Up moves to the previous field. Every other key that ends a field moves to the next one,
        // including Enter, Down, the line feed of a full text and a key code of 0.
        i = incp(i, key == key::Up, count);
    }
    if (key == key::Esc)
        fixvalu(r, record, values, labels);  // every text back from the unchanged record
    else
        FIXPARM(r, record, values, labels);
    r.data().video._IOATTR = saved_attribute;
}

}  // namespace tsr
