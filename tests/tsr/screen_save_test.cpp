// The screen-save pool: the form each row plane is stored in, byte for byte, the pool running
// out, and rows written back exactly as they were read.
#include <array>
#include <string>
#include <vector>

#include "resident_fixture.h"
#include "tsr/window/cursor.h"
#include "tsr/window/screen_save.h"

namespace tsr {
namespace {

// Text segment of the colour adapter, where put_cell writes cells directly.
constexpr uint16_t kColour = 0xB800;
constexpr int kColumns = 80;

// Starts every case in text mode 03h with the pool laid out as the window lays it out.
class ScreenSaveTest : public ResidentTest {
  protected:
    ScreenSaveTest() {
        set_mode(0x03);
        open_pool();
    }

    // As the note window lays out the pool when it opens.
    void open_pool() {
        const uint16_t buffers_end = ivec(resident);
        // Bytes between the start of the data area (EAM) and the end of the buffers; the pool gets
        // the rest of the resident's PARAG paragraphs, PARAG * 16 - used bytes.
        const uint16_t used = static_cast<uint16_t>(buffers_end - dg().EAM);
        dimensio(resident, buffers_end, static_cast<uint16_t>(dg().PARAG * 16 - used));
    }
    // The pool header sits at EAM in the data segment; _xpoi is the offset where the next saved
    // region starts, which is why a new handle equals it.
    SavePool& pool() { return machine.memory().overlay<SavePool>(resident.ds(), dg().EAM); }

    void put_cell(int row, int column, uint8_t character, uint8_t attribute) {
        // Two bytes per cell, character then attribute: row 1 column 2 is offset (80 + 2) * 2 =
        // 164, with the attribute at 165.
        const auto at = static_cast<uint16_t>((row * kColumns + column) * 2);
        machine.memory().poke8(kColour, at, character);
        machine.memory().poke8(kColour, static_cast<uint16_t>(at + 1), attribute);
    }
    void put_row(int row, const std::string& characters, uint8_t attribute = 0x07) {
        for (int c = 0; c < kColumns; ++c)
            put_cell(row, c, c < static_cast<int>(characters.size()) ? characters[c] : ' ',
                     attribute);
    }
    std::vector<uint16_t> cells(int rows) {
        std::vector<uint16_t> all;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kColumns; ++c)
                all.push_back(static_cast<uint16_t>(machine.screen().attr_at(r, c) << 8 |
                                                    machine.screen().char_at(r, c)));
        return all;
    }
    // The defaults match nothing saved, so any cell a restore leaves alone still shows '#' on 4Eh.
    void clear_screen(uint8_t character = '#', uint8_t attribute = 0x4E) {
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < kColumns; ++c)
                put_cell(r, c, character, attribute);
    }

    uint16_t save(uint16_t rows, uint16_t mode = kSaveBoth) {
        // The cursor is homed first: the save starts at the cursor row, and it leaves the cursor
        // at 0,0 (checked in RowsComeBackExactly).
        ATLOC1_0(resident);
        // Returns the number of rows stored and sets handle to the region's offset, or to 0 when
        // nothing could be saved.
        return vid2mem1(resident, handle, rows, mode);
    }
    RegionHeader& region() { return machine.memory().overlay<RegionHeader>(resident.ds(), handle); }
    RowEntry& entry(uint16_t slot) {
        // An 8-byte region header, then two 4-byte entries per row: slot 2r for characters and 2r
        // + 1 for attributes, so slot 3 lies at handle + 20.
        return machine.memory().overlay<RowEntry>(resident.ds(),
                                                  static_cast<uint16_t>(handle + 8 + 4 * slot));
    }
    std::string stored(const RowEntry& e) {
        std::string bytes;
        // length counts a trailing zero that is not part of the form, so only length - 1 bytes are
        // read.
        for (int i = 0; i + 1 < e.length; ++i)
            bytes.push_back(static_cast<char>(resident.peek(static_cast<uint16_t>(e.data + i))));
        return bytes;
    }

    uint16_t handle = 0;
};

std::string Distinct(int count, int first = 0x21) {
    // Consecutive byte values from first: Distinct(80) runs from 21h to 70h, with no repeats and
    // no F0h.
    std::string s;
    for (int i = 0; i < count; ++i)
        s.push_back(static_cast<char>(first + i));
    return s;
}

TEST_F(ScreenSaveTest, UniformRowsCostOneEmptyListAfterTheFirstRepeat) {
    clear_screen(' ', 0x07);
    const uint16_t start = pool()._xpoi;
    ASSERT_EQ(save(9), 9);
    EXPECT_EQ(handle, start);
    EXPECT_EQ(region().mode, 3);
    EXPECT_EQ(region().columns, 80);
    EXPECT_EQ(region().rows_requested, 9);

    // Row 0: a blank (or attribute 07h) and a run of 79 more.
    EXPECT_EQ(entry(0).form, kRunLength);
    // A byte followed by F0h and a count repeats that byte: a blank and 4Fh (79) more fill all 80
    // columns.
    EXPECT_EQ(stored(entry(0)), std::string(" \xF0\x4F"));
    EXPECT_EQ(entry(1).form, kRunLength);
    EXPECT_EQ(stored(entry(1)), std::string("\x07\xF0\x4F"));
    // Rows 1 to 8 repeat the row above, so every entry is an empty difference list (length 1, just
    // the zero), all pointing at the lists row 1 stored.
    for (uint16_t row = 1; row < 9; ++row) {
        for (uint16_t plane = 0; plane < 2; ++plane) {
            const RowEntry& e = entry(static_cast<uint16_t>(2 * row + plane));
            EXPECT_EQ(e.form, kDifference) << row;
            EXPECT_EQ(e.length, 1) << row;
            EXPECT_EQ(e.data, entry(static_cast<uint16_t>(2 + plane)).data) << row;
        }
    }
    // Header and entries, two 4-byte run-length rows, two 1-byte empty lists.
    EXPECT_EQ(pool()._xpoi - start, 8 + 9 * 2 * 4 + 4 + 4 + 1 + 1);
}

TEST_F(ScreenSaveTest, EachRowPlaneTakesItsShortestForm) {
    std::string above_all = Distinct(79) + "\xF0";  // no run-length form fits
    std::string changed_40 = above_all, changed_41 = above_all;
    // Every even column is changed by 80h: 40 changes, whose (column, character) pairs take 80
    // bytes, as much as the raw row.
    for (int c = 0; c < 80; c += 2)
        changed_40[c] = changed_41[c] = static_cast<char>(above_all[c] + 0x80);
    // One more change, in column 1, makes 41 pairs or 82 bytes, longer than the raw 80.
    changed_41[1] = 'z';
    std::string pairs_40;
    // Pairs are listed from column 78 down to column 0, the same last-column-first order as the
    // last case.
    for (int c = 78; c >= 0; c -= 2) {
        pairs_40.push_back(static_cast<char>(c));
        pairs_40.push_back(changed_40[c]);
    }

    struct Case {
        const char* name;
        std::string above, row;
        uint8_t form;
        std::string bytes;  // empty: the row itself
    } cases[] = {
        {"80 different characters: run-length ties with raw and wins", "", Distinct(80), kRunLength,
         ""},
        {"one F0h among them: run-length abandoned, raw", "", Distinct(40) + "\xF0" + Distinct(39),
         kRaw, ""},
        {"blank runs", "", "Hello", kRunLength, std::string("Hel\xF0\x01o \xF0\x4A")},
        {"an F0h character repeated", Distinct(80), "\xF0\xF0\xF0", kRunLength,
         std::string("\xF0\xF0\xF0\x02 \xF0\x4C")},
        {"40 changed columns: difference equals raw and wins", above_all, changed_40, kDifference,
         pairs_40},
        {"41 changed columns: difference abandoned", above_all, changed_41, kRaw, ""},
        {"two changed columns, last column first", "abc", "xbd", kDifference,
         std::string("\x02"
                     "d"
                     "\x00"
                     "x",
                     4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopening resets the pool, so each case's region starts empty.
        open_pool();
        put_row(0, c.above);
        put_row(1, c.row);
        ASSERT_EQ(save(2), 2);
        // Slot 2 holds row 1's characters, stored against row 0 above it.
        const RowEntry& characters = entry(2);
        EXPECT_EQ(characters.form, c.form);
        const std::string expected = c.bytes.empty() ? c.row : c.bytes;
        EXPECT_EQ(stored(characters), expected);
        EXPECT_EQ(characters.length, expected.size() + 1);
        // The stored bytes end in a zero that is not part of the form.
        EXPECT_EQ(resident.peek(static_cast<uint16_t>(characters.data + expected.size())), 0);
        // Attributes are all 07h in both rows: an empty difference list.
        EXPECT_EQ(entry(3).form, kDifference);
        EXPECT_EQ(entry(3).length, 1);
    }
}

TEST_F(ScreenSaveTest, RowsComeBackExactly) {
    put_row(0, "\xDA" + std::string(78, '\xC4') + "\xBF", 0x0B);
    put_row(1, "Call from the front desk", 0x1F);
    put_row(2, Distinct(40) + "\xF0\xF0" + Distinct(38, 0x41));
    put_row(3, "Call from the front desk", 0x1F);
    put_row(4, "Call from the front desk", 0x1F);
    for (int c = 0; c < kColumns; ++c)
        put_cell(5, c, static_cast<uint8_t>(c % 3 == 0 ? 0xF0 : 'a'), static_cast<uint8_t>(c));
    put_row(6, "");
    put_row(7, "");
    put_row(8, "last saved row", 0x70);
    put_row(9, "not saved", 0x02);
    const std::vector<uint16_t> before = cells(10);

    // The wrap flag is set before the save and must come through it unchanged.
    dg().video._IORAP = 1;
    ASSERT_EQ(save(9), 9);
    EXPECT_EQ(dg().video._IORAP, 1);
    EXPECT_EQ(cursor().row, 0);
    EXPECT_EQ(cursor().column, 0);

    clear_screen();
    ATLOC1_0(resident);
    // Restoring also starts at the cursor, which is why the cursor is homed again after the screen
    // is cleared.
    unfold_a(resident, handle);
    const std::vector<uint16_t> after = cells(10);
    for (int i = 0; i < 9 * kColumns; ++i)
        ASSERT_EQ(after[i], before[i]) << "row " << i / kColumns << " column " << i % kColumns;
    for (int c = 0; c < kColumns; ++c)
        EXPECT_EQ(machine.screen().char_at(9, c), '#');
}

TEST_F(ScreenSaveTest, APoolTooSmallKeepsTheRowsThatFitAndRestoresOnlyThose) {
    for (int r = 0; r < 9; ++r)
        put_row(r, Distinct(80, 0x21 + r), static_cast<uint8_t>(r + 1));
    // Buffers, the region's 80 bytes and three rows of 81 + 4 bytes; the fourth row's
    // characters do not fit.
    const uint16_t buffers_end = ivec(resident);
    // 80 header-and-entry bytes plus three rows of 81 raw character bytes and a 4-byte attribute
    // run: 335, leaving 40 bytes where row 3's 81 do not fit.
    dimensio(resident, buffers_end, 80 + 3 * (81 + 4) + 40);
    EXPECT_EQ(save(9), 3);
    EXPECT_EQ(region().rows_stored, 3);
    // Slot 6 is row 3's characters; a zero data offset marks a row that was not stored.
    EXPECT_EQ(entry(6).data, 0);

    clear_screen();
    ATLOC1_0(resident);
    unfold_a(resident, handle);
    for (int r = 0; r < 9; ++r) {
        const bool restored = r < 3;
        // Row r holds Distinct(80, 21h + r), so column 5 reads 21h + r + 5, with attribute r + 1.
        EXPECT_EQ(machine.screen().char_at(r, 5), restored ? 0x21 + r + 5 : '#') << r;
        EXPECT_EQ(machine.screen().attr_at(r, 5), restored ? r + 1 : 0x4E) << r;
    }
}

TEST_F(ScreenSaveTest, NoRoomForTheRegionGivesHandleZero) {
    const uint16_t buffers_end = ivec(resident);
    // The region alone needs 8 + 9 * 2 * 4 = 80 bytes, and a pool of exactly 80 is refused.
    dimensio(resident, buffers_end, 9 * 2 * 4 + 8);  // one byte short: the end is exclusive
    EXPECT_EQ(save(9), 0);
    EXPECT_EQ(handle, 0);
    clear_screen();
    // A zero handle restores nothing, so the screen keeps its fill.
    unfold_a(resident, handle);
    EXPECT_EQ(machine.screen().char_at(0, 0), '#');
}

TEST_F(ScreenSaveTest, RestoreWritesOnlyThePlanesOfItsMode) {
    struct Case {
        uint16_t saved, restored;
        bool characters, attributes;
    } cases[] = {
        {kSaveBoth, kSaveBoth, true, true},
        {kSaveBoth, kSaveCharacters, true, false},
        {kSaveBoth, kSaveAttributes, false, true},
        {kSaveCharacters, kSaveCharacters, true, false},
        {kSaveAttributes, kSaveAttributes, false, true},
        {kSaveCharacters, kSaveAttributes, false, false},
        {kSaveAttributes, kSaveBoth, false, false},
        {kSaveBoth, 0, false, false},
        {kSaveBoth, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.saved) + " restored as " + std::to_string(c.restored));
        open_pool();
        put_row(0, "Saved text", 0x1E);
        put_row(1, "and more", 0x2F);
        ASSERT_EQ(save(2, c.saved), 2);
        clear_screen();
        ATLOC1_0(resident);
        UNFOLD_M(resident, handle, c.restored, 2);
        EXPECT_EQ(machine.screen().char_at(1, 2), c.characters ? 'd' : '#');
        EXPECT_EQ(machine.screen().attr_at(1, 2), c.attributes ? 0x2F : 0x4E);
        // Column 79 of "and more" is a blank, so a character restore puts a blank where '#' was.
        EXPECT_EQ(machine.screen().char_at(1, 79), c.characters ? ' ' : '#');
    }
}

TEST_F(ScreenSaveTest, InvalidModeSoundsAndSavesNothing) {
    for (uint16_t mode : {0, 4}) {
        // Tones are cleared first so each mode's beep is seen on its own.
        machine.speaker().clear_tones();
        const uint16_t before = pool()._xpoi;
        EXPECT_EQ(save(3, mode), 0);
        EXPECT_EQ(handle, 0);
        // An unchanged _xpoi shows the refused save took nothing from the pool.
        EXPECT_EQ(pool()._xpoi, before);
        EXPECT_FALSE(machine.speaker().tones().empty());
    }
}

TEST_F(ScreenSaveTest, AskingForMoreRowsThanSavedSoundsAndStopsAtTheSavedRows) {
    put_row(0, "one");
    put_row(1, "two");
    ASSERT_EQ(save(2), 2);
    clear_screen();
    machine.speaker().clear_tones();
    ATLOC1_0(resident);
    // Five rows asked of a two-row region: the two are restored, row 2 is left alone and the
    // speaker sounds.
    UNFOLD_M(resident, handle, kSaveBoth, 5);
    EXPECT_EQ(machine.screen().row_text(1).substr(0, 3), "two");
    EXPECT_EQ(machine.screen().char_at(2, 0), '#');
    ASSERT_FALSE(machine.speaker().tones().empty());
}

TEST_F(ScreenSaveTest, NestedSavesAreFreedNewestFirst) {
    put_row(0, "window");
    ASSERT_EQ(save(9), 9);
    const uint16_t window = handle;
    const uint16_t after_window = pool()._xpoi;
    put_row(0, "parameters");
    ASSERT_EQ(save(10), 10);
    // The second region starts exactly where the first ended.
    EXPECT_EQ(handle, after_window);
    ReleaseFrom(resident, handle);
    // Releasing the newer region moves _xpoi back to its start, leaving the older region whole and
    // restorable.
    EXPECT_EQ(pool()._xpoi, after_window);

    clear_screen();
    ATLOC1_0(resident);
    unfold_a(resident, window);
    EXPECT_EQ(machine.screen().row_text(0).substr(0, 7), "window ");
}

TEST_F(ScreenSaveTest, GraphicsCellsKeepTheColourOfTheirPixels) {
    set_mode(0x12);
    open_pool();
    auto bios = [&](uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
        platform::Regs regs;
        regs.ax = ax;
        regs.bx = bx;
        regs.cx = cx;
        regs.dx = dx;
        machine.int86(0x10, regs);
    };
    // Row 1, away from the block cursor the window draws at row 0.
    auto write = [&](uint8_t column, uint8_t character, uint8_t colour) {
        // Position packs the row into the high byte and the column into the low byte.
        bios(0x0200, 0, 0, Position(1, column));  // AH=02h set cursor position
        // AH=09h writes the character in AL with colour BL, CX=1 times, at the cursor.
        bios(0x0900 | character, colour, 1, 0);   // AH=09h write cell
    };
    write(0, 'A', 0x05);
    write(1, ' ', 0x00);
    write(2, 'B', 0x0C);
    // The cursor goes back to row 0, where the save starts.
    bios(0x0200, 0, 0, Position(0, 0));
    ASSERT_EQ(save(2), 2);
    // 05h, 05h for the blank after it, 0Ch, then 0Ch for every blank to the end of the row.
    EXPECT_EQ(entry(3).form, kRunLength);
    EXPECT_EQ(stored(entry(3)), std::string("\x05\xF0\x01\x0C\xF0\x4D"));
}

}  // namespace
}  // namespace tsr
