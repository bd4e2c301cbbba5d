// HourlyGraph.
#include "rpt/report/hourly_graph.h"

#include <array>

#include "rpt/report/graph_common.h"
#include "rpt/report/print_at.h"
#include "rpt/report/record_reader.h"
#include "rpt/runtime/text.h"
#include "rpt/setup/screen_routines.h"

namespace rpt {

namespace {

constexpr int kAxisColumn = 4;
constexpr int kAxisTop = 5;
constexpr int kAxisRow = 22;
constexpr int kAxisLength = 71;
constexpr int kTotalRuleRow = 19;
constexpr int kTotalRow = 20;
constexpr int kCompanyRow = 23;
constexpr int kDayCountColumn = 77;
constexpr std::size_t kCellWidth = 2;
constexpr std::size_t kTotalWidth = 3;
constexpr std::string_view kHourRule =
    "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --";

// Hour 0 (12 AM) goes at column 5, under the "12" of the header row, and each later hour 3 columns
// on, so hour 23 is at column 74.
int HourColumn(int hour) {
    return 3 * hour + 5;
}

// A number in a column of `width` characters; one that does not fit shows as stars, so it is
// never mistaken for a smaller number.
std::string CellText(int32_t value, std::size_t width) {
    const std::string text = Str(value);
    // An average of 100 in a two-character cell shows as "**".
    if (text.size() > width) return std::string(width, '*');
    return RightAligned(text, width);
}

}  // namespace

void HourlyGraph(Report& r) {
    Console& console = r.d.rt.console;
    const GraphChars chars = ChooseGraphChars(r.d);

    console.Cls();
    CenterLine(r.d, 1, "Average Number of Calls During Each Hour for Each Day of the Week");
    PrintAt(console, 2, 1,
            "    <----------------AM---------------> <----------------PM--------------->");
    PrintAt(console, 3, 1,
            "HR> 12  1  2  3  4  5  6  7  8  9 10 11 12  1  2  3  4  5  6  7  8  9 10 11");
    PrintAt(console, 4, 1, "    " + std::string(kHourRule));
    // The vertical axis fills rows 5-21 at column 4. The corner on row 22 starts the 71-character
    // horizontal line.
    for (int row = kAxisTop; row < kAxisRow; ++row)
        PrintAt(console, row, kAxisColumn, {&chars.vertical, 1});
    PrintAt(console, kAxisRow, kAxisColumn,
            chars.corner + std::string(kAxisLength, chars.horizontal));

    std::array<int32_t, kHours> totals{};
    for (int day = 1; day <= kWeekdays; ++day) {
        const auto at = static_cast<std::size_t>(day);
        // Days 1 to 7 go on every other row, 5 to 17, leaving the rows between them blank.
        const int row = 5 + 2 * (day - 1);
        const int32_t days = r.stats.day_counts[at];
        PrintAt(console, row, 1, DayName(day));
        for (int hour = 0; hour < kHours; ++hour) {
            const auto h = static_cast<std::size_t>(hour);
            const int32_t value =
                days == 0 ? 0
                          : RoundHalfAway(static_cast<double>(r.stats.hourly_counts[h][at]) / days);
            // Totals add the rounded averages as they are shown, not the raw quotients.
            totals[h] += value;
            // Hours with an average of zero stay blank.
            if (value > 0) PrintAt(console, row, HourColumn(hour), CellText(value, kCellWidth));
        }
        PrintAt(console, row, kDayCountColumn, DayCountText(days));
    }

    PrintAt(console, kTotalRuleRow, 1,
            "---" + std::string(1, chars.vertical) + std::string(kHourRule));
    PrintAt(console, kTotalRow, 1, "Tot" + std::string(1, chars.vertical));
    for (int hour = 0; hour < kHours; ++hour) {
        const int32_t total = totals[static_cast<std::size_t>(hour)];
        if (total > 0)
            PrintAt(console, kTotalRow, HourColumn(hour) - 1, CellText(total, kTotalWidth));
    }

    CenterLine(r.d, kCompanyRow, r.d.Text(setting::CompanyName));
    ShowSummaryRow(r);
    FinishGraph(r, "GRAPH2");
}

}  // namespace rpt
