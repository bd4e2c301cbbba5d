// The report run's own state beside DVANRPT's shared state: the selection table that lives
// for the whole program, the run state and statistics that every run starts afresh, the
// listing's page state and the output channels of the read loop.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rpt/report/text_out.h"
#include "rpt/setup/dvanrpt.h"

namespace rpt {

inline constexpr int kSelectionRows = 10;
inline constexpr int kWeekdays = 7;  // 1 = Sunday ... 7 = Saturday; index 0 stays unused
inline constexpr int kHours = 24;

// TYPE(1..10) and CRITERIA(1..10); element 0 is never used.
struct SelectionTable {
    std::array<std::string, kSelectionRows + 1> type;
    std::array<std::string, kSelectionRows + 1> criteria;
};

// What one criterion token stands for once read: a range of dates (day serials) or of times
// (seconds of the day). Worked out the first time a record reaches the token.
struct CriterionToken {
    std::string text;
    bool normalized = false;
    int32_t from = 0;
    int32_t to = 0;
};

// The tokens of one selection row, split once per run: the criteria do not change while the
// work file is read.
struct RowTokens {
    bool split = false;
    std::vector<CriterionToken> tokens;
};

// The statistics the two graphs are drawn from. The counters are wider than the 16 bits of
// old: a note file of a few years holds more calls than 16 bits can count.
struct RunStatistics {
    std::array<int64_t, kWeekdays + 1> weekday_seconds{};
    std::array<std::array<int32_t, kWeekdays + 1>, kHours + 1> hourly_counts{};  // [hour][day]
    std::array<int32_t, kWeekdays + 1> day_counts{};
    std::array<int16_t, kWeekdays + 1> weekday_mask{};
    int32_t earliest_date = 0;  // day serials
    int32_t latest_date = 0;
};

// The record being processed.
struct CurrentCall {
    std::string line;   // the expanded line as read (hide cut, elapsed recomputed)
    std::string upper;  // its upper-case copy, which the selection tests compare against
    int32_t date = 0;   // day serial
    int weekday = 0;    // 1 = Sunday ... 7 = Saturday
    int32_t start = 0;  // seconds of the day
    int32_t finish = 0;
    int32_t elapsed = 0;  // seconds, over midnight counted into the next day
};

struct RunState {
    // Counters of the read loop, 32-bit for the same reason as the statistics.
    int32_t lines_read = 0;
    int32_t calls_selected = 0;
    int32_t calls_listed = 0;
    int64_t total_seconds = 0;

    Flag reject_flag = kFalse;
    Flag hide_flag = kFalse;
    Flag stop_elapsed_flag = kTrue;
    Flag hide_asked = kFalse;
    Flag stop_elapsed_asked = kFalse;
    Flag date_selection_flag = kFalse;

    std::array<RowTokens, kSelectionRows + 1> row_tokens;
    std::string printer_init;  // the bytes PRINTER INITIALIZATION stands for
};

// The listing's page state.
struct ListingState {
    std::string column_header;
    std::string rule_line;
    int32_t page_lines = 0;    // lines on the current page, header lines included
    int32_t header_lines = 0;  // header lines at the top of the current page
};

// Where the read loop writes: the report, the reject file and, when wanted, the export file.
struct Channels {
    TextOut* report = nullptr;
    TextOut* reject = nullptr;
    TextOut* exported = nullptr;
};

struct Report {
    explicit Report(Dvanrpt& dvanrpt) : d(dvanrpt) {}
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    Dvanrpt& d;
    SelectionTable selection;
    std::string selection_summary;
    RunState run;
    RunStatistics stats;
    CurrentCall call;
    ListingState listing;
    Channels out;
};

}  // namespace rpt
