// Batch runs on the whole PC: DVANRPT started by EXEC under DOS, the note file copied by the
// command interpreter, files on drive C in a host directory, and the printer a host file
// that goes off line once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixture_files.h"
#include "machine_fixture.h"

namespace rpt::testing {
namespace {

namespace fs = std::filesystem;

class BatchMachineTest : public MachineFixture {
  protected:
    BatchMachineTest() {
        machine_.printer().set_target(platform::PrinterTarget::to_file(root_ / "printed.out"));
        Write("DVANRPT.DEF", Fixture("paged.def"));
        Write("DVANRPT.DOC", Fixture("mixed.doc"));
    }

    int Run(std::string_view tail) {
        const platform::RunResult result = machine_.dos().run("DVANRPT", tail);
        machine_.printer().end_job();
        EXPECT_EQ(result.error, 0);
        return result.code;
    }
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
