// Graph characters, bars, rounding, the summary row and PrintScreen.
#include "rpt/report/graph_common.h"

#include <algorithm>
#include <cmath>

#include "rpt/report/print_at.h"
#include "rpt/runtime/text.h"
#include "rpt/setup/line_editor.h"
#include "rpt/setup/printer.h"
#include "rpt/setup/screen_routines.h"

namespace rpt {

namespace {

// A scale below this treats the max as zero, and no bar is drawn.
constexpr double kNilScale = 0.0001;
constexpr std::string_view kOverflowMark = ">>>>>";
// 73 characters plus "...etc." make a summary of 80 characters.
constexpr std::size_t kSummaryCut = 73;
constexpr std::string_view kEtc = "...etc.";
constexpr int kPromptRow = 23;
constexpr std::size_t kPromptBlanks = 12;
constexpr int kPrintedRowsOffset = 5;  // the picture sits this much above the page's middle

}  // namespace

GraphChars ChooseGraphChars(const Dvanrpt& d) {
    // The characters are given in the order vertical, corner, horizontal, bar.
    if (d.Text(setting::UseBoxGraphicChars) == "Y") return {'\xB3', '\xD4', '\xCD', '\xB0'};
    return {'|', '\\', '-', '*'};
}

std::string BarText(double value, double max, int width, char bar) {
    // A max of 50 over a width of 25 gives a scale of 2 per cell.
    const double scale = std::abs(max) / width;
    if (scale > -kNilScale && scale < kNilScale) return {};
    // The absolute value is used, so -20 draws like 20. With scale 2 that is 10 bar cells followed
    // by 15 blanks.
    const double n = RoundHalfEven(std::abs(value) / scale);
    if (n > width) {
        // With width 25, a value of 60 needs 30 cells. The bar keeps 20 bar characters and ends in
        // ">>>>>", still 25 cells long.
        return std::string(static_cast<std::size_t>(width) - kOverflowMark.size(), bar) +
               std::string(kOverflowMark);
    }
    const auto cells = static_cast<std::size_t>(n);
    // The blank fill makes every bar exactly width characters wide.
    return std::string(cells, bar) + std::string(static_cast<std::size_t>(width) - cells, ' ');
}

int32_t RoundHalfAway(double x) {
    const double sign = x > 0 ? 1 : (x < 0 ? -1 : 0);
    // 2.4 gives trunc(2.9) = 2 and -2.6 gives trunc(-3.1) = -3. A sign of 0 keeps zero at zero.
    return static_cast<int32_t>(std::trunc(x + 0.5 * sign));
}

std::string RightAligned(std::string_view text, std::size_t width) {
    if (text.size() >= width) return std::string(text);
    return std::string(width - text.size(), ' ') + std::string(text);
}

std::string DayCountText(int32_t days) {
    constexpr std::size_t kWidth = 2;
    const std::string text = Str(days);
    // A count of 123 days shows as "23".
    if (text.size() > kWidth) return text.substr(text.size() - kWidth);
    return RightAligned(text, kWidth);
}

void ShowSummaryRow(Report& r) {
    std::string& summary = r.selection_summary;
    // The cut is made in r.selection_summary itself, so anything that reads it later sees the
    // shortened text.
    if (summary.size() > Console::kColumns)
        summary = summary.substr(0, kSummaryCut) + std::string(kEtc);
    CenterLine(r.d, Console::kRows, summary);
}

void FinishGraph(Report& r, std::string_view print_word) {
    Dvanrpt& d = r.d;
    // Batch mode never waits for a key.
    if (d.batch_flag) {
        if (d.command_line.HasWord(print_word)) PrintScreen(r);
        return;
    }
    Console& console = d.rt.console;
    console.Color(d.Value(setting::MessageTextColor), d.Value(setting::BackgroundColor));
    PrintAt(console, kPromptRow, 1, "<Enter> or");
    PrintAt(console, kPromptRow + 1, 1, "<Ctrl-P>rint");
    // Any key other than Ctrl-P ends the graph without printing.
    if (WaitKey(d.rt, 0) != key::CtrlP) return;
    // The prompt is blanked first so it does not appear in the printed copy of the screen.
    const std::string blanks(kPromptBlanks, ' ');
    PrintAt(console, kPromptRow, 1, blanks);
    PrintAt(console, kPromptRow + 1, 1, blanks);
    PrintScreen(r);
}

void PrintScreen(Report& r) {
    Dvanrpt& d = r.d;
    PrintDevice device(d, PrintDevice::Recovery::PrintScreenDialog);
    if (!device.Open(d.Text(setting::DeviceToPrintTo))) return;
    const double columns = d.Value(setting::PrinterColumnsWide);
    const double page_length = d.Value(setting::PrinterPageLength);
    const auto left_pad =
        static_cast<std::size_t>(std::max(RoundHalfEven((columns - Console::kColumns) / 2), 0.0));
    const auto top_pad = static_cast<int>(
        std::max(RoundHalfEven((page_length - Console::kRows) / 2 - kPrintedRowsOffset), 0.0));
    const std::string pad(left_pad, ' ');
    for (int line = 0; line < top_pad; ++line)
        if (!device.WriteLine(pad)) return;
    for (int row = 1; row <= Console::kRows; ++row)
        if (!device.WriteLine(pad + SaveChars(d, row, 1, Console::kColumns))) return;
    if (!device.Write(kFormFeed)) return;
    device.Close();
}

}  // namespace rpt
