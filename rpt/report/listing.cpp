// The listing questions, header, lines and pages.
#include "rpt/report/listing.h"

#include <algorithm>

#include "rpt/report/export_lines.h"
#include "rpt/runtime/text.h"
#include "rpt/setup/banner.h"
#include "rpt/setup/line_editor.h"
#include "rpt/setup/screen_routines.h"

namespace rpt {

namespace {

constexpr int kQuestionRow = 24;
constexpr std::string_view kFixedHeader = "Date---- Day Start--- Finish-- Elapsed-";
// Without the Finish and Elapsed columns a line keeps its first 18 characters (the start
// time as hh:mm) and goes on from column 40.
constexpr int kKeptBeforeFinish = 18;
constexpr int kAfterElapsed = 40;
constexpr int kDroppedColumns = kAfterElapsed - 1 - kKeptBeforeFinish;
constexpr int kWrapSlack = 8;  // a blank this near the right edge ends the line
constexpr std::size_t kSummaryTypeWidth = 20;

int PrintableWidth(const Report& r) {
    return r.d.Value(setting::PrinterColumnsWide) - r.d.Value(setting::PrinterLeftMargin);
}

// Writes `text` over the characters from column `position` without making `line` longer; a
// place outside the line leaves it as it is.
void Overwrite(std::string& line, int position, std::string_view text) {
    if (position < 1 || static_cast<std::size_t>(position) > line.size()) return;
    const auto at = static_cast<std::size_t>(position - 1);
    const std::size_t count = std::min(text.size(), line.size() - at);
    line.replace(at, count, text.substr(0, count));
}

// The title `name` cut or filled with dashes to `length` characters.
std::string Title(std::string_view name, int length) {
    std::string title(name);
    title.resize(static_cast<std::size_t>(std::max(length, 0)), '-');
    return title;
}

std::string WithoutFinishAndElapsed(std::string_view line) {
    return Left(line, kKeptBeforeFinish) + Mid(line, kAfterElapsed);
}

// Runs of blanks become single blanks.
std::string SqueezeBlanks(std::string_view text) {
    std::string squeezed;
    squeezed.reserve(text.size());
    for (char c : text)
        if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
    return squeezed;
}

void Ask(Report& r, std::string_view prompt, std::string answer, Flag& flag, Flag& asked) {
    r.d.rt.console.Locate(kQuestionRow, 1);
    asked = kTrue;
    if (!r.d.batch_flag) {
        int key = 0;
        EditField(r.d.rt, prompt, answer, 1, key);
        if (key == key::Esc) r.d.abort_flag = kTrue;
        flag = ToFlag(answer == "Y");
    }
    ClearRows(r.d, kQuestionRow, kQuestionRow + 1);
}

void NewPage(Report& r) {
    TextOut& out = *r.out.report;
    const std::string margin = Margin(r);
    if (r.run.calls_listed == 0) {
        out.Write(r.run.printer_init);
    } else {
        out.WriteLine(margin + r.listing.rule_line);
        out.WriteLine(margin + ProducedByLine());
        out.Write(kFormFeed);
    }
    r.listing.header_lines = 1;
    out.WriteLine(margin + r.d.Text(setting::CompanyName));
    if (static_cast<int>(r.selection_summary.size()) <= PrintableWidth(r)) {
        out.WriteLine(margin + r.selection_summary);
        ++r.listing.header_lines;
    } else {
        // Too long for one line: one line per row that has a TYPE.
        for (std::size_t row = 1; row <= kSelectionRows; ++row) {
            if (r.selection.type[row].empty()) continue;
            std::string type = r.selection.type[row];
            type.resize(kSummaryTypeWidth, '.');
            out.WriteLine(margin + type + r.selection.criteria[row]);
            ++r.listing.header_lines;
        }
    }
    out.WriteLine(margin + r.listing.column_header);
    ++r.listing.header_lines;
    r.listing.page_lines = r.listing.header_lines;
}

// Where continuation lines start: under the note column, or at the margin when the notes
// have no column or their column leaves no room on the line.
int WrapIndent(const Report& r) {
    const int margin = std::max<int>(r.d.Value(setting::PrinterLeftMargin), 0);
    const int notes = r.d.Value(setting::PositionOfNotes);
    const int indent = notes + margin - 1 - (r.run.stop_elapsed_flag ? 0 : kDroppedColumns);
    if (notes <= 0 || indent >= r.d.Value(setting::PrinterColumnsWide) - 1) return margin;
    return std::max(indent, margin);
}

}  // namespace

std::string ProducedByLine() {
    return "Report produced by " + std::string(kProductNotice);
}

std::string Margin(const Report& r) {
    return std::string(
        static_cast<std::size_t>(std::max<int>(r.d.Value(setting::PrinterLeftMargin), 0)), ' ');
}

void AskStopElapsed(Report& r) {
    Ask(r, "Print the stop and elapsed time on each line", "N", r.run.stop_elapsed_flag,
        r.run.stop_elapsed_asked);
}

void AskHideChar(Report& r) {
    const std::string& hide = r.d.Text(setting::HideCharacter);
    Ask(r, "The " + hide + " is your HideChar. Ignore notes past the " + hide, "Y", r.run.hide_flag,
        r.run.hide_asked);
}

void BuildListingHeader(Report& r) {
    const int width = std::max(PrintableWidth(r), 0);
    std::string header(kFixedHeader);
    header.resize(static_cast<std::size_t>(width), '-');
    r.listing.rule_line.assign(static_cast<std::size_t>(width), '-');

    Overwrite(header, r.d.Value(setting::PositionOfNotes), "Notes>");
    if (const int inout = r.d.Value(setting::PositionOfInout); inout > 0)
        Overwrite(header, inout, Title("InOut", r.d.Value(setting::LengthOfInout)));
    if (const int account = r.d.Value(setting::PositionOfAccount); account > 0)
        Overwrite(header, account, Title("Account", r.d.Value(setting::LengthOfAccount)));
    // A mark at the right edge of the printable width.
    const std::string& hide = r.d.Text(setting::HideCharacter);
    Overwrite(header, width, hide.empty() ? "|" : hide.substr(0, 1));

    if (!r.run.stop_elapsed_flag) {
        header = WithoutFinishAndElapsed(header);
        if (!header.empty()) header.pop_back();
        header.resize(static_cast<std::size_t>(std::max(width - 1, 0)), '-');
    }
    r.listing.column_header = header;
}

void WriteCall(Report& r) {
    if (r.out.exported) WriteExportLines(r);

    std::string x = r.call.line;
    if (!r.run.stop_elapsed_flag) x = WithoutFinishAndElapsed(x);
    const int notes = r.d.Value(setting::PositionOfNotes);
    x = notes <= 0 ? SqueezeBlanks(x) : Left(x, notes - 1) + SqueezeBlanks(Mid(x, notes));

    const int available = r.d.Value(setting::PrinterPageLength) - r.listing.header_lines -
                          r.d.Value(setting::PrinterTopMargin) -
                          r.d.Value(setting::PrinterBottomMargin);
    if (r.listing.page_lines == 0 || r.listing.page_lines >= available) NewPage(r);

    const int columns = r.d.Value(setting::PrinterColumnsWide);
    const int margin = r.d.Value(setting::PrinterLeftMargin);
    std::string text = Margin(r);
    if (margin + static_cast<int>(x.size()) <= columns) {
        text += x;
    } else {
        // A line breaks at the first blank within the last 8 columns (the blank is dropped),
        // or before the character that would reach the last column, and goes on under the
        // note column.
        const int indent = WrapIndent(r);
        int col = margin;
        for (char c : x) {
            ++col;
            if (col >= columns || (col >= columns - kWrapSlack && c == ' ')) {
                text += kLineEnd;
                text.append(static_cast<std::size_t>(indent), ' ');
                col = indent;
                ++r.listing.page_lines;
                if (c == ' ') continue;
            }
            text += c;
        }
    }
    r.out.report->WriteLine(text);
    ++r.listing.page_lines;
    ++r.run.calls_listed;
}

}  // namespace rpt
