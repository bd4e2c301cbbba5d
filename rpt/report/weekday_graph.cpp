// WeekdayGraph.
#include "rpt/report/weekday_graph.h"

#include <algorithm>
#include <array>

#include "rpt/report/calendar.h"
#include "rpt/report/graph_common.h"
#include "rpt/report/print_at.h"
#include "rpt/report/record_reader.h"
#include "rpt/runtime/text.h"
#include "rpt/setup/screen_routines.h"

namespace rpt {

namespace {

constexpr int kAxisColumn = 15;
constexpr int kAxisTop = 2;
constexpr int kAxisRow = 23;
constexpr int kAxisLength = 65;
constexpr int kScaleRow = 24;
constexpr int kLabelColumn = 10;
constexpr int kBarWidth = 62;
constexpr std::size_t kValueWidth = 8;

}  // namespace

void WeekdayGraph(Report& r) {
    Console& console = r.d.rt.console;
    const GraphChars chars = ChooseGraphChars(r.d);

    // Index 0 is not used. A day with no calls keeps 0 and is never divided by, and if every day
    // is empty max stays 0.
    std::array<double, kWeekdays + 1> average{};
    double max = 0;
    for (std::size_t day = 1; day <= kWeekdays; ++day) {
        if (r.stats.day_counts[day] != 0)
            average[day] =
                static_cast<double>(r.stats.weekday_seconds[day]) / r.stats.day_counts[day];
        max = std::max(max, average[day]);
    }

    console.Cls();
    CenterLine(r.d, 1, "Average Phone Time for Each Day of the Week");
    // The axis line takes rows 2-22. The corner on row 23 is followed by 65 horizontal characters,
    // columns 16-80.
    for (int row = kAxisTop; row < kAxisRow; ++row)
        PrintAt(console, row, kAxisColumn, {&chars.vertical, 1});
    PrintAt(console, kAxisRow, kAxisColumn,
            chars.corner + std::string(kAxisLength, chars.horizontal));

    const std::string half = FormatSeconds(static_cast<int64_t>(RoundHalfEven(max / 2)));
    const std::string full = FormatSeconds(static_cast<int64_t>(RoundHalfEven(max)));
    PrintAt(console, kScaleRow, kAxisColumn + 1,
            "00:00 -------------------> " + half + " -------------------> ");
    // The full-scale label ends in column 80: an 8-character label starts at column 80 - 8 + 1 =
    // 73.
    PrintAt(console, kScaleRow, Console::kColumns - static_cast<int>(full.size()) + 1, full);

    for (int day = 1; day <= kWeekdays; ++day) {
        const auto at = static_cast<std::size_t>(day);
        // Day 1 is on row 3, day 2 on row 6, and so on, with each bar two rows tall. The second
        // row blanks the label to the same width, so the bar starts in the same column.
        const int row = 3 + 3 * (day - 1);
        const std::string bar = BarText(average[at], max, kBarWidth, chars.bar);
        const std::string label = std::string(DayName(day)) + DayCountText(r.stats.day_counts[at]);
        PrintAt(console, row, kLabelColumn, label + chars.vertical + bar);
        PrintAt(console, row, 1,
                RightAligned(FormatSeconds(RoundHalfAway(average[at])), kValueWidth));
        PrintAt(console, row + 1, kLabelColumn,
                std::string(label.size(), ' ') + chars.vertical + bar);
    }

    ShowSummaryRow(r);
    FinishGraph(r, "GRAPH1");
}

}  // namespace rpt
