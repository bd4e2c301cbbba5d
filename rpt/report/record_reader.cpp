// Recognising and expanding call records.
#include "rpt/report/record_reader.h"

#include "rpt/report/calendar.h"

namespace rpt {

namespace {

// Three letters per day with Sunday first, so weekday 1 starts at offset 0 and weekday 7 starts at
// offset 18.
constexpr std::string_view kDayNames = "SunMonTueWedThuFriSat";

// The character at 1-based `position` is one of `allowed`; a position past the end counts
// as found, as the empty string is found in any set.
bool CharIn(std::string_view line, int position, std::string_view allowed) {
    const auto at = static_cast<std::size_t>(position - 1);
    return at >= line.size() || allowed.find(line[at]) != std::string_view::npos;
}

constexpr std::string_view kDigits = "0123456789";

// Hours "012" + digit, minutes and seconds "012345" + digit, from `first`.
bool IsTimeField(std::string_view line, int first) {
    // The offsets skip the separators at first + 2 and first + 5. A field starting at column 14
    // tests columns 14, 15, 17, 18, 20 and 21. The tens digit of the hour only has to be 0-2, so
    // "29" passes here and is left to ReadCallTimes.
    return CharIn(line, first, "012") && CharIn(line, first + 1, kDigits) &&
           CharIn(line, first + 3, "012345") && CharIn(line, first + 4, kDigits) &&
           CharIn(line, first + 6, "012345") && CharIn(line, first + 7, kDigits);
}

std::string_view TimeField(std::string_view line, int first) {
    return FieldAt(line, first, column::TimeLength);
}

}  // namespace

bool IsDateLine(std::string_view line) {
    // The length check makes every date place exist, so a short line cannot pass here by running
    // out as a time field can; columns 3 and 6 are separators and are not tested.
    if (line.size() < column::DateLength) return false;
    return CharIn(line, 1, "01") && CharIn(line, 2, kDigits) && CharIn(line, 4, "0123") &&
           CharIn(line, 5, kDigits) && CharIn(line, 7, kDigits) && CharIn(line, 8, kDigits);
}

std::string_view DayName(int weekday) {
    // Weekday n maps to offset (n - 1) * 3; weekday 4 gives offset 9, "Wed".
    return kDayNames.substr(static_cast<std::size_t>(weekday - 1) * column::WeekdayLength,
                            column::WeekdayLength);
}

std::optional<std::string_view> WeekdayName(CurrentCall& call, std::string_view date_text) {
    const auto date = ReadDate(date_text);
    if (!date) return std::nullopt;
    // Date and weekday are only overwritten when the text reads as a date; otherwise they keep the
    // previous call's values.
    call.date = DaySerial(*date);
    call.weekday = WeekdayOf(call.date);
    return DayName(call.weekday);
}

std::string ExpandLine(std::string_view line, std::string_view day_name) {
    std::string expanded;
    expanded.reserve(line.size() + 1 + day_name.size());
    // The date (8 columns), a blank and the 3-letter name come first, so every record column n
    // past the date lands at column n + 4 of the expanded line.
    expanded.append(line.substr(0, column::DateLength));
    expanded += ' ';
    expanded.append(day_name);
    if (line.size() > column::DateLength) expanded.append(line.substr(column::DateLength));
    return expanded;
}

bool IsTimeLine(std::string_view expanded) {
    return IsTimeField(expanded, column::Start) && IsTimeField(expanded, column::Finish) &&
           IsTimeField(expanded, column::Elapsed);
}

bool ReadCallTimes(CurrentCall& call) {
    // This is 32 + 8 - 1 = 39, the last column of the elapsed field. IsTimeLine lets missing
    // columns pass, so a line ending early is caught here.
    const std::size_t complete = column::Elapsed + column::TimeLength - 1;
    if (call.line.size() < complete) return false;
    const auto start = ReadClockTime(TimeField(call.line, column::Start));
    const auto finish = ReadClockTime(TimeField(call.line, column::Finish));
    if (!start || !finish) return false;
    call.start = *start;
    call.finish = *finish;
    call.elapsed = call.finish - call.start;
    // Start 23:50:00 (85800) and finish 00:10:00 (600) give -85200; adding 86400 gives 1200
    // seconds. Equal start and finish give 0.
    if (call.elapsed < 0) call.elapsed += kSecondsPerDay;
    return true;
}

void WriteElapsed(CurrentCall& call) {
    // ReadCallTimes has checked that the line reaches column 39, so the 8 characters from 0-based
    // index 31 exist.
    call.line.replace(column::Elapsed - 1, column::TimeLength, FormatClock(call.elapsed));
}

std::string_view FieldAt(std::string_view line, int position, int length) {
    if (position < 1 || length < 1 || static_cast<std::size_t>(position) > line.size()) return {};
    // A length running past the end is clipped by substr, so the field is just shorter.
    return line.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(length));
}

std::string_view FieldFrom(std::string_view line, int position) {
    if (position < 1 || static_cast<std::size_t>(position) > line.size()) return {};
    return line.substr(static_cast<std::size_t>(position - 1));
}

std::string_view InoutField(const Report& r, std::string_view line) {
    return FieldAt(line, r.d.Value(setting::PositionOfInout), r.d.Value(setting::LengthOfInout));
}

std::string_view AccountField(const Report& r, std::string_view line) {
    return FieldAt(line, r.d.Value(setting::PositionOfAccount),
                   r.d.Value(setting::LengthOfAccount));
}

std::string_view NotesField(const Report& r, std::string_view line) {
    return FieldFrom(line, r.d.Value(setting::PositionOfNotes));
}

}  // namespace rpt
