// The DOS file functions through handles and directory entries, and the error codes DOS gives.
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace platform {
namespace {

using testing::DosFixture;

// Each test starts with data.txt holding ten digits, dir\inner.txt and locked.txt, the last with
// no write permission on the host, which DOS reports as read-only.
class FilesHandlesTest : public DosFixture {
  protected:
    FilesHandlesTest() {
        host_write("c/data.txt", "0123456789");
        host_write("c/dir/inner.txt", "inner");
        host_write("c/locked.txt", "locked");
        std::filesystem::permissions(host("c/locked.txt"), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::group_read);
    }
    // Opens with the given access mode and returns the handle from AX, failing the test with the
    // DOS error when carry is set.
    uint16_t open_ok(std::string_view path, uint8_t mode = 0) {
        Regs r = open(path, mode);
        EXPECT_FALSE(r.cf()) << path << " error " << r.ax;
        return r.ax;
    }
};

// Each case is a call that must fail: carry set, the listed code in AX, and the same code from
// function 59h straight afterwards.
TEST_F(FilesHandlesTest, FailuresGiveTheDosErrorCodes) {
    struct Case {
        const char* what;
        std::function<Regs(FilesHandlesTest&)> call;
        uint16_t error;
    };
    // Only access modes 0 to 2 and seek methods 0 to 2 are valid, so 3 fails in both; the
    // functions used are 41h delete, 39h make, 3Ah remove and 3Bh change directory, 4Eh and 4Fh
    // find, and 43h attributes.
    const Case cases[] = {
        {"open a missing file", [](auto& t) { return t.open("NOPE.TXT"); },
         dos_error::FileNotFound},
        {"open in a missing directory", [](auto& t) { return t.open("\\NOPE\\X.TXT"); },
         dos_error::PathNotFound},
        {"open a directory", [](auto& t) { return t.open("DIR", 0); }, dos_error::AccessDenied},
        {"open with access mode 3", [](auto& t) { return t.open("DATA.TXT", 3); },
         dos_error::InvalidAccess},
        {"open a read-only file to write", [](auto& t) { return t.open("LOCKED.TXT", 2); },
         dos_error::AccessDenied},
        {"create over a read-only file", [](auto& t) { return t.create("LOCKED.TXT"); },
         dos_error::AccessDenied},
        {"create in a missing directory", [](auto& t) { return t.create("\\NOPE\\X.TXT"); },
         dos_error::PathNotFound},
        {"create with a wildcard", [](auto& t) { return t.create("A*.TXT"); },
         dos_error::PathNotFound},
        {"create a directory entry", [](auto& t) { return t.create("NEW", 0x10); },
         dos_error::AccessDenied},
        {"close a handle never opened", [](auto& t) { return t.close(9); },
         dos_error::InvalidHandle},
        {"close handle 20", [](auto& t) { return t.close(20); }, dos_error::InvalidHandle},
        {"read a write-only handle",
         [](auto& t) {
             std::string s;
             // Mode 1 is write-only, so reading even one byte through the new handle is refused.
             return t.read(t.open("DATA.TXT", 1).ax, 1, s);
         },
         dos_error::AccessDenied},
        {"write a read-only handle", [](auto& t) { return t.write(t.open("DATA.TXT", 0).ax, "x"); },
         dos_error::AccessDenied},
        {"seek with method 3", [](auto& t) { return t.seek(t.open("DATA.TXT").ax, 3, 0); },
         dos_error::InvalidFunction},
        {"delete a missing file", [](auto& t) { return t.with_path(0x4100, "NOPE.TXT"); },
         dos_error::FileNotFound},
        {"delete a directory", [](auto& t) { return t.with_path(0x4100, "DIR"); },
         dos_error::AccessDenied},
        {"delete a read-only file", [](auto& t) { return t.with_path(0x4100, "LOCKED.TXT"); },
         dos_error::AccessDenied},
        {"make a directory that exists", [](auto& t) { return t.with_path(0x3900, "DIR"); },
         dos_error::AccessDenied},
        {"make a directory in a missing one",
         [](auto& t) { return t.with_path(0x3900, "\\NO\\NEW"); }, dos_error::PathNotFound},
        {"remove a directory that holds files", [](auto& t) { return t.with_path(0x3A00, "DIR"); },
         dos_error::AccessDenied},
        {"remove the root", [](auto& t) { return t.with_path(0x3A00, "\\"); },
         dos_error::AccessDenied},
        {"remove a missing directory", [](auto& t) { return t.with_path(0x3A00, "\\NODIR"); },
         dos_error::PathNotFound},
        {"change to a file", [](auto& t) { return t.with_path(0x3B00, "DATA.TXT"); },
         dos_error::PathNotFound},
        {"find what is not there", [](auto& t) { return t.with_path(0x4E00, "*.XYZ"); },
         dos_error::NoMoreFiles},
        {"find in a missing directory", [](auto& t) { return t.with_path(0x4E00, "\\NO\\*.*"); },
         dos_error::PathNotFound},
        {"find next without find first", [](auto& t) { return t.int21(Regs{.ax = 0x4F00}); },
         dos_error::NoMoreFiles},
        {"attributes of a missing file", [](auto& t) { return t.with_path(0x4300, "NOPE.TXT"); },
         dos_error::FileNotFound},
        {"current directory of drive Q",
         [](auto& t) {
             // DL = 17 names drive Q, counting A as 1; DS:SI points to a buffer in scratch memory.
             return t.int21(Regs{.ax = 0x4700, .dx = 17, .si = 0, .ds = testing::kScratch});
         },
         dos_error::InvalidDrive},
        {"an unknown function", [](auto& t) { return t.int21(Regs{.ax = 0x7300}); },
         dos_error::InvalidFunction},
    };
    for (const auto& c : cases) {
        Regs r = c.call(*this);
        EXPECT_TRUE(r.cf()) << c.what;
        EXPECT_EQ(r.ax, c.error) << c.what;
        // Function 59h tells the same error afterwards.
        EXPECT_EQ(int21(Regs{.ax = 0x5900}).ax, c.error) << c.what;
        reset_scratch();
    }
}

TEST_F(FilesHandlesTest, RenameErrors) {
    // D: is mapped onto c\dir, a drive other than C:, so a rename across them is refused even
    // though both lie in one host tree.
    dos.drives().map('D', host("c/dir"));
    struct Case {
        const char* from;
        const char* to;
        uint16_t error;
    };
    // The cases run in order and only the last succeeds, so DATA.TXT is still in place for each
    // earlier one; the same name in lower case counts as an existing name.
    const Case cases[] = {
        {"NOPE.TXT", "NEW.TXT", dos_error::FileNotFound},
        {"DATA.TXT", "LOCKED.TXT", dos_error::AccessDenied},  // the new name exists
        {"DATA.TXT", "data.txt", dos_error::AccessDenied},    // so does the same name
        {"DATA.TXT", "D:\\NEW.TXT", dos_error::NotSameDevice},
        {"DATA.TXT", "\\NO\\NEW.TXT", dos_error::PathNotFound},
        {"DATA.TXT", "\\DIR\\MOVED.TXT", 0},
    };
    for (const auto& c : cases) {
        FarPtr to = put(c.to);
        FarPtr from = put(c.from);
        // Function 56h renames the name at DS:DX to the name at ES:DI.
        Regs r = int21(Regs{.ax = 0x5600,
                            .dx = from.offset,
                            .di = to.offset,
                            .ds = from.segment,
                            .es = to.segment});
        EXPECT_EQ(r.cf() ? r.ax : 0, c.error) << c.from << " -> " << c.to;
        reset_scratch();
    }
    // The file moved into DIR with its contents unchanged.
    EXPECT_EQ(host_read("c/dir/MOVED.TXT"), "0123456789");
}

// Trace: reading "0123" leaves the pointer at 4; "ab" overwrites 4 and 5; the end is 10; back 3 is
// 7; reading to the end gives "789" and leaves 10; a one-byte write at 14 makes the file 15 bytes
// long; a zero-length write at 8 then cuts it to "0123ab67".
TEST_F(FilesHandlesTest, ReadWriteAndSeekMoveOneFilePointer) {
    uint16_t h = open_ok("DATA.TXT", 2);
    std::string text;
    EXPECT_EQ(read(h, 4, text).ax, 4);
    EXPECT_EQ(text, "0123");
    EXPECT_EQ(write(h, "ab").ax, 2);  // at 4
    Regs end = seek(h, 2, 0);
    // The 32-bit position comes back split, high word in DX and low word in AX.
    EXPECT_EQ(uint32_t{end.dx} << 16 | end.ax, 10u);
    EXPECT_EQ(seek(h, 1, -3).ax, 7);      // back from here
    EXPECT_EQ(read(h, 100, text).ax, 3);  // a short read at the end
    EXPECT_EQ(text, "789");
    EXPECT_EQ(read(h, 100, text).ax, 0);  // nothing past it
    seek(h, 0, 14);
    EXPECT_EQ(write(h, "!").ax, 1);  // past the end: the gap is filled
    seek(h, 0, 8);
    EXPECT_EQ(write(h, "").ax, 0);  // a write of nothing cuts the file here
    close(h);
    EXPECT_EQ(host_read("c/data.txt"), "0123ab67");
}

TEST_F(FilesHandlesTest, DuplicatedHandlesShareThePointerAndRedirectOutput) {
    uint16_t file = create("OUT.TXT").ax;
    // Function 45h gives a second handle for standard output so it can be put back later.
    Regs saved = int21(Regs{.ax = 0x4500, .bx = 1});  // keep standard output
    ASSERT_FALSE(saved.cf());
    // Function 46h makes handle 1, given in CX, refer to the file, so the console output functions
    // below write there.
    ASSERT_FALSE(int21(Regs{.ax = 0x4600, .bx = file, .cx = 1}).cf());
    FarPtr text = put("to the file$");
    // Function 09h writes the text up to, but not including, the '$'.
    int21(Regs{.ax = 0x0900, .dx = text.offset, .ds = text.segment});
    int21(Regs{.ax = 0x0200, .dx = '!'});
    write(file, "+");  // the same pointer, after the redirected text
    // Handle 1 is restored from the saved duplicate, which is then closed.
    int21(Regs{.ax = 0x4600, .bx = saved.ax, .cx = 1});
    close(saved.ax);
    close(file);
    EXPECT_EQ(host_read("c/OUT.TXT"), "to the file!+");
    // Created after the restore, so it captures only the next character.
    testing::TeletypeRecorder screen(machine);
    int21(Regs{.ax = 0x0200, .dx = '?'});
    EXPECT_EQ(screen.text(), "?");  // standard output is the console again
}

TEST_F(FilesHandlesTest, HandlesRunOutAtTwenty) {
    std::vector<uint16_t> handles;
    for (;;) {
        Regs r = open("DATA.TXT");
        if (r.cf()) {
            EXPECT_EQ(r.ax, dos_error::TooManyOpenFiles);
            break;
        }
        handles.push_back(r.ax);
        reset_scratch();
    }
    // Twenty handles per process, five of them standard, leave fifteen, numbered 5 through 19.
    EXPECT_EQ(handles.size(), 15u);  // five are the standard handles
    EXPECT_EQ(handles.front(), 5);
    close(handles[3]);
    // handles[3] is handle 8; once closed it is the lowest free handle, so the next open takes it.
    EXPECT_EQ(open("DATA.TXT").ax, handles[3]);  // the lowest free handle comes back
}

TEST_F(FilesHandlesTest, FilesWrittenThroughDosTakeTheMachinesDateAndTime) {
    machine.clock().set({1992, 6, 15}, {9, 30, 21, 0});
    dos_write_file("NEW.TXT", "x");
    // The expected host time uses the time DOS reports rather than the 21 seconds set, since the
    // seconds DOS gives can lag the set clock by a tick.
    Regs now = int21(Regs{.ax = 0x2C00});  // the time as DOS tells it, to the tick
    struct stat st {};
    ASSERT_EQ(::stat(host("c/NEW.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, host_time({1992, 6, 15}, {now.ch(), now.cl(), now.dh(), 0}));
    // And a search reports that time in the directory entry's form.
    FarPtr dta{testing::kScratch, 0x8000};
    int21(Regs{.ax = 0x1A00, .dx = dta.offset, .ds = dta.segment});
    ASSERT_FALSE(with_path(0x4E00, "NEW.TXT").cf());
    // The date word at offset 24 holds year minus 1980 in bits 9 to 15, the month in 5 to 8 and
    // the day in 0 to 4: 12<<9 | 6<<5 | 15 = 6351.
    EXPECT_EQ(mem.peek16(dta + 24), (1992 - 1980) << 9 | 6 << 5 | 15);
    // The time word at offset 22 keeps seconds in two-second units, so 20 or 21 seconds are both
    // stored as 10: 9<<11 | 30<<5 | 10 = 19402.
    EXPECT_EQ(mem.peek16(dta + 22), 9 << 11 | 30 << 5 | 20 / 2);
}

TEST_F(FilesHandlesTest, SearchListsEntriesWithTheirAttributes) {
    host_write("c/dir/b.doc", "12345");
    std::filesystem::create_directories(host("c/dir/sub"));
    FarPtr dta{testing::kScratch, 0x8000};
    int21(Regs{.ax = 0x1A00, .dx = dta.offset, .ds = dta.segment});
    struct Found {
        std::string name;
        uint8_t attributes;
        uint32_t size;
        bool operator==(const Found&) const = default;
    };
    // Collects every match from the DTA (attribute at 21, size at 26, name at 30) through
    // find-first and find-next until carry is set.
    auto search = [&](std::string_view pattern, uint16_t attributes) {
        std::vector<Found> found;
        for (Regs r = with_path(0x4E00, pattern, attributes); !r.cf();
             r = int21(Regs{.ax = 0x4F00}))
            found.push_back({mem.string_at(dta + 30, 13), mem.peek8(dta + 21),
                             mem.peek32(dta.segment, dta.offset + 26)});
        return found;
    };
    // With attribute 0 only plain files come back; 0x10 adds ".", ".." and the subdirectory SUB.
    EXPECT_EQ(search("DIR\\*.*", 0),
              (std::vector<Found>{{"B.DOC", 0x20, 5}, {"INNER.TXT", 0x20, 5}}));
    EXPECT_EQ(search("DIR\\*.*", 0x10), (std::vector<Found>{{".", 0x10, 0},
                                                            {"..", 0x10, 0},
                                                            {"B.DOC", 0x20, 5},
                                                            {"INNER.TXT", 0x20, 5},
                                                            {"SUB", 0x10, 0}}));
    // A lower-case directory and a '?' in the pattern still match.
    EXPECT_EQ(search("dir\\?NNER.*", 0), (std::vector<Found>{{"INNER.TXT", 0x20, 5}}));
    // "*" matches only names without an extension, so DIR is found and the .TXT files are not.
    EXPECT_EQ(search("*", 0x10), (std::vector<Found>{{"DIR", 0x10, 0}}));  // no extension only
    // Read-only plus archive gives 0x21.
    EXPECT_EQ(search("LOCKED.TXT", 0), (std::vector<Found>{{"LOCKED.TXT", 0x21, 6}}));
}

TEST_F(FilesHandlesTest, DirectoriesAttributesAndDelete) {
    ASSERT_FALSE(with_path(0x3900, "NEW").cf());
    ASSERT_FALSE(with_path(0x3B00, "NEW").cf());
    dos_write_file("HERE.TXT", "here");  // relative to the new current directory
    EXPECT_EQ(host_read("c/NEW/HERE.TXT"), "here");
    // Filled with 'x' so that a missing terminator would show in the string read back.
    FarPtr cwd = put(std::string(64, 'x'));
    // Function 47h with DL = 0, the current drive, writes the path with no drive or leading
    // backslash; AX reads 0100h afterwards.
    EXPECT_EQ(int21(Regs{.ax = 0x4700, .si = cwd.offset, .ds = cwd.segment}).ax, 0x0100);
    EXPECT_EQ(mem.string_at(cwd), "NEW");
    // The current directory cannot be removed.
    EXPECT_EQ(with_path(0x3A00, "\\NEW").ax, dos_error::CurrentDirectory);

    EXPECT_EQ(with_path(0x4300, "HERE.TXT").cx, 0x20);
    // Attribute 01h makes the file read-only, so delete is refused until 20h is set back.
    ASSERT_FALSE(with_path(0x4301, "HERE.TXT", 0x01).cf());
    EXPECT_EQ(with_path(0x4300, "HERE.TXT").cx, 0x21);
    EXPECT_EQ(with_path(0x4100, "HERE.TXT").ax, dos_error::AccessDenied);
    ASSERT_FALSE(with_path(0x4301, "HERE.TXT", 0x20).cf());
    ASSERT_FALSE(with_path(0x4100, "HERE.TXT").cf());
    EXPECT_FALSE(std::filesystem::exists(host("c/NEW/HERE.TXT")));

    // Leaving NEW first is what lets it be removed.
    ASSERT_FALSE(with_path(0x3B00, "..").cf());
    ASSERT_FALSE(with_path(0x3A00, "NEW").cf());
    EXPECT_FALSE(std::filesystem::exists(host("c/NEW")));
}

TEST_F(FilesHandlesTest, DiskTransfersGoThroughTheDiskBiosWithDosBusy) {
    std::vector<std::pair<uint8_t, uint8_t>> transfers;  // sectors, InDOS during the call
    FarPtr previous = machine.interrupts().vector(0x13);
    // Records the sector count and InDOS for each read (02h) or write (03h) and passes every call
    // on to the previous handler.
    auto hook = machine.interrupts().place({0x8E00, 0}, [&](Regs& r) {
        if (r.ah() == 0x02 || r.ah() == 0x03) transfers.push_back({r.al(), dos.in_dos()});
        machine.interrupts().call(previous, r);
    });
    machine.interrupts().set_vector(0x13, {0x8E00, 0});
    uint16_t h = create("BIG.DAT").ax;
    // Cleared after the create so that only the write's transfers are counted.
    transfers.clear();
    uint64_t before = machine.now();
    // 40 sectors of 512 bytes taken from 2000:0000.
    Regs r = int21(Regs{.ax = 0x4000, .bx = h, .cx = 40 * 512, .dx = 0, .ds = 0x2000});
    EXPECT_EQ(r.ax, 40 * 512);
    // Forty sectors in pieces of at most a track, each taking its time inside DOS.
    EXPECT_EQ(transfers, (std::vector<std::pair<uint8_t, uint8_t>>{{18, 1}, {18, 1}, {4, 1}}));
    // Machine time must advance by at least the cost of 40 sectors.
    EXPECT_GE(machine.now() - before, 40 * SystemBios::kPitClocksPerSector);
    EXPECT_EQ(dos.in_dos(), 0);
}

TEST_F(FilesHandlesTest, ALargeFileIsCopiedAndReadQuickly) {
    // The host's page cache in memory, where there is one, so that the time measured is the
    // machine's and not the host disk's.
    std::filesystem::path shm = "/dev/shm";
    // Falls back to host("e") when /dev/shm is absent.
    std::filesystem::path place =
        std::filesystem::is_directory(shm) ? shm / host_.filename() : host("e");
    std::filesystem::create_directories(place);
    // Removes the directory when the test ends, pass or fail, since it may lie outside the
    // fixture's host tree.
    struct Cleanup {
        std::filesystem::path p;
        ~Cleanup() { std::filesystem::remove_all(p); }
    } cleanup{place};
    dos.drives().map('E', place);
    // 70 MiB, written below as seventy 1 MiB blocks.
    constexpr std::size_t kBytes = 70u << 20;
    {
        std::ofstream big(place / "big.dat", std::ios::binary);
        std::string block(1 << 20, 'x');
        for (std::size_t i = 0; i < kBytes / block.size(); ++i)
            big << block;
    }
    auto start = std::chrono::steady_clock::now();
    uint16_t in = open_ok("E:BIG.DAT");
    uint16_t out = create("E:COPY.DAT").ax;
    // 0xFE00 is 65024 bytes, 127 sectors, the largest multiple of 512 a 16-bit count holds; 70 MiB
    // takes 1128 full reads and one partial read.
    constexpr uint16_t kChunk = 0xFE00;
    std::size_t copied = 0;
    for (;;) {
        Regs r = int21(Regs{.ax = 0x3F00, .bx = in, .cx = kChunk, .dx = 0, .ds = 0x2000});
        ASSERT_FALSE(r.cf());
        // A read that returns 0 bytes marks the end of the file.
        if (r.ax == 0) break;
        ASSERT_EQ(int21(Regs{.ax = 0x4000, .bx = out, .cx = r.ax, .dx = 0, .ds = 0x2000}).ax, r.ax);
        copied += r.ax;
    }
    close(in);
    close(out);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(copied, kBytes);
    EXPECT_EQ(std::filesystem::file_size(place / "COPY.DAT"), kBytes);
    // The host time is kept as a test property whether or not the limit below holds.
    RecordProperty("host_seconds", std::to_string(seconds));
    // The limit is on host wall time, not on machine time.
    EXPECT_LT(seconds, 1.0);
}

}  // namespace
}  // namespace platform
