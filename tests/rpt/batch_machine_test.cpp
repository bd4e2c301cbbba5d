// Batch runs on the whole PC: DVANRPT started by EXEC under DOS, the note file copied by the
// command interpreter, files on drive C in a host directory, and the printer a host file
// that goes off line once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixture_files.h"
#include "platform/command.h"
#include "platform/machine.h"
#include "rpt/setup/program.h"

namespace rpt::testing {
namespace {

namespace fs = std::filesystem;

class BatchMachineTest : public ::testing::Test {
  protected:
    BatchMachineTest()
        : root_(fs::temp_directory_path() /
                ("dvanrpt-batch-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(root_);
        fs::create_directories(root_);
        machine_.dos().drives().map('C', root_);
        machine_.dos().drives().set_current(2);
        machine_.printer().set_target(platform::PrinterTarget::to_file(root_ / "printed.out"));
        RegisterDvanrpt(machine_.dos(), shell_);
        Write("DVANRPT.DEF", Fixture("paged.def"));
        Write("DVANRPT.DOC", Fixture("mixed.doc"));
    }
    ~BatchMachineTest() override { fs::remove_all(root_); }

    std::string Read(const char* name) {
        std::ifstream in(root_ / name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const char* name, const std::string& text) {
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    std::string Shown(int row) {
        std::string text = machine_.screen().row_text(row - 1);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    int Run(std::string_view tail) {
        const platform::RunResult result = machine_.dos().run("DVANRPT", tail);
        machine_.printer().end_job();
        EXPECT_EQ(result.error, 0);
        return result.code;
    }

    fs::path root_;
    platform::Machine machine_;
    platform::Shell shell_{machine_};
};

TEST_F(BatchMachineTest, NoReportWritesTheReportRejectExportAndSelectionFiles) {
    Write("DVANRPT.SEL", Fixture("mixed.sel"));
    EXPECT_EQ(Run(" BATCH NOREPORT HIDECHAR"), 0);
    EXPECT_EQ(Read("DVANRPT.WRK"), Fixture("mixed.doc"));
    EXPECT_EQ(Read("DVANRPT.PRN"), Fixture("mixed.prn"));
    EXPECT_EQ(Read("DVANRPT.REJ"), Fixture("mixed.rej"));
    EXPECT_EQ(Read("DVANRPT.EXP"), Fixture("mixed.exp"));
    EXPECT_EQ(Read("DVANRPT.SEL"), Fixture("mixed_saved.sel"));
    EXPECT_FALSE(fs::exists(root_ / "BATCH.FLG"));
    EXPECT_FALSE(fs::exists(root_ / "printed.out"));
    EXPECT_EQ(Shown(1), "Thanks for using Dialvane...");
}

TEST_F(BatchMachineTest, AnOffLinePrinterIsRetriedFromItsDialogAndGetsReportAndGraph) {
    Write("DVANRPT.SEL", Fixture("printed.sel"));
    machine_.printer().set_online(false);
    bool dialog_seen = false;
    // Far enough ahead that the run waits in the dialog by then; waiting lets time pass.
    machine_.timeline().at(5000, [&](platform::Machine& m) {
        dialog_seen = Shown(24).find("Fix printer problem and press <Enter> or <Esc> to quit.") !=
                      std::string::npos;
        m.printer().set_online(true);
        m.keyboard().tap("Enter");
    });
    EXPECT_EQ(Run(" BATCH GRAPH2"), 0);
    EXPECT_TRUE(dialog_seen);
    EXPECT_EQ(Read("DVANRPT.PRN"), Fixture("printed.prn"));
    EXPECT_EQ(Read("printed.out"), Fixture("printed_printer.out"));
}

TEST_F(BatchMachineTest, AnEmptyNoteFileLeavesAnEmptyReportAndNoRejectFile) {
    Write("DVANRPT.DOC", "");
    Write("DVANRPT.SEL", Fixture("mixed.sel"));
    EXPECT_EQ(Run(" BATCH NOREPORT"), 0);
    EXPECT_EQ(Read("DVANRPT.PRN"), "");
    EXPECT_EQ(Read("DVANRPT.EXP"), "");
    EXPECT_FALSE(fs::exists(root_ / "DVANRPT.REJ"));
}

}  // namespace
}  // namespace rpt::testing
