// The note file through DOS: create-if-missing, the open modes, and the call record appended
// byte for byte in three writes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "resident_fixture.h"
#include "tsr/monitor/params.h"
#include "tsr/window/call_record.h"
#include "tsr/window/dos_file.h"

namespace tsr {
namespace {

namespace fs = std::filesystem;

// Each test gets its own host directory, mapped as drive C with a dvan subdirectory. The
// parameters are fixed to their defaults, and fixfile builds the note path into note.fname. DOS
// creates the file on the host as upper-case DIALVANE.DOC.
class NoteFileTest : public ResidentTest {
  protected:
    NoteFileTest() {
        // The counter is static, so every fixture in the process gets a new directory name.
        static int serial = 0;
        home = fs::temp_directory_path() /
               ("dvantsr-note-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(home / "dvan");
        machine.dos().drives().map('C', home);
        set_mode(0x03);
        const ParamTables t = ResidentTables(resident);
        FIXPARM(resident, t.record, t.values, t.labels);
        fixfile(resident, fname(), dg().params.P.PFILENAM);
    }
    // Removes the whole directory tree, including any note file the test wrote.
    ~NoteFileTest() override { fs::remove_all(home); }

    // The routines under test take the path as an offset into the resident's data, not as a host
    // pointer.
    uint16_t fname() { return resident.offset_of(dg().note.fname); }
    fs::path note_file() { return home / "dvan" / "DIALVANE.DOC"; }
    std::string host_file(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write_host_file(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // A call from 09:00:00 to 09:05:00 on the date given; the note buffer blank, as the
    // window opens it.
    void prepare_call(uint16_t year = 1992, uint8_t month = 6, uint8_t day = 15) {
        // The start, stop and elapsed ticks for 09:00:00, 09:05:00 and 00:05:00. FormatRecordDate
        // turns y1980, t12 and t31 into the date text that kTimes begins with.
        NoteTimer& t = dg().timer;
        t.tlo.count = 9 * kTicksPerHour;
        t.tlo2.count = 9 * kTicksPerHour + 5 * kTicksPerMinute;
        t.tlo3.count = 5 * kTicksPerMinute;
        dg().note.y1980 = year;
        dg().note.t12 = month;
        dg().note.t31 = day;
        FormatRecordDate(resident);
        std::memset(dg().note.x, ' ', sizeof dg().note.x);
    }
    void type_note(std::size_t at, const std::string& text) {
        std::memcpy(dg().note.x + at, text.data(), text.size());
    }

    fs::path home;
};

// The date and the three times, each followed by one blank: 4 × 9 = 36 bytes at the head of every
// record.
constexpr const char* kTimes = "06-15-92 09:00:00 09:05:00 00:05:00 ";

// ifnot returns 1 whether the file already exists or was just created. An existing file keeps its
// contents. When the directory is missing it returns 0 and creates nothing.
TEST_F(NoteFileTest, AMissingNoteFileIsCreatedEmpty) {
    EXPECT_EQ(ifnot(resident, fname()), 1);
    EXPECT_TRUE(fs::exists(note_file()));
    EXPECT_EQ(fs::file_size(note_file()), 0u);

    write_host_file(note_file(), "kept");
    EXPECT_EQ(ifnot(resident, fname()), 1);
    EXPECT_EQ(host_file(note_file()), "kept");

    DataText bad(resident, "C:\\nodir\\dialvane.doc");
    EXPECT_EQ(ifnot(resident, bad), 0);
    EXPECT_FALSE(fs::exists(home / "NODIR"));
}

// Mode 'a' does not create a missing file. A mode other than 'w', 'a' or 'r' returns -1. Mode 'w'
// creates or truncates the file. ffoutput returns the number of bytes written, or -1 for an empty
// text.
TEST_F(NoteFileTest, OpenModesWritesAndClose) {
    EXPECT_EQ(ffopen(resident, fname(), 'a'), static_cast<int16_t>(0xFF02));  // not created
    EXPECT_EQ(ffopen(resident, fname(), 'r'), static_cast<int16_t>(0xFF02));
    EXPECT_EQ(ffopen(resident, fname(), 'x'), -1);

    DataText abc(resident, "abc");
    DataText def(resident, "def");
    DataText empty(resident, "");
    int16_t h = ffopen(resident, fname(), 'w');
    ASSERT_GT(h, 0);
    EXPECT_EQ(ffoutput(resident, h, abc), 3);
    EXPECT_EQ(ffoutput(resident, h, empty), -1);
    EXPECT_EQ(ffclose(resident, h), 0);

    h = ffopen(resident, fname(), 'a');
    ASSERT_GT(h, 0);
    EXPECT_EQ(ffoutput(resident, h, def), 3);
    EXPECT_EQ(ffclose(resident, h), 0);
    EXPECT_EQ(host_file(note_file()), "abcdef");

    h = ffopen(resident, fname(), 'r');
    ASSERT_GT(h, 0);
    EXPECT_EQ(ffoutput(resident, h, abc), static_cast<int16_t>(0x8005));  // access denied
    EXPECT_EQ(ffclose(resident, h), 0);
    EXPECT_EQ(ffclose(resident, h), 6);  // invalid handle

    h = ffopen(resident, fname(), 'w');
    ASSERT_GT(h, 0);
    EXPECT_EQ(ffclose(resident, h), 0);
    EXPECT_EQ(fs::file_size(note_file()), 0u);  // truncated
}

TEST_F(NoteFileTest, SavedRecordsByteForByte) {
    // Even indexes hold letters and odd indexes hold bytes of 0x80 and above, so the record must
    // carry high bytes unchanged.
    const std::string full_note = [] {
        std::string s;
        for (int i = 0; i < 228; ++i)
            s += static_cast<char>(i % 2 ? 0x80 + i % 100 : 'a' + i % 26);
        return s;
    }();
    // A record is kTimes, then the note with trailing blanks removed, then CR LF. The rows are
    // joined with no separators: text at cell 76 starts the second row, after the 73 blanks that
    // follow "abc". A note of only blanks leaves just the times and CR LF.
    struct Case {
        const char* name;
        std::vector<std::pair<std::size_t, std::string>> typed;  // cell, text
        std::string note;
    } cases[] = {
        {"only blanks", {{0, "   "}}, ""},
        {"a short note", {{0, "I SCH Called about the invoice"}}, "I SCH Called about the invoice"},
        {"every cell", {{0, full_note}}, full_note},
        {"text only in the third row", {{152, "third"}}, std::string(152, ' ') + "third"},
        {"rows laid end to end", {{0, "abc"}, {76, "def"}}, "abc" + std::string(73, ' ') + "def"},
        {"blanks after the last character go", {{0, "x  "}, {80, "  "}}, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is recreated empty, so it holds only this case's record.
        fs::remove(note_file());
        ASSERT_EQ(ifnot(resident, fname()), 1);
        prepare_call();
        for (const auto& [cell, text] : c.typed)
            type_note(cell, text);
        SaveCallRecord(resident);
        EXPECT_EQ(host_file(note_file()), kTimes + c.note + "\r\n");
        // 36 bytes of times, the note, and 2 bytes of CR LF.
        EXPECT_EQ(fs::file_size(note_file()), 36u + c.note.size() + 2u);
    }
}

// Records are appended in order. The date comes from the window's date fields, so the year 2000
// appears as "00".
TEST_F(NoteFileTest, RecordsAreAppendedAndCarryTheWindowsDate) {
    ASSERT_EQ(ifnot(resident, fname()), 1);
    prepare_call();
    type_note(0, "first");
    SaveCallRecord(resident);
    prepare_call(2000, 1, 1);
    type_note(0, "second");
    SaveCallRecord(resident);
    EXPECT_EQ(host_file(note_file()),
              std::string(kTimes) + "first\r\n" + "01-01-00 09:00:00 09:05:00 00:05:00 second\r\n");
}

// The spy handler at 0x3000:0 logs CX for every AH=0x40 call and then passes the call on to the
// previous INT 21h handler. "abc" is written as 8 bytes of date, then 28 bytes (the blank after
// the date plus three times of 9), then 5 bytes ("abc" and CR LF).
TEST_F(NoteFileTest, ARecordIsThreeWrites) {
    std::vector<uint16_t> writes;
    const platform::FarPtr dos = machine.interrupts().vector(0x21);
    const platform::FarPtr spy{0x3000, 0};
    auto placed = machine.interrupts().place(spy, [&](platform::Regs& r) {
        if (r.ah() == 0x40) writes.push_back(r.cx);
        machine.interrupts().call(dos, r);
    });
    // Installed after place, so every later INT 21h call goes through the spy.
    machine.interrupts().set_vector(0x21, spy);
    ASSERT_EQ(ifnot(resident, fname()), 1);
    prepare_call();
    type_note(0, "abc");
    SaveCallRecord(resident);
    EXPECT_EQ(writes, (std::vector<uint16_t>{8, 28, 5}));
}

// The file exists when ifnot runs and is gone by the time the record is saved. Saving does not
// recreate it and prints "error opening file" on the top row.
TEST_F(NoteFileTest, ANoteFileRemovedBeforeSavingIsReported) {
    ASSERT_EQ(ifnot(resident, fname()), 1);
    fs::remove(note_file());
    prepare_call();
    type_note(0, "lost");
    SaveCallRecord(resident);
    EXPECT_FALSE(fs::exists(note_file()));
    EXPECT_EQ(row_text(0).substr(10, 18), "error opening file");
}

}  // namespace
}  // namespace tsr
