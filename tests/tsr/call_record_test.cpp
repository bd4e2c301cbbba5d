// The call record's pieces: tick counts as hh:mm:ss, the note-file path and the record date.
#include <cstring>

#include "resident_fixture.h"
#include "tsr/monitor/params.h"
#include "tsr/window/call_record.h"

namespace tsr {
namespace {

class CallRecordTest : public ResidentTest {
  protected:
    // FIXPARM runs on the resident's record, value and label tables before any case.
    CallRecordTest() {
        const ParamTables t = ResidentTables(resident);
        FIXPARM(resident, t.record, t.values, t.labels);
    }
    // Both helpers give the data-segment offsets that the resident routines take as arguments.
    uint16_t time_text() { return resident.offset_of(dg().note.time_text); }
    uint16_t fname() { return resident.offset_of(dg().note.fname); }
};

TEST_F(CallRecordTest, TicksAsHoursMinutesAndSeconds) {
    struct Case {
        uint32_t ticks;
        const char* text;
        bool past_midnight;
    } cases[] = {
        {0, " 00:00:00", false},
        {3'600, " 00:03:18", false},
        {1'091, " 00:01:00", false},   // 60 seconds carry into the minute
        {65'542, " 01:00:01", false},  // 60 minutes carry into the hour
        {65'543, " 01:00:00", false},
        {1'572'800, " 23:59:49", false},
        {1'573'032, " 00:00:00", true},  // hour 24: the last ticks the BIOS counts
        {1'573'039, " 00:00:00", true},
        {50 * 65'543, " 26:00:00", true},  // a day comes off once only
    };
    // 3'600 ticks show as 00:03:18 and 1'091 ticks as exactly one minute; from 1'573'032 ticks the
    // flags are set and the clock restarts at 00:00:00, and the 50-hour count shows that only one
    // day comes off, leaving 26 hours.
    for (const Case& c : cases) {
        NoteTimer& t = dg().timer;
        // Clearing the three flags first shows whether this count alone sets them; the cases
        // expect all three to change together.
        t.tlo.past_midnight = t.tlo2.past_midnight = t.tlo3.past_midnight = 0;
        t.tlo3.count = c.ticks;
        // The count at tlo3 is formatted with the FormatTime text into the note's time text, which
        // always starts with a blank.
        time2a(resident, resident.offset_of(&t.tlo3), resident.text(Text::FormatTime), time_text());
        EXPECT_EQ(text_at(time_text()), c.text) << c.ticks;
        EXPECT_EQ(t.tlo.past_midnight, c.past_midnight) << c.ticks;
        EXPECT_EQ(t.tlo2.past_midnight, c.past_midnight) << c.ticks;
        EXPECT_EQ(t.tlo3.past_midnight, c.past_midnight) << c.ticks;
    }
}

TEST_F(CallRecordTest, PathFromDriveDirectoryAndName) {
    fixfile(resident, fname(), dg().params.P.PFILENAM);
    EXPECT_EQ(text_at(fname()), "C:\\dvan\\dialvane.doc");
    EXPECT_EQ(text_at(dg().params.P.PDIRECT), "\\dvan\\");  // cut for good

    // A directory with text after a blank loses that text too.
    resident.put_string(dg().params.P.PDIRECT, "\\log\\ x y");
    DataText name(resident, "dvndump");
    fixfile(resident, fname(), name);
    EXPECT_EQ(text_at(fname()), "C:\\log\\dvndump");
}

TEST_F(CallRecordTest, PathStopsAt69Characters) {
    // Filling the buffer with U first shows which bytes fixfile writes.
    std::memset(dg().note.fname, 'U', sizeof dg().note.fname);
    DataText name(resident, std::string(100, 'n'));
    fixfile(resident, fname(), name);
    // A 100-character name leaves a 69-character path; the terminator is at index 69, and byte 70
    // keeps its U, so nothing past it is written.
    EXPECT_EQ(text_at(fname()).size(), 69u);
    EXPECT_EQ(dg().note.fname[69], 0);
    EXPECT_EQ(dg().note.fname[70], 'U');
}

TEST_F(CallRecordTest, RecordDateHasATwoDigitYear) {
    struct Case {
        uint16_t year;
        uint8_t month, day;
        const char* text;
    } cases[] = {
        {1992, 6, 15, "06-15-92"}, {1980, 1, 1, "01-01-80"}, {1999, 12, 31, "12-31-99"},
        {2000, 2, 29, "02-29-00"}, {2005, 7, 4, "07-04-05"},
    };
    // The date is month, day and the year's last two digits, each two wide with a leading zero:
    // 2000 gives 00 and 2005 gives 05.
    for (const Case& c : cases) {
        dg().note.y1980 = c.year;
        dg().note.t12 = c.month;
        dg().note.t31 = c.day;
        FormatRecordDate(resident);
        EXPECT_EQ(text_at(dg().note.date_text), c.text);
    }
}

}  // namespace
}  // namespace tsr
