// Call records: the candidate digit tests, the weekday name, the expanded line, the note
// fields and the times of a call.
#include "report_fixture.h"

namespace rpt::testing {
namespace {

using ReaderTest = ReportTest;

// The record's fields sit at fixed columns: date 1-8, start 10-17, finish 19-26, stored elapsed
// 28-35, direction letter 37, account 39-41 and note from 43. Once ExpandLine puts " Sun" after
// the date, each of these moves four columns to the right.
constexpr std::string_view kRecord =
    "03-15-92 10:00:00 10:05:30 00:05:30 I SCH Called about the invoice";

// Each false case breaks one digit place. The separators in columns 3 and 6 may be any character.
// Per these cases, the month tens digit may be 0 or 1 and the day tens digit 0 to 3, and a line
// shorter than eight characters fails.
TEST_F(ReaderTest, DateLineLooksOnlyAtTheDigitPlaces) {
    const struct {
        std::string_view line;
        bool is_date;
    } cases[] = {
        {"03-15-92", true},  {"03/15/92 rest", true}, {"03.15.92", true},  {"12x31x99", true},
        {" 3-15-92", false}, {"23-15-92", false},     {"03-45-92", false}, {"0a-15-92", false},
        {"03-1x-92", false}, {"03-15-9", false},      {"03-15-9x", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDateLine(c.line), c.is_date) << c.line;
}

TEST_F(ReaderTest, TimeLineTestsStartFinishAndElapsedDigitsAndPassesMissingColumns) {
    const std::string good = ExpandLine(kRecord, "Sun");
    // Returns a copy of the expanded line with one character replaced; the column counts from 1,
    // as the program counts.
    auto with = [&](int column, char c) {
        std::string line = good;
        line[static_cast<std::size_t>(column - 1)] = c;
        return line;
    };
    // In the expanded line the start is at columns 14-21, the finish at 23-30 and the elapsed time
    // at 32-39. Column 17 is the start minute tens, 38 the elapsed seconds tens and 16 a colon.
    const struct {
        std::string line;
        bool is_time;
    } cases[] = {
        {good, true},
        {with(14, '2'), true},  // hours 20-29 pass the character test
        {with(15, '9'), true},
        {with(14, '3'), false},
        {with(17, '6'), false},
        {with(21, 'x'), false},
        {with(23, '3'), false},
        {with(38, '9'), false},  // the stored elapsed time must pass although it is not used
        {with(39, 'x'), false},
        {with(16, '.'), true},  // separators are not looked at
        {good.substr(0, 25), true},
        {good.substr(0, 9), true},
    };
    // The two substr cases end inside the finish time and right after the date; columns past the
    // end of the line are not tested, so both pass.
    for (const auto& c : cases)
        EXPECT_EQ(IsTimeLine(c.line), c.is_time) << c.line;
}

// A two-digit year is read as 19xx, so "00" is 1900. Per these cases a '.' separator is refused
// here, even though IsDateLine accepts it.
TEST_F(ReaderTest, WeekdayNameReadsMonthDayAndYearOfThe1900s) {
    const struct {
        std::string_view date;
        std::optional<std::string_view> name;
    } cases[] = {
        {"01-01-92", "Wed"},        {"03-15-92", "Sun"},
        {"02/29/92", "Sat"},        {"12/31/99", "Fri"},
        {"12-10-92", "Thu"},        {"01-01-00", "Mon"},  // 1 January 1900
        {"02-29-00", std::nullopt},                       // 1900 was no leap year
        {"02-30-92", std::nullopt}, {"13-01-92", std::nullopt},
        {"19-39-92", std::nullopt}, {"03.15.92", std::nullopt},
        {"00-10-92", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeekdayName(r.call, c.date), c.name) << c.date;
}

// Weekdays number Sunday as 1, so Friday 28 February 1992 is 6 and Sunday 1 March is 1. The date
// is a day serial, and two days separate the two dates because 1992 has a 29 February.
TEST_F(ReaderTest, WeekdayNameSetsTheCurrentDateAndWeekday) {
    WeekdayName(r.call, "02-28-92");
    const int32_t february_28 = r.call.date;
    EXPECT_EQ(r.call.weekday, 6);
    WeekdayName(r.call, "03/01/92");
    EXPECT_EQ(r.call.date - february_28, 2);  // over the leap day
    EXPECT_EQ(r.call.weekday, 1);
    WeekdayName(r.call, "12-31-99");
    const int32_t last = r.call.date;
    WeekdayName(r.call, "01-01-00");
    EXPECT_LT(r.call.date, last);  // year 00 sorts before all others
}

// A bare eight-character date gets only " Sun". Everything after the date is kept, so the
// direction letter lands at column 41 (index 40).
TEST_F(ReaderTest, ExpandedLineHasTheDayNameAfterTheDateAndTheNoteFromColumn41) {
    EXPECT_EQ(ExpandLine(kRecord, "Sun"),
              "03-15-92 Sun 10:00:00 10:05:30 00:05:30 I SCH Called about the invoice");
    EXPECT_EQ(ExpandLine("03-15-92", "Sun"), "03-15-92 Sun");
    const std::string expanded = ExpandLine(kRecord, "Sun");
    EXPECT_EQ(expanded.substr(40, 1), "I");
}

TEST_F(ReaderTest, NoteFieldsComeFromTheirColumnsAndAreEmptyWhenUnused) {
    const std::string line = ExpandLine(kRecord, "Sun");
    EXPECT_EQ(InoutField(r, line), "I");
    EXPECT_EQ(AccountField(r, line), "SCH");
    EXPECT_EQ(NotesField(r, line), "Called about the invoice");

    // FieldAt counts positions from 1. A position of 0 or less, a zero length or a start past the
    // end gives an empty field. The line is 70 characters long, so {67, 5} is clipped to "oice".
    const struct {
        int position, length;
        std::string_view field;
    } cases[] = {
        {41, 1, "I"}, {43, 3, "SCH"}, {43, 10, "SCH Called"}, {0, 3, ""},
        {-1, 3, ""},  {43, 0, ""},    {200, 3, ""},           {67, 5, "oice"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldAt(line, c.position, c.length), c.field) << c.position << "," << c.length;
    EXPECT_EQ(FieldFrom(line, 0), "");
    EXPECT_EQ(FieldFrom(line, 200), "");
    // A notes position of 0 turns the notes field off.
    Set(setting::PositionOfNotes, "0");
    EXPECT_EQ(NotesField(r, line), "");
}

// The start is seconds since midnight, so 10:00:00 gives 36000. The elapsed time is finish minus
// start and ignores the stored value: 09:59:59 to 10:00:00 gives 1. Past midnight, 90 + 86400 -
// 86340 = 150. Hour 29, a cut elapsed field and '.' separators all pass IsTimeLine but fail here.
TEST_F(ReaderTest, CallTimesMustBeTimesOfDayInCompleteFields) {
    const struct {
        std::string_view record;
        bool read;
        int32_t start, elapsed;
    } cases[] = {
        {"03-15-92 10:00:00 10:05:30 00:05:30 note", true, 36000, 330},
        {"03-15-92 09:59:59 10:00:00 00:00:00", true, 35999, 1},  // an empty note
        {"03-15-92 23:59:00 00:01:30 00:02:30 over midnight", true, 86340, 150},
        {"03-15-92 10:00:00 10:00:00 00:00:00 none", true, 36000, 0},
        {"03-15-92 29:00:00 29:30:00 00:30:00 hour 29", false, 0, 0},
        {"03-15-92 10:00:00 10:05:30 00:05", false, 0, 0},  // a short last line
        {"03-15-92 10:00:00 10:05", false, 0, 0},
        {"03-15-92 10.00.00 10.05.30 00.05.30 points", false, 0, 0},
    };
    for (const auto& c : cases) {
        // WeekdayName has to succeed first, because it sets the call's date.
        ASSERT_TRUE(WeekdayName(r.call, c.record.substr(0, 8)));
        r.call.line = ExpandLine(c.record, "Sun");
        ASSERT_TRUE(IsTimeLine(r.call.line)) << c.record;
        EXPECT_EQ(ReadCallTimes(r.call), c.read) << c.record;
        if (!c.read) continue;
        EXPECT_EQ(r.call.start, c.start) << c.record;
        EXPECT_EQ(r.call.elapsed, c.elapsed) << c.record;
    }
}

// WriteElapsed rewrites only the elapsed columns of the expanded line, putting 150 seconds,
// 00:02:30, in place of the stored 11:11:11.
TEST_F(ReaderTest, TheRecomputedElapsedTimeReplacesTheStoredOne) {
    ASSERT_TRUE(SetCall("03-15-92 23:59:00 00:01:30 11:11:11 I SCH over midnight"));
    WriteElapsed(r.call);
    EXPECT_EQ(r.call.line, "03-15-92 Sun 23:59:00 00:01:30 00:02:30 I SCH over midnight");
}

}  // namespace
}  // namespace rpt::testing
