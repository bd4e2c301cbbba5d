// The diagnostic dump: its lines byte for byte, ranges widened to whole lines, the sections of
// the file, a second dump replacing the first, and a directory that is not there.
#include <cstddef>
#include <cstdio>
#include <sstream>
#include <vector>

#include "../platform/dos_fixture.h"
#include "popup_fixture.h"
#include "tsr/monitor/dump.h"
#include "tsr/window/dos_file.h"

namespace tsr {
namespace {

class DumpTest : public PopupTest {
  protected:
    // Reads the whole of DVNDUMP from the dvan directory under the host home as raw bytes.
    std::string dump_file() {
        std::ifstream in(home / "dvan" / "DVNDUMP", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Splits at CR LF; bytes after the last CR LF fail the check, so every line must be ended.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t at = 0;
        for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
        EXPECT_EQ(at, text.size()) << "text after the last CR LF";
        return lines;
    }
    // fdumpf into a file of its own; its lines.
    std::vector<std::string> dump_range(uint16_t segment, uint16_t first, uint16_t end) {
        // The DOS path C:\dvan\range.txt lands on the host as RANGE.TXT, the name read back below.
        DataText path(resident, "C:\\dvan\\range.txt");
        const int16_t handle = ffopen(resident, path, 'w');
        // A positive handle means the open worked; fdumpf writes to that handle and the file is
        // closed before it is read.
        EXPECT_GT(handle, 0);
        fdumpf(resident, segment, first, end, handle);
        ffclose(resident, handle);
        std::ifstream in(home / "dvan" / "RANGE.TXT", std::ios::binary);
        return Lines({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    static std::string Hex4(unsigned value) {
        char text[8];
        std::snprintf(text, sizeof text, "%04X", value);
        return text;
    }
};

TEST_F(DumpTest, ALineShowsAddressBytesAndText) {
    // The bytes cover the edges of the text column: below 0x20, 0x7F and 0x80 upwards; the last
    // five stay 0.
    const uint8_t bytes[16] = {'A', 'B', 'C', 0, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF, 'z'};
    for (uint16_t i = 0; i < 16; ++i)
        machine.memory().poke8(0x9000, static_cast<uint16_t>(0x10 + i), bytes[i]);
    const std::vector<std::string> lines = dump_range(0x9000, 0x10, 0x1F);
    // A line is the address, a blank, sixteen bytes as two hex digits and a blank each, one more
    // blank, then sixteen characters where 0x00, 0x1F, 0x80 and 0xFF show as dots and 0x20, 0x7E
    // and 0x7F as themselves: 10 + 48 + 1 + 16 = 75.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "9000:0010 41 42 43 00 1F 20 7E 7F 80 FF 7A 00 00 00 00 00  ABC.. ~\x7F..z.....");
}

TEST_F(DumpTest, RangesWidenToWholeLines) {
    struct Case {
        uint16_t segment, first, end;
        std::size_t lines;
        const char* first_address;
        const char* last_address;
    } cases[] = {
        {0x0040, 0, 0x90, 10, "0040:0000", "0040:0090"},
        {0x0000, 0, 0x400, 65, "0000:0000", "0000:0400"},
        {0x9000, 0x13, 0x25, 2, "9000:0010", "9000:0020"},
        {0x9000, 0x10, 0x10, 1, "9000:0010", "9000:0010"},
        {0x9000, 0xFFF5, 0xFFFF, 1, "9000:FFF0", "9000:FFF0"},
    };
    // The first offset rounds down to a multiple of 16 and the end is included: 0x13 to 0x25 gives
    // lines at 0x10 and 0x20, 0 to 0x400 gives 65 lines, and 0xFFF5 to 0xFFFF gives only 0xFFF0,
    // with no wrap past the segment's end.
    for (const Case& c : cases) {
        const std::vector<std::string> lines = dump_range(c.segment, c.first, c.end);
        ASSERT_EQ(lines.size(), c.lines) << c.first_address;
        EXPECT_EQ(lines.front().substr(0, 9), c.first_address);
        EXPECT_EQ(lines.back().substr(0, 9), c.last_address);
        for (const std::string& line : lines)
            EXPECT_EQ(line.size(), 75u);
    }
}

TEST_F(DumpTest, TheFileHoldsTablesBiosDataAndBothSegments) {
    WriteDump(resident);
    const std::vector<std::string> lines = Lines(dump_file());
    // The code segment is dumped one paragraph per line from its start through the paragraph where
    // the data segment begins, and the data segment through the paragraph holding EAM.
    const std::size_t code_lines = (resident.segments().data - resident.segments().code) + 1;
    const std::size_t data_lines = dg().EAM / 16 + 1;
    // 65 lines from 0000:0000, a blank, 10 lines from 0040:0000, a blank, three lines heading the
    // code segment, its lines, a blank, four lines heading the data segment, and its lines.
    ASSERT_EQ(lines.size(), 65 + 1 + 10 + 1 + 3 + code_lines + 1 + 4 + data_lines);

    std::size_t at = 0;
    EXPECT_EQ(lines[at].substr(0, 9), "0000:0000");
    at += 65;
    EXPECT_EQ(lines[at++], "");
    EXPECT_EQ(lines[at].substr(0, 9), "0040:0000");
    at += 10;
    EXPECT_EQ(lines[at++], "");
    EXPECT_EQ(lines[at++], "dump of pgroup");
    // Field offsets appear as 0x and four upper-case hex digits, each followed by a blank except
    // on the dcps line.
    EXPECT_EQ(lines[at++], "&pgtimr=0x" + Hex4(offsetof(CodeSegment, pgtimr)) + " &pgcooo=0x" +
                               Hex4(offsetof(CodeSegment, pgcooo)) + " ");
    EXPECT_EQ(lines[at++], "");
    EXPECT_EQ(lines[at].substr(0, 9), Hex4(resident.segments().code) + ":0000");
    at += code_lines;
    EXPECT_EQ(lines[at++], "");
    EXPECT_EQ(lines[at++], "dump of dgroup");
    const NoteTimer& t = dg().timer;
    auto off = [&](const void* field) { return Hex4(resident.offset_of(field)); };
    EXPECT_EQ(lines[at++], "&tlo=0x" + off(&t.tlo) + " &tlo2=0x" + off(&t.tlo2) + " &tlo3=0x" +
                               off(&t.tlo3) + " ");
    EXPECT_EQ(lines[at++],
              "&dcps=0x" + off(&t.dcps) + " &dcpm=0x" + off(&t.dcpm) + " &dcph=0x" + off(&t.dcph));
    EXPECT_EQ(lines[at++], "&too=0x" + off(&t.tlo.past_midnight) + " &too2=0x" +
                               off(&t.tlo2.past_midnight) + " &too3=0x" +
                               off(&t.tlo3.past_midnight) + " ");
    // The data segment begins with the signature's first byte and, after it, the code segment.
    const uint16_t code = resident.segments().code;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%04X:0000 DA", resident.ds());
    EXPECT_EQ(lines[at].substr(0, 12), expected);
    // The code segment word is at offset 9, low byte first, so its digits begin at column 10 + 9 ×
    // 3 of the line.
    std::snprintf(expected, sizeof expected, "%02X %02X", code & 0xFF, code >> 8);
    EXPECT_EQ(lines[at].substr(10 + 9 * 3, 5), expected);
    // The last line is the paragraph that holds EAM.
    EXPECT_EQ(lines.back().substr(0, 9), Hex4(resident.ds()) + ":" + Hex4(dg().EAM & ~15u));
}

TEST_F(DumpTest, ASecondDumpReplacesTheFirst) {
    WriteDump(resident);
    const std::size_t size = dump_file().size();
    WriteDump(resident);
    // An equal size shows the file is rewritten, not appended to.
    EXPECT_EQ(dump_file().size(), size);
}

TEST_F(DumpTest, AMissingDirectoryIsReportedAndNoFileWritten) {
    platform::testing::TeletypeRecorder teletype(machine);
    // A directory that does not exist leaves the dump file no place to be created.
    resident.put_string(dg().params.P.PDIRECT, "\\gone\\");
    WriteDump(resident);
    // The message goes out through the teletype and so also shows on the top screen row.
    EXPECT_EQ(teletype.text(), "error creating (with ifnot) dump file");
    EXPECT_EQ(row_text(0).substr(0, 37), "error creating (with ifnot) dump file");
    // The missing directory is not made on the host either.
    EXPECT_FALSE(std::filesystem::exists(home / "GONE"));
}

TEST_F(DumpTest, F8InTheNoteWindowDumpsAndTheWindowStaysOpen) {
    // Types ab, dumps with F8, takes one screen capture, types c and closes with F1.
    run({"ab", "<F8>", "[screen]", "c", "<F1>"});
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0][0], kTop);
    EXPECT_EQ(screens[0][2].substr(0, 4), "\xB3 ab");
    EXPECT_EQ(dump_file().substr(0, 9), "0000:0000");
    // The note holds the text typed before and after F8, so the dump left the window's editing
    // undisturbed.
    EXPECT_EQ(note_file(), "06-15-92 09:00:00 09:05:00 00:05:00 abc\r\n");
}

}  // namespace
}  // namespace tsr
