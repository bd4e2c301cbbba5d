// TYPE keywords, the selection file and the selection summary.
#include "rpt/report/selection_file.h"

#include <algorithm>
#include <array>
#include <utility>

#include "rpt/runtime/text.h"
#include "rpt/runtime/text_file.h"

namespace rpt {

namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';
// A double quote cannot stand inside a quoted field; it is kept as an apostrophe.
constexpr char kQuoteStandIn = '\'';

// Comma- or line-separated values, a value in double quotes taken without its quotes, read
// one after the other across the lines of a file.
class FieldReader {
  public:
    explicit FieldReader(InputFile& file) : file_(file) {}

    // True only when the current line has no values left and the file has no more lines, so values
    // on the last line are still returned.
    bool AtEnd() { return Consumed() && file_.AtEnd(); }

    std::string Next() {
        if (Consumed()) {
            // A blank line still yields one empty value. Its empty rest marks it used up only
            // after that value is returned.
            line_ = file_.ReadLine();
            next_ = 0;
            line_open_ = true;
        }
        while (next_ < line_.size() && line_[next_] == ' ')
            ++next_;
        std::string field;
        if (next_ < line_.size() && line_[next_] == kQuote) {
            // A missing closing quote takes the rest of the line. Text between the closing quote
            // and the next comma is dropped, so "AB"x,C yields AB and then C.
            const std::size_t close = std::min(line_.find(kQuote, next_ + 1), line_.size());
            field = line_.substr(next_ + 1, close - next_ - 1);
            next_ = std::min(line_.find(kComma, close), line_.size());
        } else {
            const std::size_t comma = std::min(line_.find(kComma, next_), line_.size());
            field = RTrim(std::string_view(line_).substr(next_, comma - next_));
            next_ = comma;
        }
        if (next_ < line_.size()) ++next_;  // the comma
        // Once only blanks follow, the line is used up, so "DATE," yields one value. "DATE,,X"
        // still yields an empty middle value.
        if (Trim(std::string_view(line_).substr(next_)).empty()) line_open_ = false;
        return field;
    }

  private:
    bool Consumed() const { return !line_open_; }

    InputFile& file_;
    std::string line_;
    std::size_t next_ = 0;
    bool line_open_ = false;
};

std::string Quoted(std::string text) {
    // Turning double quotes into apostrophes keeps a written value readable by FieldReader, which
    // ends a quoted value at the next quote.
    std::replace(text.begin(), text.end(), kQuote, kQuoteStandIn);
    return kQuote + text + kQuote;
}

}  // namespace

std::string TypeKeyword(std::string_view typed) {
    static constexpr std::array<std::pair<char, std::string_view>, 8> kKeywords{{
        {'A', "ACCOUNT"},
        {'T', "TIME"},
        {'D', "DATE"},
        {'E', "ELAPSED"},
        {'N', "NOTES"},
        {'I', "INOUT"},
        {'W', "WEEKDAY"},
        {'R', "RECORD"},
    }};
    // Only the first character counts, so "DAYS" gives DATE. An empty entry stays empty, and any
    // other first character gives RECORD.
    if (typed.empty()) return {};
    for (const auto& [letter, keyword] : kKeywords)
        if (typed.front() == letter) return std::string(keyword);
    return "RECORD";
}

std::string KeywordLine(const Report& r) {
    std::string line = "RECORD DATE TIME ELAPSED WEEKDAY";
    // A note field's keyword is offered only when its position setting is above 0; FieldAt treats
    // position 0 as a field not in use.
    if (r.d.Value(setting::PositionOfAccount) > 0) line += " ACCOUNT";
    if (r.d.Value(setting::PositionOfNotes) > 0) line += " NOTES";
    if (r.d.Value(setting::PositionOfInout) > 0) line += " INOUT";
    return line;
}

void LoadSelection(Report& r) {
    const std::string& name = r.d.Text(setting::FileSelect);
    if (!r.d.rt.files.Exists(name)) return;
    InputFile file(r.d.rt.files, name);
    FieldReader fields(file);
    // The table is not cleared first, so rows the file does not reach keep their contents; a
    // missing file changes nothing.
    for (std::size_t row = 1; row <= kSelectionRows && !fields.AtEnd(); ++row) {
        if (!fields.AtEnd()) r.selection.type[row] = fields.Next();
        if (!fields.AtEnd()) r.selection.criteria[row] = fields.Next();
    }
    file.Close();
}

void SaveSelection(Report& r) {
    if (r.d.abort_flag) return;
    OutputFile file(r.d.rt.files, r.d.Text(setting::FileSelect));
    // All ten rows are written, empty ones as "","", so LoadSelection reads them back row for row.
    for (std::size_t row = 1; row <= kSelectionRows; ++row)
        file.WriteLine(Quoted(r.selection.type[row]) + kComma + Quoted(r.selection.criteria[row]));
    file.Close();
}

std::string SelectionSummary(const SelectionTable& selection) {
    constexpr std::string_view kAnd = "and";
    std::string summary;
    for (std::size_t row = 1; row <= kSelectionRows; ++row) {
        // Rows missing a type or a criterion are left out. DATE=X and TIME=Y give
        // "[DATE=X]and[TIME=Y]" once the last "and" is cut below.
        if (selection.type[row].empty() || selection.criteria[row].empty()) continue;
        summary +=
            "[" + selection.type[row] + "=" + selection.criteria[row] + "]" + std::string(kAnd);
    }
    if (summary.size() > kAnd.size()) summary.resize(summary.size() - kAnd.size());
    return summary;
}

}  // namespace rpt
