// Criteria tokens, date and time ranges, and the tests of each TYPE.
#include "rpt/report/criteria.h"

#include "rpt/report/calendar.h"
#include "rpt/report/record_reader.h"
#include "rpt/runtime/text.h"
#include "rpt/setup/screen_routines.h"

namespace rpt {

namespace {

// Digits, the "/" separator, the "\" and "-" that are turned into "/", and the "|" range mark. A
// "TO" has already been replaced by the time this is checked.
constexpr std::string_view kDateCharacters = "1234567890/\\-|";
// A, M, P and "." are allowed so AM and PM suffixes pass. "/", "\" and "-" are turned into ":".
constexpr std::string_view kTimeCharacters = "AMP.1234567890/\\-|:";
constexpr std::string_view kRangeMark = "|";
constexpr std::string_view kAllDay = "99:99:99";
constexpr std::string_view kDayNamesUpper[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
// The forms "mm/dd/yy|mm/dd/yy" and "hh:mm:ss|hh:mm:ss" are two 8-character parts around the mark.
// Counting from 1, the second part starts at column 10.
constexpr int kRangeLength = 17;
constexpr int kRangeEndColumn = 10;
constexpr int kRangePartLength = 8;

bool OnlyCharactersOf(std::string_view s, std::string_view allowed) {
    return s.find_first_not_of(allowed) == std::string_view::npos;
}

std::string ReplaceEach(std::string s, std::string_view what, char with) {
    for (char& c : s)
        if (what.find(c) != std::string_view::npos) c = with;
    return s;
}

// What differs between dates and times while a range is put in order.
struct RangeKind {
    std::string_view default_range;
    std::string_view allowed;
    std::string_view wrong_characters;
    char separator;
    std::string_view check_message;
    // check turns one end into its fixed 8-character form. value maps that form to a day serial or
    // to seconds, so the ends can be compared.
    std::string (*check)(Report&, std::string_view, std::string&);
    int32_t (*value)(std::string_view);  // for putting the range in order
};

int32_t DateValue(std::string_view text) {
    // A text ReadDate cannot read counts as 1 January 1900. Ends that reach this point have
    // already passed CheckDate.
    return DaySerial(ReadDate(text).value_or(CalendarDate{}));
}
int32_t TimeValue(std::string_view text) {
    // ReadClockTime needs exactly "hh:mm:ss", which is the form CheckTime returns.
    return ReadClockTime(text).value_or(0);
}

const RangeKind kDates{kDefaultDateRange,
                       kDateCharacters,
                       "NON DATE CHARACTERS IN DATE FORMAT",
                       '/',
                       "Check your date selections...",
                       CheckDate,
                       DateValue};
const RangeKind kTimes{kDefaultTimeRange,
                       kTimeCharacters,
                       "NON TIME CHARACTERS IN TIME FORMAT",
                       ':',
                       "Check your time selections...",
                       CheckTime,
                       TimeValue};

std::string NormalizeRange(Report& r, const RangeKind& kind, std::string_view token,
                           std::string& err) {
    err.clear();
    std::string s = StripUpper(token);
    if (s.empty()) return std::string(kind.default_range);
    // Only a "TO" after the first character is taken as the range word. "12/31/95TO1/1/95" becomes
    // "12/31/95|1/1/95".
    if (InStr(s, "TO") > 1) s = ReplaceFirst(s, "TO", kRangeMark);
    if (!OnlyCharactersOf(s, kind.allowed)) {
        err = kind.wrong_characters;
        return std::string(kind.default_range);
    }
    // A single date or time becomes a range of one: "1/5/95" is read as "1/5/95|1/5/95".
    if (InStr(s, kRangeMark) == 0) s = s + std::string(kRangeMark) + s;
    s = ReplaceEach(s, "\\-", kind.separator);
    // Positions count from 1 and InStr gives 0 for none. Left takes the text before the mark and
    // Mid the text after it.
    const int mark = InStr(s, kRangeMark);
    // Each end that cannot be read is reported on its own; either one spoils the range.
    std::string from = kind.check(r, Left(s, mark - 1), err);
    if (!err.empty()) {
        PressEnter(r.d, err, kind.check_message);
        r.d.abort_flag = kTrue;
    }
    // The second end gets its own error text, so its failure is reported even when the first end
    // also failed. err ends up holding the later message.
    std::string to_err;
    std::string to = kind.check(r, Mid(s, mark + 1), to_err);
    if (!to_err.empty()) {
        PressEnter(r.d, to_err, kind.check_message);
        r.d.abort_flag = kTrue;
        err = to_err;
    }
    if (!err.empty()) return std::string(kind.default_range);
    // Ends are compared by value, not as text: "12/31/95|01/01/95" is swapped to
    // "01/01/95|12/31/95".
    if (kind.value(from) > kind.value(to)) std::swap(from, to);
    return from + std::string(kRangeMark) + to;
}

// Reads a token's range the first time a call reaches it. An invalid token is reported once,
// stands for the default range and abandons the run.
void NormalizeToken(Report& r, const RangeKind& kind, std::string_view what,
                    CriterionToken& token) {
    // The flag is set before reading, so a token that fails is reported once rather than for every
    // call.
    if (token.normalized) return;
    token.normalized = true;
    std::string err;
    std::string range = NormalizeRange(r, kind, token.text, err);
    if (!err.empty() || range.size() != kRangeLength) {
        PressEnter(r.d, "An invalid " + std::string(what) + " was given: " + token.text,
                   "Using: " + std::string(kind.default_range));
        range = kind.default_range;
        r.d.abort_flag = kTrue;
    }
    // from and to become day serials or seconds, so each call is then tested with two integer
    // comparisons.
    token.from = kind.value(Mid(range, 1, kRangePartLength));
    token.to = kind.value(Mid(range, kRangeEndColumn, kRangePartLength));
}

bool DateMatches(Report& r, CriterionToken& token) {
    NormalizeToken(r, kDates, "date", token);
    // Each token's range is counted on its own, day by day, in the slot of its weekday (1 to 7).
    if (!r.run.date_selection_flag) {
        // Until the first DATE row has been looked at, its ranges give the days the report
        // covers.
        for (int32_t day = token.from; day <= token.to; ++day)
            ++r.stats.day_counts[static_cast<std::size_t>(WeekdayOf(day))];
    }
    // The call's date is a day serial here, and both ends of the range are inclusive.
    return token.from <= r.call.date && r.call.date <= token.to;
}

bool TimeMatches(Report& r, CriterionToken& token, int32_t seconds) {
    NormalizeToken(r, kTimes, "time", token);
    return token.from <= seconds && seconds <= token.to;
}

bool WeekdayMatches(Report& r, std::string_view token) {
    const std::string_view day = FieldAt(r.call.upper, column::Weekday, column::WeekdayLength);
    token = token.substr(0, column::WeekdayLength);
    // Every day name that begins with the token marks its weekday, so "T" marks both Tuesday and
    // Thursday. The index is i + 1 because the mask counts from 1 as Sunday.
    for (std::size_t i = 0; i < std::size(kDayNamesUpper); ++i)
        if (kDayNamesUpper[i].starts_with(token)) r.stats.weekday_mask[i + 1] = 1;
    // The call matches when its weekday column starts with the token: "TU" matches "TUE".
    return day.starts_with(token);
}

void SplitRow(Report& r, int row) {
    RowTokens& tokens = r.run.row_tokens[static_cast<std::size_t>(row)];
    // Tokens are split once per run and kept in r.run.row_tokens, so their normalized ranges
    // survive from one call to the next.
    if (tokens.split) return;
    tokens.split = true;
    StrTokState state;
    std::string token =
        StrTok(state, r.selection.criteria[static_cast<std::size_t>(row)], kTokenDelimiter);
    // An empty s makes StrTok go on from its saved position. Because StrTok skips empty runs, the
    // first empty result only comes after the last token.
    for (; !token.empty(); token = StrTok(state, "", kTokenDelimiter))
        tokens.tokens.push_back(CriterionToken{token});
}

}  // namespace

std::string StrTok(StrTokState& state, std::string_view s, std::string_view delims) {
    // An empty s keeps the saved text and position, so only a non-empty text can start a new
    // tokenization.
    if (!s.empty()) {
        state.saved = s;
        state.position = 1;
    }
    const auto length = static_cast<int>(state.saved.size());
    auto is_delimiter = [&](int position) {
        return delims.find(state.saved[static_cast<std::size_t>(position - 1)]) !=
               std::string_view::npos;
    };
    // Leading delimiters are skipped, so "A,,B" gives "A", then "B", then "".
    while (state.position <= length && is_delimiter(state.position))
        ++state.position;
    if (state.position > length) return {};
    const int first = state.position;
    while (state.position <= length && !is_delimiter(state.position))
        ++state.position;
    // first and position count from 1. Mid takes the run from first up to the delimiter or the end
    // of the text.
    return Mid(state.saved, first, state.position - first);
}

std::string StripUpper(std::string_view s) {
    std::string stripped;
    for (char c : s)
        if (c != ' ') stripped += UpperChar(c);
    return stripped;
}

std::string ReplaceFirst(std::string_view text, std::string_view word,
                         std::string_view replacement) {
    if (text.size() < word.size()) return std::string(text);
    const int at = InStr(text, word);
    // InStr gives 0 when word is absent, and the text is then returned unchanged.
    if (at == 0) return std::string(text);
    return Left(text, at - 1) + std::string(replacement) +
           Mid(text, at + static_cast<int>(word.size()));
}

std::string CheckDate(Report& r, std::string_view date, std::string& err) {
    const auto read = ReadDate(date);
    if (read) return FormatDate(*read);
    const std::string message = "Invalid date format: " + std::string(date);
    PressEnter(r.d, message, "Please use mm/dd/yy");
    err = message;
    r.d.abort_flag = kTrue;
    return {};
}

std::string CheckTime(Report& r, std::string_view time, std::string& err) {
    // "99:99:99" is not a time ReadTime accepts, so it is swapped for the last second of the day
    // before reading.
    const auto read = ReadTime(time == kAllDay ? "23:59:59" : time);
    // The result is always "hh:mm:ss", so a range built from two results is 17 characters long.
    if (read) return FormatClock(*read);
    const std::string message = "Invalid time format: " + std::string(time);
    PressEnter(r.d, message, "Please use hh:mm:ss or hh:mm");
    err = message;
    r.d.abort_flag = kTrue;
    return {};
}

std::string NormalizeDateRange(Report& r, std::string_view token, std::string& err) {
    return NormalizeRange(r, kDates, token, err);
}

std::string NormalizeTimeRange(Report& r, std::string_view token, std::string& err) {
    return NormalizeRange(r, kTimes, token, err);
}

bool TokenMatches(Report& r, std::string_view type, CriterionToken& token) {
    const std::string_view upper = r.call.upper;
    const std::string_view text = token.text;
    // INOUT must equal the token exactly. ACCOUNT matches on a prefix, and NOTES anywhere in the
    // note.
    if (type == "INOUT") return InoutField(r, upper) == text;
    if (type == "DATE") return DateMatches(r, token);
    if (type == "TIME") return TimeMatches(r, token, r.call.start);
    // A call over midnight is measured into the next day, as the listing shows it.
    if (type == "ELAPSED") return TimeMatches(r, token, r.call.elapsed);
    if (type == "ACCOUNT") return AccountField(r, upper).substr(0, text.size()) == text;
    if (type == "WEEKDAY") return WeekdayMatches(r, text);
    if (type == "NOTES") return NotesField(r, upper).find(text) != std::string_view::npos;
    // Any other TYPE, including one not named here, searches the whole upper-case line.
    return upper.find(text) != std::string_view::npos;
}

bool RowMatches(Report& r, int row) {
    const auto at = static_cast<std::size_t>(row);
    // Empty criteria match every call and are never split.
    if (r.selection.criteria[at].empty()) return true;
    SplitRow(r, row);
    bool hit = false;
    // Every token is tested, so the day counts and the weekday mask see all of them.
    for (CriterionToken& token : r.run.row_tokens[at].tokens)
        hit = TokenMatches(r, r.selection.type[at], token) || hit;
    if (!r.run.date_selection_flag)
        r.run.date_selection_flag = ToFlag(r.selection.type[at] == "DATE");
    return hit;
}

bool RecordSelected(Report& r) {
    // Rows count from 1 to kSelectionRows, matching the indexes of selection.criteria and
    // selection.type.
    for (int row = 1; row <= kSelectionRows; ++row)
        if (!RowMatches(r, row)) return false;
    return true;
}

}  // namespace rpt
