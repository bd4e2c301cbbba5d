// The resident layout: the bytes a later start, a memory scan and the dump rely on.
#include <cstring>

#include "resident_fixture.h"

namespace tsr {
namespace {

using LayoutTest = ResidentTest;

TEST_F(LayoutTest, TheImageFollowsItsPspCodeFirst) {
    const Segments s = resident.segments();
    // The code segment starts 10h paragraphs (256 bytes) after the PSP, and the data segment
    // follows right after the kCodeParagraphs the code occupies.
    EXPECT_EQ(s.code, kPsp + 0x10);
    EXPECT_EQ(s.data, s.code + kCodeParagraphs);
    EXPECT_GE(kCodeParagraphs * 16u, sizeof(CodeSegment));
}

TEST_F(LayoutTest, ALaterStartFindsTheSegmentsInTheHeaders) {
    platform::Memory& mem = machine.memory();
    const Segments s = resident.segments();
    // Data segment: signature byte, a zero, then the code segment.
    EXPECT_EQ(mem.peek8(s.data, 0), kProgId[0]);
    EXPECT_EQ(mem.peek8(s.data, kProgIdBytes), 0);
    EXPECT_EQ(mem.peek16(s.data, kProgIdBytes + 1), s.code);
    // After the signature come a zero byte, the two-byte code segment and the hot key byte at
    // kProgIdBytes + 3, so the label text begins at kProgIdBytes + 4.
    EXPECT_EQ(mem.string_at({s.data, kProgIdBytes + 4}), "ALT-..........");
    // Code segment: its own segment, the data segment, the PSP.
    EXPECT_EQ(mem.peek16(s.code, 0), s.code);
    EXPECT_EQ(mem.peek16(s.code, 2), s.data);
    EXPECT_EQ(mem.peek16(s.code, 4), kPsp);
    EXPECT_EQ(pg().header.SHIFTM, 0x08);
    EXPECT_EQ(dg().AHOTKEY, kProgIdBytes + 3);
}

TEST_F(LayoutTest, TimerFieldsLieInTheirOrder) {
    // Call timer flags interleave with the note-window timer's, one byte each.
    const TimerFlags& f = pg().pgcooo;
    const uint8_t* base = &f.DGROUP_TIMER_RUNNING;
    EXPECT_EQ(&f.PGROUP_TIMER_RUNNING - base, 1);
    EXPECT_EQ(&f.PGROUP_TIMER_DTAT - base, 5);
    EXPECT_EQ(f.DGROUP_TIMER_AVAIL, 1);
    EXPECT_EQ(f.PGROUP_TIMER_AVAIL, 1);
    // Each note-window record follows its unit constant; the diagnostic line reads the four
    // words at atimeron, atimerav, atimertt and aindex.
    const uint16_t dcps = resident.offset_of(&dg().timer.dcps);
    EXPECT_EQ(resident.offset_of(&dg().timer.tlo), dcps + 4);
    EXPECT_EQ(resident.offset_of(&dg().timer.dcpm), dcps + 9);
    EXPECT_EQ(resident.offset_of(&dg().timer.tlo3), dcps + 22);
    EXPECT_EQ(resident.offset_of(&dg().timer.atimeron), dcps + 28);
    EXPECT_EQ(resident.peek16(resident.offset_of(&dg().timer.atimerav)), 0xFF00);  // PT_AVAIL
    EXPECT_EQ(resident.offset_of(&dg().timer.aindex), dcps + 34);
    EXPECT_EQ(dg().timer.dcps, 18u);
    EXPECT_EQ(dg().timer.dcpm, 1092u);
    EXPECT_EQ(dg().timer.dcph, 65543u);
}

TEST_F(LayoutTest, VectorTablesNameHandlersInsideTheCodeSegment) {
    const uint8_t ivt[] = {0x05, 0x08, 0x09, 0x10, 0x13, 0x1C, 0x28, 0};
    const uint8_t ivt2[] = {0x1B, 0x23, 0x24, 0};
    // The IVT table ends with a zero number, and every real entry names a handler in the resident
    // code segment.
    for (std::size_t i = 0; i < std::size(ivt); ++i) {
        EXPECT_EQ(pg().IVT[i].number, ivt[i]);
        if (ivt[i] != 0) {
            EXPECT_EQ(platform::FarPtr(pg().IVT[i].handler).segment, resident.segments().code);
        }
    }
    for (std::size_t i = 0; i < std::size(ivt2); ++i)
        EXPECT_EQ(pg().IVT2[i].number, ivt2[i]);
    // The second IVT entry, vector 08h, is the INT8 entry point, which is distinct from the INT9
    // one.
    EXPECT_EQ(platform::FarPtr(pg().IVT[1].handler), resident.entry_point(Entry::INT8));
    EXPECT_NE(resident.entry_point(Entry::INT8), resident.entry_point(Entry::INT9));
}

TEST_F(LayoutTest, ParameterTablesPointAtTheirTexts) {
    const Parameters& p = dg().params;
    const char* values[] = {"0           ",   "11          ", "C           ",
                            "\\dvan\\      ", "dialvane.doc", "0           "};
    // Each of the six value texts is blank-padded to twelve characters, and each annotation is 31
    // characters long.
    for (std::size_t i = 0; i < kParamCount; ++i) {
        EXPECT_EQ(text_at(p.VALUEX[i]), values[i]) << i;
        EXPECT_EQ(text_at(p.ANOX[i]).size(), 31u) << i;
    }
    EXPECT_EQ(text_at(p.ANOX[1]), "line to monitor and onhookv  %x");
    // Both pointer tables end with a zero entry at index kParamCount.
    EXPECT_EQ(p.ANOX[kParamCount], 0);
    EXPECT_EQ(p.VALUEX[kParamCount], 0);
    EXPECT_EQ(p.__O, 6);
    EXPECT_EQ(p.PNORMATT, 0x0B);
    EXPECT_EQ(p.PREADATT, 0x1F);
}

TEST_F(LayoutTest, TheStackEndsTheResidentArea) {
    EXPECT_EQ(dg().EAM, sizeof(ResidentData));
    EXPECT_EQ(dg()._TOP, dg().EAM);
    // The stack's top is EAM, the end of the resident data, which is also the offset the code
    // header records with the data segment.
    EXPECT_EQ(resident.offset_of(dg().stack) + kStackBytes, dg().EAM);
    EXPECT_EQ(pg().header.FIFOXEG, resident.ds());
    EXPECT_EQ(pg().header.FIFOPOT, dg().EAM);
    EXPECT_EQ(dg().PARAG, 0x80);
    const Resident::Pool pool = resident.screen_save_pool();
    EXPECT_EQ(pool.offset, dg().EAM);
    EXPECT_EQ(pool.bytes, 2048u);
    // The 2048-byte screen save pool starts at EAM and must end within the 64 KiB data segment.
    EXPECT_LE(pool.offset + pool.bytes, 0x10000u);
}

TEST_F(LayoutTest, HostTextsNestInTheScratchArea) {
    uint16_t first_offset;
    {
        DataText first(resident, "first");
        first_offset = first;
        {
            DataText second(resident, "second");
            // Host texts are stacked in the scratch area: "first" takes six bytes with its NUL, so
            // "second" lands six bytes after it.
            EXPECT_EQ(second.offset(), first_offset + 6);
            EXPECT_EQ(text_at(second), "second");
        }
        DataText third(resident, "third");
        // Leaving a scope frees that text's bytes, so the next text reuses them; once all are
        // gone, the next text starts again at the first offset.
        EXPECT_EQ(third.offset(), first_offset + 6);  // the second's room is free again
        EXPECT_EQ(text_at(first), "first");
    }
    DataText again(resident, "x");
    EXPECT_EQ(again.offset(), first_offset);
    // kScratchBytes characters plus a NUL exceed the scratch area, so the text is refused with
    // length_error.
    EXPECT_THROW(DataText(resident, std::string(kScratchBytes, 'a')), std::length_error);
}

TEST_F(LayoutTest, BindingAnExistingCopyChangesNothing) {
    dg().params.P.PTIME = 1234;
    // Binding a view to segments that are already set up leaves their contents as they are; the
    // PTIME value written beforehand is still there.
    Resident view(machine, resident.segments());
    EXPECT_EQ(view.data().params.P.PTIME, 1234);
}

}  // namespace
}  // namespace tsr
