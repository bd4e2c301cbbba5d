// Selection criteria: tokens, date and time ranges, the test of each TYPE, how rows and
// tokens combine, the day counts and weekday mask, and the boxes of invalid criteria.
#include "rpt/report/criteria.h"

#include "report_fixture.h"

namespace rpt::testing {
namespace {

// The fixture's call is dated 03-15-92, started at 10:00:00, ended at 10:05:30 and lasted
// 00:05:30. It is inbound ('I') on account SCH with notes, and every token in these tests is
// checked against it.
class CriteriaTest : public ReportTest {
  protected:
    CriteriaTest() {
        EXPECT_TRUE(
            SetCall("03-15-92 10:00:00 10:05:30 00:05:30 I SCH Called about the Invoice $5"));
    }
    // The row number indexes the TYPE and criteria arrays directly; the tests use rows 1 to 10.
    void Row(int row, std::string_view type, std::string_view criteria) {
        r.selection.type[static_cast<std::size_t>(row)] = type;
        r.selection.criteria[static_cast<std::size_t>(row)] = criteria;
    }
    // Wraps the text in a CriterionToken and tests it against the fixture's call.
    bool Matches(std::string_view type, std::string_view text) {
        CriterionToken token{std::string(text)};
        return TokenMatches(r, type, token);
    }
    // day_counts is indexed by weekday 1 to 7, with Sunday first, as the date-range test below
    // works out.
    int32_t DayCount(int weekday) const {
        return r.stats.day_counts[static_cast<std::size_t>(weekday)];
    }
};

TEST_F(CriteriaTest, StrTokSplitsAtCommasOnlyAndKeepsItsPlaceBetweenCalls) {
    StrTokState state;
    std::vector<std::string> tokens;
    // The first call with text starts a new string, and later calls pass "" to continue from the
    // place saved in state. A run of commas yields no empty token. The blanks in " BBA" and "X "
    // are kept, because only the delimiter characters split.
    for (std::string t = StrTok(state, ",,SCH, BBA,,X ,", ","); !t.empty();
         t = StrTok(state, "", ","))
        tokens.push_back(t);
    EXPECT_EQ(tokens, (std::vector<std::string>{"SCH", " BBA", "X "}));
    // Once the string is used up, further calls keep returning "". A string made only of
    // delimiters yields "" straight away.
    EXPECT_EQ(StrTok(state, "", ","), "");
    EXPECT_EQ(StrTok(state, ",", ","), "");
    // Passing new text restarts the state with the new delimiter set, so ';' now splits as well.
    EXPECT_EQ(StrTok(state, "A;B", ",;"), "A");
    EXPECT_EQ(StrTok(state, "", ",;"), "B");
}

TEST_F(CriteriaTest, StripUpperAndReplaceFirst) {
    // StripUpper removes every blank, including those inside the text, and upper-cases the rest.
    EXPECT_EQ(StripUpper(" 9:00 to 5pm "), "9:00TO5PM");
    // Only the first occurrence is replaced. A partial match ("TOD") or a different case ("today")
    // leaves the text unchanged.
    EXPECT_EQ(ReplaceFirst("TODAY to TODAY", "TODAY", "12-10-1992"), "12-10-1992 to TODAY");
    EXPECT_EQ(ReplaceFirst("TOD", "TODAY", "x"), "TOD");
    EXPECT_EQ(ReplaceFirst("01/01/92", "TODAY", "x"), "01/01/92");
    EXPECT_EQ(ReplaceFirst("today", "TODAY", "x"), "today");
}

TEST_F(CriteriaTest, DateRangesAreReadInOrderAndWithoutMessagesWhenValid) {
    // Each range comes back as mm/dd/yy|mm/dd/yy with the earlier date first. The separators '/',
    // '-' and '\\' are accepted, and "to" or '|' joins the two ends. A lone date stands for both
    // ends, and four-digit years keep their last two digits. An empty or blank token gives the
    // default 01/01/01|12/31/99; non-date characters give that default plus a message in err.
    const struct {
        std::string_view token, range, err;
    } cases[] = {
        {"03/01/92 to 03/31/92", "03/01/92|03/31/92", ""},
        {"03/01/92|03/31/92", "03/01/92|03/31/92", ""},
        {"3-1-92TO3-31-92", "03/01/92|03/31/92", ""},
        {"03/31/92|03/01/92", "03/01/92|03/31/92", ""},
        {"3\\1\\92 to 3\\31\\92", "03/01/92|03/31/92", ""},
        {"1/5/1992", "01/05/92|01/05/92", ""},
        {"12-10-1992 to 12/31/92", "12/10/92|12/31/92", ""},
        {"", "01/01/01|12/31/99", ""},
        {"   ", "01/01/01|12/31/99", ""},
        {"TO03/31/92", "01/01/01|12/31/99", "NON DATE CHARACTERS IN DATE FORMAT"},
        {"03/01/92 - 03/31/92x", "01/01/01|12/31/99", "NON DATE CHARACTERS IN DATE FORMAT"},
    };
    for (const auto& c : cases) {
        // err starts out as "stale", so the table also checks that a valid range resets it to "".
        std::string err = "stale";
        EXPECT_EQ(NormalizeDateRange(r, c.token, err), c.range) << c.token;
        EXPECT_EQ(err, c.err) << c.token;
    }
    // NormalizeDateRange itself shows no box and leaves the abort flag alone.
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(d.abort_flag);
}

TEST_F(CriteriaTest, TimeRangesAcceptHoursMinutesSecondsAndAmPm) {
    // Times come back as hh:mm:ss|hh:mm:ss with the earlier time first, and missing minutes or
    // seconds become 00. AM and PM convert 12-hour times (12:15 am is 00:15, 12 pm is 12:00), and
    // '\\' serves as a colon. 99:99:99 is held to 23:59:59, and an empty token gives the whole
    // day.
    const struct {
        std::string_view token, range, err;
    } cases[] = {
        {"9:00 to 17:00", "09:00:00|17:00:00", ""},
        {"17:00|9:00", "09:00:00|17:00:00", ""},
        {"00:01:01|99:99:99", "00:01:01|23:59:59", ""},
        {"1:30PMTO2PM", "13:30:00|14:00:00", ""},
        {"12:15 am to 12 pm", "00:15:00|12:00:00", ""},
        {"10\\30", "10:30:00|10:30:00", ""},
        {"", "00:00:00|23:59:59", ""},
        {"9h", "00:00:00|23:59:59", "NON TIME CHARACTERS IN TIME FORMAT"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(NormalizeTimeRange(r, c.token, err), c.range) << c.token;
        EXPECT_EQ(err, c.err) << c.token;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CriteriaTest, EachTypeTestsItsFieldOfTheUpperCaseLine) {
    // The call line is upper-cased before the test but the token is not, so "invoice" fails where
    // "INVOICE" finds the notes. ACCOUNT needs the token to begin the field. RECORD, an empty TYPE
    // and an unknown one search the whole line, which includes the weekday ("SUN 10:00"). WEEKDAY
    // needs a token that begins the day's full name. TIME checks the start time against the range,
    // with both ends included.
    const struct {
        std::string_view type, token;
        bool matches;
    } cases[] = {
        {"INOUT", "I", true},
        {"INOUT", "O", false},
        {"ACCOUNT", "SC", true},
        {"ACCOUNT", "SCH", true},
        {"ACCOUNT", "SCHX", false},
        {"ACCOUNT", " SCH", false},
        {"NOTES", "INVOICE", true},
        {"NOTES", "$", true},
        {"NOTES", "SCH", false},
        {"NOTES", "invoice", false},
        {"RECORD", "03-1", true},
        {"RECORD", "SUN 10:00", true},
        {"RECORD", "SCH", true},
        {"RECORD", "MON", false},
        {"", "INVOICE", true},
        {"date", "INVOICE", true},
        {"WEEKDAY", "S", true},
        {"WEEKDAY", "SUNDAY", true},
        {"WEEKDAY", "M", false},
        {"WEEKDAY", "SUX", false},
        {"TIME", "9:00 to 10:00", true},
        {"TIME", "10:00:01|11:00", false},
        {"ELAPSED", "00:05:00|00:06:00", true},
        {"ELAPSED", "00:01:01|00:05:29", false},
        {"DATE", "03/15/92", true},
        {"DATE", "03/16/92|04/01/92", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Matches(c.type, c.token), c.matches) << c.type << " " << c.token;
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CriteriaTest, InoutComparesTheWholeFieldOfItsLength) {
    // With a length of 2, the INOUT field is "I " and is compared as a whole, so the token must
    // carry the trailing blank.
    Set(setting::LengthOfInout, "2");
    EXPECT_FALSE(Matches("INOUT", "I"));
    EXPECT_TRUE(Matches("INOUT", "I "));
}

TEST_F(CriteriaTest, ElapsedOfACallOverMidnightCountsIntoTheNextDay) {
    // A call from 23:59:00 to 00:01:30 runs past midnight and lasts 2:30. That falls in the
    // 2-to-3-minute range and outside the hour-plus one.
    ASSERT_TRUE(SetCall("03-15-92 23:59:00 00:01:30 00:02:30 I SCH late call"));
    EXPECT_TRUE(Matches("ELAPSED", "00:02:00|00:03:00"));
    EXPECT_FALSE(Matches("ELAPSED", "01:00:00|23:59:59"));
}

TEST_F(CriteriaTest, RowsCombineWithAndTokensWithOr) {
    const struct {
        std::string_view type1, criteria1, type2, criteria2;
        bool selected;
    } cases[] = {
        {"ACCOUNT", "BBA,SCH", "", "", true},
        {"ACCOUNT", "BBA, SCH", "", "", false},  // " SCH" matches no account
        {"ACCOUNT", "SCH", "INOUT", "O", false},
        {"ACCOUNT", "SCH", "INOUT", "O,I", true},
        {"NOTES", "", "", "", true},              // a TYPE without criteria restricts nothing
        {"", "INVOICE", "", "", true},            // criteria without a TYPE search the line
        {"NOTES", ",", "", "", false},            // no token at all
        {"TIME", "12:00, ,13:00", "", "", true},  // blanks only: the whole day, no message
    };
    for (const auto& c : cases) {
        // Both the table and the row tokens kept in r.run are reset, so each case starts from no
        // tokens.
        r.selection = {};
        r.run.row_tokens = {};
        Row(1, c.type1, c.criteria1);
        Row(2, c.type2, c.criteria2);
        EXPECT_EQ(RecordSelected(r), c.selected) << c.criteria1 << " / " << c.criteria2;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CriteriaTest, TheFirstDateRowCountsTheDaysOfItsRangesOnce) {
    Row(1, "DATE", "01/01/92|01/07/92,01/05/92|01/10/92");
    // The call's own date lies in neither range, so the record is not selected, yet the days of
    // the ranges are still counted.
    EXPECT_FALSE(RecordSelected(r));
    // 1 January 1992 was a Wednesday; the 5th to the 7th are counted twice.
    const int32_t expected[] = {0, 2, 2, 2, 2, 2, 2, 1};
    for (int day = 1; day <= 7; ++day)
        EXPECT_EQ(DayCount(day), expected[day]) << day;
    EXPECT_TRUE(r.run.date_selection_flag);
    // A second evaluation leaves the counts unchanged, so the ranges are counted only once.
    RecordSelected(r);
    for (int day = 1; day <= 7; ++day)
        EXPECT_EQ(DayCount(day), expected[day]) << day;
}

TEST_F(CriteriaTest, ARowAfterOneThatFailsIsNotEvaluated) {
    // The NOTES row fails first, and evaluation stops there. So the DATE row counts no days, the
    // WEEKDAY row sets no mask and the date flag stays off.
    Row(1, "NOTES", "XYZ");
    Row(2, "DATE", "01/01/92|01/31/92");
    Row(3, "WEEKDAY", "S");
    EXPECT_FALSE(RecordSelected(r));
    for (int day = 1; day <= 7; ++day) {
        EXPECT_EQ(DayCount(day), 0);
        EXPECT_EQ(r.stats.weekday_mask[static_cast<std::size_t>(day)], 0);
    }
    EXPECT_FALSE(r.run.date_selection_flag);
}

TEST_F(CriteriaTest, WeekdayTokensMarkEveryDayTheyBegin) {
    const struct {
        std::string_view criteria;
        std::array<int16_t, 8> mask;
    } cases[] = {
        {"S", {0, 1, 0, 0, 0, 0, 0, 1}},  {"T", {0, 0, 0, 1, 0, 1, 0, 0}},
        {"TH", {0, 0, 0, 0, 0, 1, 0, 0}}, {"MONDAY,FRI", {0, 0, 1, 0, 0, 0, 1, 0}},
        {"X", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Stats and row tokens are cleared for each case, so each mask shows only that case's
        // tokens.
        r.stats = {};
        r.run.row_tokens = {};
        Row(1, "WEEKDAY", c.criteria);
        RecordSelected(r);
        EXPECT_EQ(r.stats.weekday_mask, c.mask) << c.criteria;
    }
}

TEST_F(CriteriaTest, InvalidCriteriaShowTheirBoxesInOrderAndAbandonTheRun) {
    const struct {
        std::string_view type, criteria;
        std::vector<std::string> boxes;
    } cases[] = {
        {"DATE",
         "02/30/92",
         {"Invalid date format: 02/30/92 / Please use mm/dd/yy <Press Enter>",
          "Invalid date format: 02/30/92 / Check your date selections... <Press Enter>",
          "Invalid date format: 02/30/92 / Please use mm/dd/yy <Press Enter>",
          "Invalid date format: 02/30/92 / Check your date selections... <Press Enter>",
          "An invalid date was given: 02/30/92 / Using: 01/01/01|12/31/99 <Press Enter>"}},
        {"DATE",
         "01/01/92 to 1/32/92",
         {"Invalid date format: 1/32/92 / Please use mm/dd/yy <Press Enter>",
          "Invalid date format: 1/32/92 / Check your date selections... <Press Enter>",
          "An invalid date was given: 01/01/92 to 1/32/92 / Using: 01/01/01|12/31/99 <Press "
          "Enter>"}},
        {"DATE",
         "TO03/31/92",
         {"An invalid date was given: TO03/31/92 / Using: 01/01/01|12/31/99 <Press Enter>"}},
        {"TIME",
         "25:00 to 26:00",
         {"Invalid time format: 25:00 / Please use hh:mm:ss or hh:mm <Press Enter>",
          "Invalid time format: 25:00 / Check your time selections... <Press Enter>",
          "Invalid time format: 26:00 / Please use hh:mm:ss or hh:mm <Press Enter>",
          "Invalid time format: 26:00 / Check your time selections... <Press Enter>",
          "An invalid time was given: 25:00 to 26:00 / Using: 00:00:00|23:59:59 <Press Enter>"}},
        {"ELAPSED",
         "1 minute",
         {"An invalid time was given: 1 minute / Using: 00:00:00|23:59:59 <Press Enter>"}},
    };
    for (const auto& c : cases) {
        // Selection, run state, boxes and the abort flag are reset so that each case's boxes are
        // collected on their own.
        r.selection = {};
        r.run = {};
        boxes.clear();
        d.abort_flag = kFalse;
        Row(1, c.type, c.criteria);
        // One Enter is queued for each expected box, since every box waits for a key.
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            Press({"Enter"});
        // The default range stands in for the test of this record.
        EXPECT_TRUE(RecordSelected(r)) << c.criteria;
        EXPECT_EQ(boxes, c.boxes) << c.criteria;
        // An invalid criterion sets the abort flag, even though this record is still judged.
        EXPECT_TRUE(d.abort_flag);
    }
}

TEST_F(CriteriaTest, EveryTokenOfARowIsTestedAndReportedOnce) {
    // The first token matches the call, yet the other two are still parsed and each shows its one
    // box. So a match does not stop the rest of the row's tokens from being checked.
    Row(1, "DATE", "03/15/92,TO1,TO2");
    Press({"Enter", "Enter"});
    EXPECT_TRUE(RecordSelected(r));
    EXPECT_EQ(boxes.size(), 2u);
    // Evaluating the same record again shows no further box.
    RecordSelected(r);
    EXPECT_EQ(boxes.size(), 2u);
}

}  // namespace
}  // namespace rpt::testing
