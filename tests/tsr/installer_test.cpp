// DVANTSR started through DOS: the command line into the resident parameters, installation,
// the report of a resident copy, its removal and every refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/machine.h"
#include "tsr/monitor/program.h"
#include "tsr/monitor/vectors.h"

namespace tsr {
namespace {

// The seven vectors DVANTSR takes over on installation, the same numbers the layout test finds in
// the code segment's IVT table.
constexpr std::size_t kVectors[] = {0x05, 0x08, 0x09, 0x10, 0x13, 0x1C, 0x28};

// Runs DVANTSR by name through the emulated DOS. A test that reuses its machine sees whatever an
// earlier start left resident.
class InstallerTest : public ::testing::Test {
  protected:
    InstallerTest() { RegisterDvantsr(machine.dos()); }

    platform::RunResult start(std::string_view tail) {
        // Clears the screen first, so the rows read afterward show only this start's messages.
        clear_screen();
        return machine.dos().run("DVANTSR", tail);
    }
    void clear_screen() {
        platform::Regs regs;
        regs.ax = 0x0003;  // AH=00h set mode 3
        machine.int86(0x10, regs);
    }
    std::string row(int r) {
        std::string text = machine.screen().row_text(r);
        // Drops trailing blanks. On an all-blank row, find_last_not_of returns npos, and npos + 1
        // wraps to 0, giving an empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // Every paragraph that starts with the whole signature.
    std::vector<uint16_t> signatures() {
        std::vector<uint16_t> found;
        // Checks offset 0 of every paragraph below A000h, so a signature that does not begin on a
        // paragraph boundary is not counted.
        for (uint32_t s = 0; s < 0xA000; ++s)
            if (std::memcmp(machine.memory().span(uint16_t(s), 0, kProgIdBytes).data(), kProgId,
                            kProgIdBytes) == 0)
                found.push_back(uint16_t(s));
        return found;
    }
    // The resident copy, found by its signature.
    Resident& resident() {
        auto found = signatures();
        // Zero copies or more than one copy make the fixture throw, so a test can only bind a
        // single resident copy.
        if (found.size() != 1) throw std::logic_error("not exactly one resident copy");
        const auto& id = machine.memory().overlay<IdentityHeader>(found[0], 0);
        const auto& header = machine.memory().overlay<CodeHeader>(id.code_segment, 0);
        // The identity header at the signature names the code segment, and the code header there
        // gives the PSP, code and data segments. Each call re-emplaces view in place, so a
        // reference from an earlier call now sees the newest binding.
        view.emplace(machine, Segments{header.PXP, header.code_segment, header.data_segment});
        return *view;
    }
    std::string trimmed(const char* text) {
        std::string s(text);
        // The same trailing-blank trim, used for the blank-padded value texts.
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    bool hooked_by(Resident& r) {
        // Walks the copy's IVT table up to its zero-numbered end. Any vector that no longer points
        // at that copy's own handler makes the result false.
        for (const VectorEntry* e = r.code().IVT; e->number != 0; ++e)
            if (machine.interrupts().vector(uint8_t(e->number)) != platform::FarPtr(e->handler))
                return false;
        return true;
    }

    platform::Machine machine;
    std::optional<Resident> view;
};

// Words in the tail fill, in order: the hot key with an optional label, PTIME, PDIG, the drive,
// the directory, the file and PFLAG. "=hex" sets PARAG. A word that is missing keeps its default,
// but "x3" read for PDIG gives 0.
TEST_F(InstallerTest, CommandLinesIntoResidentValues) {
    // PTIME is the given count times 18: 3 gives 54, 1 gives 18, 10 gives 180, and -1 gives FFEEh.
    // The label is cut to ten characters and the file to twelve. The B0h, FFh, tab and 01h bytes
    // in one tail separate words like blanks.
    struct Case {
        const char* tail;
        uint16_t parag;
        uint8_t hot_key;
        const char* label;
        uint16_t ptime, pdig;
        char drive;
        const char* directory;
        const char* file;
        uint16_t pflag;
    } cases[] = {
        {"", 0x80, 0x02, "ALT-!", 0, 0x11, 'C', "\\dvan\\", "dialvane.doc", 0},
        {" 02! 3 10 C \\DVAN\\ DVANRPT.DOC", 0x80, 0x02, "ALT-!", 54, 0x10, 'C', "\\DVAN\\",
         "DVANRPT.DOC", 0},
        {" =100 2E", 0x100, 0x2E, "ALT-", 0, 0x11, 'C', "\\dvan\\", "dialvane.doc", 0},
        {" 3bPhone 3x x3", 0x80, 0x3B, "ALT-Phone", 54, 0, 'C', "\\dvan\\", "dialvane.doc", 0},
        {" 02ABCDEFGHIJKLM -1", 0x80, 0x02, "ALT-ABCDEFGHIJ", 0xFFEE, 0x11, 'C', "\\dvan\\",
         "dialvane.doc", 0},
        {" 02!\xB0"
         "10\xFF"
         "20\t\x01"
         "d",
         0x80, 0x02, "ALT-!", 180, 0x20, 'd', "\\dvan\\", "dialvane.doc", 0},
        {" 02! 1 11 A \\NOTES\\ ABCDEFGHIJKLMNOP 1 EXTRA", 0x80, 0x02, "ALT-!", 18, 0x11, 'A',
         "\\NOTES\\", "ABCDEFGHIJKL", 1},
        {" 5", 0x80, 0x05, "ALT-", 0, 0x11, 'C', "\\dvan\\", "dialvane.doc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        // Each case gets a fresh machine, so every install starts from empty memory and default
        // values.
        platform::Machine fresh;
        RegisterDvantsr(fresh.dos());
        const platform::RunResult run = fresh.dos().run("DVANTSR", c.tail);
        ASSERT_EQ(run.how, platform::Termination::Resident);
        EXPECT_EQ(run.code, 0x31);

        // The INT 8 vector's segment word sits at 0:0022h (8 * 4 + 2). That segment is the code
        // segment, which begins kPspParagraphs after the PSP.
        const uint16_t psp = fresh.memory().peek16(0, 0x08 * 4 + 2) - kPspParagraphs;
        Resident r(fresh, Segments::AfterPsp(psp));
        ResidentData& dg = r.data();
        EXPECT_EQ(dg.PARAG, c.parag);
        EXPECT_EQ(dg.id.MHOTKEY, c.hot_key);
        EXPECT_EQ(r.code().header.CSHOT, c.hot_key);
        EXPECT_STREQ(dg.id.CHOT, c.label);
        const ParamRecord& p = dg.params.P;
        EXPECT_EQ(p.PTIME, c.ptime);
        EXPECT_EQ(p.PDIG, c.pdig);
        EXPECT_EQ(p.PDRIVE, c.drive);
        EXPECT_EQ(trimmed(dg.params.value_text[3]), c.directory);
        EXPECT_EQ(trimmed(dg.params.value_text[4]), c.file);
        EXPECT_EQ(p.PFLAG, c.pflag);
        // LINE_MASK keeps only PDIG's high nibble: 11h and 10h give 10h, and 20h gives 20h.
        EXPECT_EQ(r.code().line.LINE_MASK, c.pdig & 0xF0);
        // Kept: from the PSP to the end of the resident area, one paragraph more, the reserve.
        EXPECT_EQ(dg.TRAMT, r.ds() + dg.EAM / 16 + 1 + c.parag - psp);
        // The size word at offset 3 of the DOS memory block header, one paragraph below the PSP,
        // must equal TRAMT, so DOS kept exactly the amount the copy computed.
        EXPECT_EQ(fresh.memory().peek16(psp - 1, 3), dg.TRAMT) << "the block DOS kept";
    }
}

TEST_F(InstallerTest, InstallationTakesTheVectorsAndLeavesTheRestToDos) {
    const platform::RunResult run = start(" 02! 3 10");
    ASSERT_EQ(run.how, platform::Termination::Resident);
    Resident& r = resident();
    EXPECT_TRUE(hooked_by(r));
    for (std::size_t v : kVectors)
        EXPECT_TRUE(machine.interrupts().has_handler(machine.interrupts().vector(uint8_t(v))));
    // PRIORINT holds the INT 8 vector as it was before installation, here the ROM timer routine.
    EXPECT_EQ(PRIORINT(r, 0x08), (platform::FarPtr{platform::seg::Rom, platform::rom::Timer}));
    EXPECT_EQ(r.code().saved.indos, machine.dos().in_dos_address());
    // The version is kept with the major number in the high byte and the minor in the low byte, so
    // DOS 3.30 is 031Eh.
    EXPECT_EQ(r.code().saved.dos_version, 0x031E);
    const uint16_t environment = machine.memory().peek16(r.segments().psp, 0x2C);
    // An owner word of zero at offset 1 of the environment's memory block header means DOS counts
    // that block as free.
    EXPECT_EQ(machine.memory().peek16(environment - 1, 1), 0u) << "the environment is freed";
    EXPECT_EQ(row(0), "Dialvane 1.1");
    EXPECT_EQ(row(1), "Dialvane(TM) Copyright (C) 1991 Quorva. All rights reserved.");
    EXPECT_EQ(machine.speaker().tones().size(), 2u) << "the hot key's confirmation";
}

TEST_F(InstallerTest, ASecondStartReportsTheResidentCopy) {
    start("");
    Resident& r = resident();
    // An uppercase " U", a new hot key " 03" and an unknown word all only report. Removal is asked
    // for only by the lowercase forms in the removal test.
    for (const char* tail : {"", " U", " 03", " xyz"}) {
        SCOPED_TRACE(tail);
        const platform::RunResult run = start(tail);
        EXPECT_EQ(run.how, platform::Termination::Normal);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(row(0), "Dialvane  hotkey=02=ALT-! 0080 parag.");
        EXPECT_EQ(row(1), "");
        EXPECT_TRUE(hooked_by(r));
        EXPECT_EQ(signatures().size(), 1u) << "the report leaves no second signature behind";
    }
}

TEST_F(InstallerTest, ReportShowsTheResidentHotKeyAndReserve) {
    // Reserve 1A0h paragraphs and hot key 3Bh with the label F5. A second start must report these
    // resident values rather than its own defaults.
    start(" =1A0 3BF5");
    clear_screen();
    machine.dos().run("DVANTSR", "");
    EXPECT_EQ(row(0), "Dialvane  hotkey=3B=ALT-F5 01A0 parag.");
}

TEST_F(InstallerTest, RemovalRestoresTheVectorsAndReleasesTheCopy) {
    // Each tail reinstalls on the same machine. before[] is taken ahead of each install, so
    // removal must bring every vector back to its state before that install.
    for (const char* tail : {" u", " uninstall", " u2"}) {
        SCOPED_TRACE(tail);
        platform::FarPtr before[std::size(kVectors)];
        for (std::size_t i = 0; i < std::size(kVectors); ++i)
            before[i] = machine.interrupts().vector(uint8_t(kVectors[i]));
        start("");
        const uint16_t psp = resident().segments().psp;
        // Kept so the test can check that the timer handler is no longer placed once the copy is
        // released.
        const platform::FarPtr timer_entry = resident().entry_point(Entry::INT8);

        const platform::RunResult run = start(tail);
        EXPECT_EQ(run.how, platform::Termination::Normal);
        EXPECT_EQ(row(0), "Dialvane  hotkey=02=ALT-! 0080 parag.");
        EXPECT_EQ(row(1), "UNINSTALLED");
        for (std::size_t i = 0; i < std::size(kVectors); ++i)
            EXPECT_EQ(machine.interrupts().vector(uint8_t(kVectors[i])), before[i]);
        EXPECT_FALSE(machine.dos().is_resident(psp));
        EXPECT_FALSE(machine.interrupts().has_handler(timer_entry)) << "its code is gone";
        EXPECT_TRUE(signatures().empty());
        machine.run_for(3);  // the machine runs on without it
    }
}

TEST_F(InstallerTest, RemovalRefusedAfterAnotherProgramTookAVector) {
    // One fresh machine per vector, so only one vector at a time is held by the later program.
    for (std::size_t v : kVectors) {
        SCOPED_TRACE(v);
        platform::Machine m;
        RegisterDvantsr(m.dos());
        m.dos().run("DVANTSR", "");
        const platform::FarPtr ours = m.interrupts().vector(uint8_t(v));
        // A program loaded later hooks the vector and chains on to DVANTSR.
        auto later = m.interrupts().place({0x9000, 0x0000}, [&m, ours](platform::Regs& regs) {
            m.interrupts().call(ours, regs);
        });
        m.interrupts().set_vector(uint8_t(v), {0x9000, 0x0000});
        platform::Regs mode{.ax = 0x0003};
        m.int86(0x10, mode);
        const platform::RunResult run = m.dos().run("DVANTSR", " u");
        EXPECT_EQ(run.how, platform::Termination::Normal);
        const std::string text = m.screen().row_text(1);
        EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), "CANNOT");
        // Puts DVANTSR's own handler back so the loop below checks its handlers; removal itself
        // changed no vector.
        m.interrupts().set_vector(uint8_t(v), ours);
        // Derived the same way as the PSP in the command-line test: the handler's segment is the
        // code segment, which begins kPspParagraphs after the PSP.
        const uint16_t psp = ours.segment - kPspParagraphs;
        EXPECT_TRUE(m.dos().is_resident(psp)) << "everything left in place";
        for (std::size_t other : kVectors)
            EXPECT_TRUE(m.interrupts().has_handler(m.interrupts().vector(uint8_t(other))));
    }
}

TEST_F(InstallerTest, AFailedReleaseLeavesTheCopyHooked) {
    start("");
    Resident& r = resident();
    // Its PSP names no memory block DOS knows.
    const uint16_t psp = r.code().header.PXP;
    // 9999h is not the segment of any block DOS gave out, so freeing memory by this PSP fails.
    r.code().header.PXP = 0x9999;
    const platform::RunResult run = start(" u");
    EXPECT_EQ(run.how, platform::Termination::Normal);
    EXPECT_EQ(row(1), "0132 FAILURE");
    EXPECT_EQ(machine.screen().cursor().row, 2) << "a new line after it";
    EXPECT_TRUE(hooked_by(r));
    EXPECT_EQ(signatures().size(), 1u);
    // Restores the installed header value.
    r.code().header.PXP = psp;
}

TEST_F(InstallerTest, RefusalsInstallNothing) {
    // The reserve that fits the PC's memory but not what DOS has free.
    const uint32_t own = kPspParagraphs + kCodeParagraphs + sizeof(ResidentData) / 16 + 1;
    char tight[16];
    // Formats the reserve as " =" and uppercase hex. It leaves 40h paragraphs below A000h, which
    // is within the PC's memory but more than DOS has free.
    std::snprintf(tight, sizeof tight, " =%X", unsigned(0xA000 - own - 0x40));
    struct Case {
        const char* tail;
        uint8_t major, minor;
        const char* message;
    } cases[] = {
        {"", 3, 0, "requires dos 3.1 or greater"}, {" u", 2, 11, "requires dos 3.1 or greater"},
        {" =A000", 3, 30, " will not fit"},        {" =FFFF", 3, 30, " will not fit"},
        {tight, 3, 30, " will not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        platform::Machine m;
        RegisterDvantsr(m.dos());
        m.dos().set_version(c.major, c.minor);
        const platform::FarPtr timer = m.interrupts().vector(0x08);
        const platform::RunResult run = m.dos().run("DVANTSR", c.tail);
        EXPECT_EQ(run.how, platform::Termination::Normal);
        EXPECT_EQ(run.code, 0);
        const std::string text = m.screen().row_text(0);
        EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), c.message);
        // The timer vector is unchanged, so a refused start took over nothing.
        EXPECT_EQ(m.interrupts().vector(0x08), timer);
        // A later start on a new DOS installs as if nothing had happened.
        m.dos().set_version(3, 30);
        EXPECT_EQ(m.dos().run("DVANTSR", "").how, platform::Termination::Resident);
    }
}

}  // namespace
}  // namespace tsr
