// Paths on drives over host directories: case-blind resolution, upper-case creation, 8.3
// visibility, devices in every directory, and confinement to the drive's directory.
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace platform {
namespace {

using testing::DosFixture;

class FilesPathsTest : public DosFixture {
  protected:
    FilesPathsTest() {
        host_write("c/dvan/Notes.doc", "notes");
        host_write("c/Mixed/lower.txt", "lower");
        host_write("c/toolongname.txt", "long");
        host_write("c/two.dots.txt", "dots");
        host_write("c/with space.txt", "space");
        host_write("outside/secret.txt", "secret");
    }
};

TEST_F(FilesPathsTest, ResolvesCaseBlindComponentByComponent) {
    struct Case {
        const char* path;
        uint16_t error;  // 0: the content comes back
        const char* content;
    };
    const Case cases[] = {
        {"C:\\DVAN\\NOTES.DOC", 0, "notes"},
        {"c:\\dvan\\notes.doc", 0, "notes"},
        {"dvan/Notes.Doc", 0, "notes"},
        {"\\DVAN\\..\\DVAN\\.\\NOTES.DOC", 0, "notes"},
        {"C:MIXED\\LOWER.TXT", 0, "lower"},
        {"\\DVAN\\NOTES.DOCX", 0, "notes"},                  // DOS cuts the extension to three
        {"\\TOOLONGNAME.TXT", dos_error::FileNotFound, ""},  // cut to TOOLONGN.TXT, not there
        {"\\TWO.DOTS.TXT", dos_error::FileNotFound, ""},
        {"\\WITH SPACE.TXT", dos_error::FileNotFound, ""},
        {"\\NOPE\\NOTES.DOC", dos_error::PathNotFound, ""},
        {"\\DVAN\\NOTES.DOC\\X", dos_error::PathNotFound, ""},
        {"Q:\\DVAN\\NOTES.DOC", dos_error::PathNotFound, ""},  // no such drive
        {"\\DVAN", dos_error::AccessDenied, ""},               // a directory
    };
    for (const auto& c : cases) {
        uint16_t error = 0;
        std::string content = dos_read_file(c.path, &error);
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(content, c.content) << c.path;
        reset_scratch();
    }
}

TEST_F(FilesPathsTest, NewNamesAreCreatedInUpperCaseInsideExistingDirectories) {
    dos_write_file("c:\\dvan\\new.txt", "made");
    ASSERT_FALSE(with_path(0x3900, "c:\\dvan\\sub").cf());
    dos_write_file("c:\\DVAN\\Sub\\deep.doc", "deep");
    EXPECT_EQ(host_read("c/dvan/NEW.TXT"), "made");
    EXPECT_EQ(host_read("c/dvan/SUB/DEEP.DOC"), "deep");
    // Creating over an existing host name keeps that name rather than adding a second file.
    dos_write_file("C:\\DVAN\\NOTES.DOC", "rewritten");
    EXPECT_EQ(host_read("c/dvan/Notes.doc"), "rewritten");
    EXPECT_FALSE(std::filesystem::exists(host("c/dvan/NOTES.DOC")));
}

TEST_F(FilesPathsTest, OnlyNamesThatFitEightDotThreeAreListed) {
    host_write("c/Dup.txt", "a");
    host_write("c/DUP.TXT", "b");  // the same DOS name: one entry
    std::vector<std::string> names;
    FarPtr dta{testing::kScratch, 0x8000};
    Regs set;
    set.ax = 0x1A00;
    set.ds = dta.segment;
    set.dx = dta.offset;
    int21(set);
    for (Regs r = with_path(0x4E00, "\\*.*", 0x10); !r.cf(); r = int21(Regs{.ax = 0x4F00}))
        names.push_back(mem.string_at(dta + 30, 13));
    EXPECT_EQ(names, (std::vector<std::string>{"DUP.TXT", "DVAN", "MIXED"}));
}

TEST_F(FilesPathsTest, DevicesWorkInEveryDirectoryWithOrWithoutExtension) {
    for (const char* path : {"NUL", "nul.txt", "C:\\DVAN\\NUL", "\\MIXED\\NUL.DOC"}) {
        Regs r = open(path, 2);
        ASSERT_FALSE(r.cf()) << path;
        std::string text;
        EXPECT_EQ(read(r.ax, 10, text).ax, 0) << path;
        EXPECT_EQ(write(r.ax, "gone").ax, 4) << path;
        Regs info = int21(Regs{.ax = 0x4400, .bx = r.ax});
        EXPECT_TRUE(info.dx & 0x80) << path << " is a device";
        close(r.ax);
        reset_scratch();
    }
    // A device in a directory that does not exist is not there either.
    EXPECT_EQ(open("\\NOPE\\NUL").ax, dos_error::PathNotFound);
    // Devices are neither files to delete nor names for new directories.
    EXPECT_EQ(with_path(0x4100, "\\DVAN\\PRN").ax, dos_error::AccessDenied);
    EXPECT_EQ(with_path(0x3900, "\\CON").ax, dos_error::AccessDenied);
    EXPECT_FALSE(std::filesystem::exists(host("c/dvan/PRN")));
}

TEST_F(FilesPathsTest, ConsoleDeviceWritesThroughTheVideoBios) {
    testing::TeletypeRecorder screen(machine);
    Regs r = open("\\DVAN\\CON.TXT", 1);
    ASSERT_FALSE(r.cf());
    write(r.ax, "hi\r\n");
    EXPECT_EQ(screen.text(), "hi\r\n");
}

// Every drive keeps its programs inside its own host directory.
class FilesConfinementTest : public DosFixture, public ::testing::WithParamInterface<char> {
  protected:
    FilesConfinementTest() {
        host_write("outside/secret.txt", "secret");
        host_write("a/inside.txt", "inside");
        host_write("d/inside.txt", "inside");
        dos.drives().map('A', host("a"), true);
        dos.drives().map('D', host("d"));
        host_write("c/inside.txt", "inside");
        std::string root(1, static_cast<char>(GetParam() - 'A' + 'a'));
        std::filesystem::create_directories(host(root + "/sub"));
        std::filesystem::create_symlink(host("outside"), host(root + "/away"));
        std::filesystem::create_symlink(host("outside/secret.txt"), host(root + "/leak.txt"));
        std::filesystem::create_symlink(host("outside/new.txt"), host(root + "/dangle.txt"));
        std::filesystem::create_symlink(host(root + "/inside.txt"), host(root + "/sub/near.txt"));
    }
    std::string drive(std::string_view path) const {
        return std::string(1, GetParam()) + ":" + std::string(path);
    }
};

TEST_P(FilesConfinementTest, NoPathLeavesTheDrive) {
    struct Case {
        const char* path;
        uint16_t error;
    };
    const Case cases[] = {
        {"\\..\\outside\\secret.txt", dos_error::PathNotFound},
        {"..\\outside\\secret.txt", dos_error::PathNotFound},
        {"\\SUB\\..\\..\\outside\\secret.txt", dos_error::PathNotFound},
        {"/../../../../etc/passwd", dos_error::PathNotFound},
        {"\\AWAY\\SECRET.TXT", dos_error::AccessDenied},  // a link to a directory outside
        {"\\LEAK.TXT", dos_error::AccessDenied},          // a link to a file outside
        {"\\SUB\\NEAR.TXT", 0},                           // a link that stays inside
    };
    for (const auto& c : cases) {
        uint16_t error = 0;
        std::string content = dos_read_file(drive(c.path), &error);
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(content, c.error ? "" : "inside") << c.path;
        reset_scratch();
    }
    // Nothing can be written through a link that leaves the drive, not even a new file.
    EXPECT_EQ(create(drive("\\LEAK.TXT")).ax, dos_error::AccessDenied);
    EXPECT_EQ(create(drive("\\DANGLE.TXT")).ax, dos_error::AccessDenied);
    EXPECT_EQ(with_path(0x4100, drive("\\LEAK.TXT")).ax, dos_error::AccessDenied);
    EXPECT_EQ(with_path(0x3B00, drive("\\AWAY")).ax, dos_error::AccessDenied);
    EXPECT_EQ(host_read("outside/secret.txt"), "secret");
    EXPECT_FALSE(std::filesystem::exists(host("outside/new.txt")));
    // The current directory cannot climb out either.
    EXPECT_FALSE(with_path(0x3B00, drive("\\SUB")).cf());
    EXPECT_EQ(with_path(0x3B00, drive("..\\..")).ax, dos_error::PathNotFound);
}

INSTANTIATE_TEST_SUITE_P(Drives, FilesConfinementTest, ::testing::Values('A', 'C', 'D'));

}  // namespace
}  // namespace platform
