// The screen-save pool, the three row encodings, and save and restore through INT 10h.
#include "tsr/window/screen_save.h"

#include "tsr/monitor/tones.h"
#include "tsr/window/cursor.h"
#include "tsr/window/output.h"
#include "tsr/window/video.h"

namespace tsr {

namespace {

constexpr uint8_t kVideo = 0x10;
constexpr uint16_t kBufferSpare = 3;  // a work buffer is the column count and three bytes more
constexpr int kPlaneAttributes = 0;
constexpr int kPlaneCharacters = 1;
constexpr uint16_t kTooManyRowsTone = 1000;  // Hz
// A cell is 8 pixels wide; its colour is probed from the middle outwards.
constexpr uint8_t kProbeColumns[] = {3, 4, 2, 5, 1, 6, 0, 7};
constexpr uint16_t kCellWidth = 8;

// The work buffers, two per kind, plane 0 (attributes) before plane 1 (characters).
enum class Buffer { RunLength, Difference, Current, Previous };

// The control words are overlaid on DS at EAM, so every write through this reference lands
// directly in resident memory.
SavePool& Pool(Resident& r) {
    return r.memory().overlay<SavePool>(r.ds(), r.data().EAM);
}

// Work buffers follow the control words, each width bytes, in the order kind*2+plane. With 80
// columns (width 83) the characters Difference buffer, index 3, starts at EAM + sizeof(SavePool) +
// 249. ivec must have set width first.
uint16_t BufferAt(Resident& r, Buffer kind, int plane) {
    const uint16_t first = static_cast<uint16_t>(r.data().EAM + sizeof(SavePool));
    const int index = static_cast<int>(kind) * 2 + plane;
    return static_cast<uint16_t>(first + index * Pool(r).width);
}

// Only kSaveBoth keeps two entries per row; each single-plane mode keeps one.
uint16_t Planes(uint16_t mode) {
    return mode == kSaveBoth ? 2 : 1;
}
bool HasPlane(uint16_t mode, int plane) {
    return plane == kPlaneAttributes ? (mode & kSaveAttributes) != 0
                                     : (mode & kSaveCharacters) != 0;
}

RegionHeader& Region(Resident& r, uint16_t handle) {
    return r.memory().overlay<RegionHeader>(r.ds(), handle);
}
// Row entry slots start right after the 8-byte header, 4 bytes each: slot 5 of a region at H lies
// at H + 8 + 20.
RowEntry& EntryOf(Resident& r, uint16_t handle, uint16_t slot) {
    return r.memory().overlay<RowEntry>(
        r.ds(), static_cast<uint16_t>(handle + sizeof(RegionHeader) + slot * sizeof(RowEntry)));
}

// Bytes written into a work buffer and counted against the column count; one write too many
// abandons the form (its length becomes columns + 1).
class FormWriter {
  public:
    FormWriter(Resident& r, uint16_t buffer, uint16_t columns)
        : r_(r), buffer_(buffer), columns_(columns) {}
    // A put made once the length has reached the column count marks the form abandoned instead of
    // writing, so nothing is written past the column count; every later put does nothing.
    void put(uint8_t byte) {
        if (abandoned()) return;
        if (length_ >= columns_) {
            length_ = static_cast<uint16_t>(columns_ + 1);
            return;
        }
        r_.poke(static_cast<uint16_t>(buffer_ + length_), byte);
        ++length_;
    }
    void abandon() { length_ = static_cast<uint16_t>(columns_ + 1); }
    // An abandoned length of columns + 1 is longer than the raw form, so FAI3 never chooses it.
    bool abandoned() const { return length_ > columns_; }
    uint16_t length() const { return length_; }
    // The byte written last: the count of a run.
    uint8_t last() const { return r_.peek(static_cast<uint16_t>(buffer_ + length_ - 1)); }
    // Needs at least one byte written; it is used only to bump the count of the current run.
    void set_last(uint8_t byte) { r_.poke(static_cast<uint16_t>(buffer_ + length_ - 1), byte); }

  private:
    Resident& r_;
    uint16_t buffer_;
    uint16_t columns_;
    uint16_t length_ = 0;
};

// A changed byte is written as a literal, with VTFLAG doubled. A repeat of the byte before becomes
// VTFLAG and a count that is then incremented in place. A count that would reach VTFLAG starts a
// fresh VTFLAG 1 pair instead. Example: A A A B becomes A F0 02 B, four bytes.
uint16_t EncodeRunLength(Resident& r, int plane, uint16_t columns) {
    const uint16_t row = BufferAt(r, Buffer::Current, plane);
    FormWriter out(r, BufferAt(r, Buffer::RunLength, plane), columns);
    bool first = true;
    bool in_run = false;
    uint8_t previous = 0;
    for (uint16_t column = 0; column < columns && !out.abandoned(); ++column) {
        // The check comes before each column is read, so a form that fills exactly the column
        // count survives only when it ends on the last column.
        if (out.length() >= columns) {
            out.abandon();
            break;
        }
        const uint8_t byte = r.peek(static_cast<uint16_t>(row + column));
        if (first || byte != previous) {
            first = false;
            if (byte == VTFLAG) out.put(VTFLAG);
            out.put(byte);
            in_run = false;
        } else if (in_run && static_cast<uint8_t>(out.last() + 1) != VTFLAG) {
            out.set_last(static_cast<uint8_t>(out.last() + 1));
        } else {
            out.put(VTFLAG);
            out.put(1);
            in_run = true;
        }
        previous = byte;
    }
    return out.length();
}

// Writes a (column, byte) pair for each column that differs from the row above, scanning from the
// last column down, so the pairs are in descending column order. An identical row gives length 0.
// Each column number is stored in one byte.
uint16_t EncodeDifference(Resident& r, int plane, uint16_t columns) {
    const uint16_t row = BufferAt(r, Buffer::Current, plane);
    const uint16_t above = BufferAt(r, Buffer::Previous, plane);
    FormWriter out(r, BufferAt(r, Buffer::Difference, plane), columns);
    for (int column = columns - 1; column >= 0 && !out.abandoned(); --column) {
        const uint8_t byte = r.peek(static_cast<uint16_t>(row + column));
        if (byte == r.peek(static_cast<uint16_t>(above + column))) continue;
        out.put(static_cast<uint8_t>(column));
        out.put(byte);
    }
    return out.length();
}

// The colour of the first lit pixel of a cell, 0 when none is lit.
uint8_t ProbeColour(Resident& r, uint8_t row, uint8_t column) {
    const VideoState& v = r.data().video;
    // Probe columns nearest the cell centre come first, and each one is walked down every scan
    // line of the cell (VTPY lines) through AH=0Dh. The first nonzero colour ends the search.
    for (uint8_t probe : kProbeColumns) {
        for (uint16_t line = 0; line < v.VTPY; ++line) {
            platform::Regs regs;
            regs.ax = 0x0D00;  // AH=0Dh read pixel
            regs.set_bh(static_cast<uint8_t>(v.CURPAG));
            regs.cx = static_cast<uint16_t>(column * kCellWidth + probe);
            // Example: cell row 2, column 10 with 14-line cells reads x = 80 + probe and y from 28
            // to 41.
            regs.dx = static_cast<uint16_t>(row * v.VTPY + line);
            r.int86(kVideo, regs);
            if (regs.al() != 0) return regs.al();
        }
    }
    return 0;
}

// These are the byte lengths of the run-length and difference forms of one plane; an abandoned
// form counts as columns + 1.
struct FormLengths {
    uint16_t run_length;
    uint16_t difference;
};

// Reads the row at the cursor cell by cell, stepping in the BIOS data area, and encodes each
// plane of the mode; the row then becomes the previous row of the next one.
void COMP_FR2(Resident& r, uint16_t mode, FormLengths lengths[2]) {
    const uint16_t columns = r.data().video.VTNC;
    // In modes CIG reports, the BIOS attribute is replaced by a probed pixel colour, so the
    // attribute plane of those rows holds colours.
    const bool pixels = CIG(r);
    const uint16_t characters = BufferAt(r, Buffer::Current, kPlaneCharacters);
    const uint16_t attributes = BufferAt(r, Buffer::Current, kPlaneAttributes);
    uint8_t attribute_before = 0;
    for (uint16_t column = 0; column < columns; ++column) {
        platform::Regs regs;
        regs.ax = 0x0800;  // AH=08h read character and attribute
        regs.set_bh(static_cast<uint8_t>(r.data().video.CURPAG));
        r.int86(kVideo, regs);
        const uint8_t character = regs.al();
        uint8_t attribute = regs.ah();
        if (pixels) {
            const uint16_t at = CURSOR_TO_DX(r);
            // Blank and NUL cells have no lit pixel to probe, so they take the colour of the cell
            // to their left; a blank first cell gets 0.
            attribute = character == ' ' || character == 0
                            ? attribute_before
                            : ProbeColour(r, RowOf(at), ColumnOf(at));
        }
        attribute_before = attribute;
        r.poke(static_cast<uint16_t>(characters + column), character);
        r.poke(static_cast<uint16_t>(attributes + column), attribute);
        // AH=08h reads at the cursor, so the cursor is moved one cell right after each read.
        QWKRIGHT(r);
    }
    // lengths is indexed by plane; a plane outside the mode keeps whatever the caller put there.
    for (int plane : {kPlaneAttributes, kPlaneCharacters}) {
        if (!HasPlane(mode, plane)) continue;
        lengths[plane].run_length = EncodeRunLength(r, plane, columns);
        lengths[plane].difference = EncodeDifference(r, plane, columns);
    }
    // Both planes are copied to Previous whatever the mode, so the next row's difference form
    // compares against this row.
    for (int plane : {kPlaneAttributes, kPlaneCharacters}) {
        const uint16_t from = BufferAt(r, Buffer::Current, plane);
        const uint16_t to = BufferAt(r, Buffer::Previous, plane);
        for (uint16_t column = 0; column < columns; ++column)
            r.poke(static_cast<uint16_t>(to + column),
                   r.peek(static_cast<uint16_t>(from + column)));
    }
}

// Stores one plane of row k into its entry slot in the shortest form; false when the pool
// has no room for it.
bool FAI3(Resident& r, uint16_t region, uint16_t k, int plane, const FormLengths& lengths) {
    const uint16_t planes = Planes(Region(r, region).mode);
    // With two planes, characters take slot 0 and attributes slot 1 of each row, so row k of a
    // both-mode region uses slots 2k and 2k+1.
    const uint16_t plane_slot = planes == 2 && plane == kPlaneAttributes ? 1 : 0;
    RowEntry& entry = EntryOf(r, region, static_cast<uint16_t>(k * planes + plane_slot));
    if (lengths.difference == 0) {
        // A row equal to the row above shares the empty list of an earlier such row.
        for (uint16_t earlier = 0; earlier < k; ++earlier) {
            const RowEntry& other =
                EntryOf(r, region, static_cast<uint16_t>(earlier * planes + plane_slot));
            // Length 1 with a nonzero pointer marks a stored empty difference list. Copying that
            // entry reuses its pointer and allocates nothing, so all identical rows after the
            // first share one byte.
            if (other.length == 1 && other.form == kDifference && other.data != 0) {
                entry = other;
                return true;
            }
        }
    }
    const uint16_t columns = r.data().video.VTNC;
    // Raw is the default, and each later form replaces it on a tie, so run-length wins over
    // difference and difference wins over raw. Difference is barred from row 0, which has no
    // stored row above it.
    RowForm form = kRaw;
    uint16_t length = columns;
    uint16_t source = BufferAt(r, Buffer::Current, plane);
    if (k > 0 && lengths.difference <= length) {
        form = kDifference;
        length = lengths.difference;
        source = BufferAt(r, Buffer::Difference, plane);
    }
    if (lengths.run_length <= length) {
        form = kRunLength;
        length = lengths.run_length;
        source = BufferAt(r, Buffer::RunLength, plane);
    }
    // One byte more than the form is allocated, so even an empty difference list gets a nonzero
    // pointer marking the plane as stored.
    const uint16_t data = XGETMEM(r, static_cast<uint16_t>(length + 1));
    entry.form = form;
    entry.data = data;
    // A failed allocation leaves data 0 in the entry, which makes UNFOLD_M stop at this row.
    if (data == 0) {
        entry.length = 0;
        return false;
    }
    for (uint16_t i = 0; i < length; ++i)
        r.poke(static_cast<uint16_t>(data + i), r.peek(static_cast<uint16_t>(source + i)));
    // The +1 keeps length 0 for entries that were never stored.
    entry.length = static_cast<uint8_t>(length + 1);
    return true;
}

// Decodes one stored plane of a row, column by column.
class RowDecoder {
  public:
    // length_ undoes the +1 of FAI3. pair_ starts at the final pair, which holds the lowest
    // differing column.
    RowDecoder(Resident& r, const RowEntry& entry, int plane)
        : r_(r),
          data_(entry.data),
          length_(static_cast<uint16_t>(entry.length == 0 ? 0 : entry.length - 1)),
          form_(entry.form),
          above_(BufferAt(r, Buffer::Previous, plane)),
          pair_(static_cast<int>(length_) - 2) {}

    // XPAN_T2 for one column.
    uint8_t next(uint16_t column) {
        switch (form_) {
            case kRunLength:
                return next_run_length();
            case kDifference:
                // Pairs are consumed backwards, one for each matching column in ascending order.
                // Other columns come from the row above in Previous. UNFOLD_M overwrites each
                // column only after reading it, so later columns still see the earlier row.
                if (pair_ >= 0 && read(static_cast<uint16_t>(pair_)) == column) {
                    const uint8_t byte = read(static_cast<uint16_t>(pair_ + 1));
                    pair_ -= 2;
                    return byte;
                }
                return r_.peek(static_cast<uint16_t>(above_ + column));
            default:
                // Raw bytes are read in order.
                return read(at_++);
        }
    }

  private:
    uint8_t read(uint16_t index) const {
        // A read past the stored length yields 0, so a short form pads the row with zero bytes.
        return index < length_ ? r_.peek(static_cast<uint16_t>(data_ + index)) : 0;
    }
    // VTFLAG VTFLAG yields one VTFLAG. VTFLAG n yields the previous output n times in all,
    // counting this call: after A, F0 02 returns A now and A once more.
    uint8_t next_run_length() {
        if (repeats_ > 0) {
            --repeats_;
            return last_;
        }
        const uint8_t byte = read(at_++);
        if (byte != VTFLAG) return last_ = byte;
        const uint8_t count = read(at_++);
        if (count == VTFLAG) return last_ = VTFLAG;
        repeats_ = static_cast<uint8_t>(count - 1);
        return last_;
    }

    Resident& r_;
    uint16_t data_;
    uint16_t length_;
    uint8_t form_;
    uint16_t above_;
    int pair_;  // the pair of the lowest column not yet reached: pairs run from the last column
    uint16_t at_ = 0;
    uint8_t repeats_ = 0;
    uint8_t last_ = 0;
};

}  // namespace

// With 80 columns, width is 83 and the result is EAM + sizeof(SavePool) + 664, just past the eight
// buffers. The buffers fit the column count in force at this call.
uint16_t ivec(Resident& r) {
    const uint16_t start = r.data().EAM;
    SavePool& pool = Pool(r);
    pool.width = static_cast<uint16_t>(r.data().video.VTNC + kBufferSpare);
    return static_cast<uint16_t>(start + sizeof(SavePool) + 8 * pool.width);
}

uint16_t dimensio(Resident& r, uint16_t start, uint16_t size) {
    r.memory().fill({r.ds(), start}, size, 0);
    SavePool& pool = Pool(r);
    pool._xpoi = start;
    pool._XPOIT = static_cast<uint16_t>(start + size);
    return start;
}

// This is bump allocation. A request whose end reaches _XPOIT gets 0 and leaves _xpoi unchanged.
// Blocks are zero-filled, so the row entries of a new region all start with data 0.
uint16_t XGETMEM(Resident& r, uint16_t size) {
    SavePool& pool = Pool(r);
    const uint16_t at = pool._xpoi;
    const auto end = static_cast<uint16_t>(at + size);
    if (static_cast<int16_t>(end) >= static_cast<int16_t>(uint16_t{pool._XPOIT})) return 0;
    r.memory().fill({r.ds(), at}, size, 0);
    pool._xpoi = end;
    return at;
}

// Freeing is stack-like: every block allocated after handle goes with it. Handle 0, the failure
// value, frees nothing.
void ReleaseFrom(Resident& r, uint16_t handle) {
    if (handle != 0) Pool(r)._xpoi = handle;
}

uint16_t vid2mem1(Resident& r, uint16_t& handle, uint16_t rows, uint16_t mode) {
    VideoState& v = r.data().video;
    // _IORAP is cleared for the save and put back on every return path.
    const uint16_t wrap = v._IORAP;
    v._IORAP = 0;
    handle = 0;
    // Any mode outside 1 to 3 beeps and returns 0 with handle 0.
    if (mode == 0 || mode > kSaveBoth) {
        ABEEP(r);
        v._IORAP = wrap;
        return 0;
    }
    const uint16_t planes = Planes(mode);
    // The region holds the header plus one 4-byte entry per plane per row, so 25 rows of both
    // planes take 8 + 200 = 208 bytes.
    const uint16_t region =
        XGETMEM(r, static_cast<uint16_t>(rows * sizeof(RowEntry) * planes + sizeof(RegionHeader)));
    handle = region;
    if (region == 0) {
        v._IORAP = wrap;
        return 0;
    }
    RegionHeader& header = Region(r, region);
    header.mode = mode;
    header.columns = v.VTNC;
    header.rows_requested = rows;
    header.rows_stored = 0;

    const uint16_t origin = CURSOR_TO_DX(r);
    // kSaveBoth stores characters first, then attributes, matching slots 0 and 1.
    const int first_plane = mode == kSaveAttributes ? kPlaneAttributes : kPlaneCharacters;
    for (uint16_t k = 0; k < rows; ++k) {
        // Each row is read from the origin column, one screen row lower than the last.
        DX_TO_CURSOR(r, Position(static_cast<uint8_t>(RowOf(origin) + k), ColumnOf(origin)));
        FormLengths lengths[2] = {};
        COMP_FR2(r, mode, lengths);
        bool stored = FAI3(r, region, k, first_plane, lengths[first_plane]);
        if (stored && mode == kSaveBoth)
            stored = FAI3(r, region, k, kPlaneAttributes, lengths[kPlaneAttributes]);
        // Saving stops at the first plane that does not fit. rows_stored counts only rows with
        // every plane stored, and later entries keep data 0.
        if (!stored) break;
        header.rows_stored = static_cast<uint16_t>(k + 1);
    }
    ATLOC1_0(r);
    v._IORAP = wrap;
    return header.rows_stored;
}

void unfold_a(Resident& r, uint16_t handle) {
    if (handle == 0) return;
    const RegionHeader& header = Region(r, handle);
    // The region is restored with its saved mode, and only the rows that were fully stored.
    UNFOLD_M(r, handle, header.mode, header.rows_stored);
}

void UNFOLD_M(Resident& r, uint16_t handle, uint16_t mode, uint16_t rows) {
    if (handle == 0 || mode == 0 || mode > kSaveBoth) return;
    const RegionHeader& header = Region(r, handle);
    const uint16_t saved_mode = header.mode;
    if (saved_mode == 0 || saved_mode > kSaveBoth) return;
    // A both-mode region can restore either plane or both; a single-plane region can restore only
    // its own mode.
    if (saved_mode != kSaveBoth && saved_mode != mode) return;
    // Rows are capped at rows requested, not rows stored; entries past the stored rows hold data
    // 0, which ends the loop below.
    if (rows > header.rows_requested) {
        BEEP(r, kTooManyRowsTone);
        rows = header.rows_requested;
    }
    const uint16_t planes = Planes(saved_mode);
    const uint16_t columns = r.data().video.VTNC;
    const uint16_t above_characters = BufferAt(r, Buffer::Previous, kPlaneCharacters);
    const uint16_t above_attributes = BufferAt(r, Buffer::Previous, kPlaneAttributes);
    for (uint16_t k = 0; k < rows; ++k) {
        const RowEntry& first = EntryOf(r, handle, static_cast<uint16_t>(k * planes));
        // With one plane, both entries are slot k; with two, they are slots 2k and 2k+1.
        const RowEntry& second = EntryOf(r, handle, static_cast<uint16_t>(k * planes + planes - 1));
        if (first.data == 0 || second.data == 0) return;
        RowDecoder characters(r, first, kPlaneCharacters);
        // In a single-plane region both decoders read the one entry, and only the output the mode
        // selects is written.
        RowDecoder attributes(r, planes == 2 ? second : first, kPlaneAttributes);
        for (uint16_t column = 0; column < columns; ++column) {
            const uint8_t character = characters.next(column);
            const uint8_t attribute = attributes.next(column);
            // Decoded bytes become the Previous row, so the next row's difference form decodes
            // against this one.
            r.poke(static_cast<uint16_t>(above_characters + column), character);
            r.poke(static_cast<uint16_t>(above_attributes + column), attribute);
            switch (mode) {
                case kSaveBoth:
                    // The attribute goes in the high byte: attribute 1Eh and 'A' give 1E41h.
                    iopicu(r, static_cast<uint16_t>(attribute << 8 | character));
                    break;
                case kSaveCharacters:
                    iopccu(r, character);
                    break;
                default:
                    IOPACU(r, attribute);
                    break;
            }
        }
        if (ColumnOf(CURSOR_TO_DX(r)) != 0) ATINC(r);
    }
}

}  // namespace tsr
