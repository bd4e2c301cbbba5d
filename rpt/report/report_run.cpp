// ReportRun and the read loop.
#include "rpt/report/report_run.h"

#include <algorithm>
#include <optional>

#include "rpt/report/calendar.h"
#include "rpt/report/criteria.h"
#include "rpt/report/export_lines.h"
#include "rpt/report/hourly_graph.h"
#include "rpt/report/listing.h"
#include "rpt/report/print_at.h"
#include "rpt/report/record_reader.h"
#include "rpt/report/selection_file.h"
#include "rpt/report/selection_screen.h"
#include "rpt/report/weekday_graph.h"
#include "rpt/runtime/text.h"
#include "rpt/setup/file_action.h"
#include "rpt/setup/main_screen.h"
#include "rpt/setup/printer.h"
#include "rpt/setup/screen_routines.h"

namespace rpt {

namespace {

constexpr int kRunRowsFirst = 18;
constexpr int kRunRowsLast = 25;
constexpr int kProgressRow = 24;
constexpr CalendarDate kEarliestStart{1999, 12, 31};
constexpr CalendarDate kLatestStart{1980, 1, 1};

// The channels point at files that live only while the work file is read.
class ChannelsOpen {
  public:
    ChannelsOpen(Report& r, Channels channels) : r_(r) { r_.out = channels; }
    ~ChannelsOpen() { r_.out = {}; }
    ChannelsOpen(const ChannelsOpen&) = delete;
    ChannelsOpen& operator=(const ChannelsOpen&) = delete;

  private:
    Report& r_;
};

// The next line to examine: lines of 40 characters or fewer are skipped unless they are the
// last. Esc abandons the run; any other key waiting is taken and dropped.
std::string NextCandidate(Report& r, InputFile& work) {
    std::string line;
    do {
        if (r.d.rt.keys.PollKey() == key::Esc) {
            r.d.abort_flag = kTrue;
            break;
        }
        line = RTrim(work.ReadLine());
    } while (line.size() <= kLongestSkippedLine && !work.AtEnd());
    return line;
}

void Reject(Report& r, std::string_view prefix, std::string_view line) {
    if (line.empty()) return;
    r.out.reject->WriteLine(std::string(prefix) + std::string(line) + "<");
    r.run.reject_flag = kTrue;
}

// Steps one candidate line through the hide cut, the record tests and the selection; a
// selected call is totalled, listed and exported. False when the run is abandoned.
bool ProcessCandidate(Report& r, std::string line) {
    Dvanrpt& d = r.d;
    const std::string& hide = d.Text(setting::HideCharacter);
    if (!hide.empty()) {
        if (!r.run.hide_asked) {
            AskHideChar(r);
            if (d.abort_flag) return false;
        }
        if (r.run.hide_flag) {
            const std::size_t at = line.find(hide.front());
            if (at != std::string::npos) line.resize(at);
        }
    }
    ++r.run.lines_read;

    const auto day_name =
        IsDateLine(line) ? WeekdayName(r.call, Left(line, column::DateLength)) : std::nullopt;
    if (!day_name) {
        Reject(r, "DATE:>", line);
        return true;
    }
    r.call.line = ExpandLine(line, *day_name);
    if (!IsTimeLine(r.call.line) || !ReadCallTimes(r.call)) {
        Reject(r, "LINE:>", r.call.line);
        return true;
    }

    r.call.upper = UCase(r.call.line);
    if (!RecordSelected(r)) return true;
    if (d.abort_flag) return false;
    ++r.run.calls_selected;
    WriteElapsed(r.call);
    r.run.total_seconds += r.call.elapsed;
    AccumulateCall(r);
    WriteCall(r);
    return !d.abort_flag;
}

void ShowProgress(Report& r) {
    PrintAt(
        r.d.rt.console, kProgressRow, 1,
        "Selected " + Str(r.run.calls_selected) + " of " + Str(r.run.lines_read) + " phone notes.");
}

// The report goes to the viewer, the pager, nowhere, or the printer, by the first word of
// the command line that says so. False when printing was given up.
bool HandOverReport(Report& r) {
    Dvanrpt& d = r.d;
    const std::string& report = d.Text(setting::FileReport);
    if (d.command_line.HasWord("LIST")) {
        FileAction(d, report, "list");
    } else if (d.command_line.HasWord("TYPE")) {
        FileAction(d, report, "type");
    } else if (d.command_line.HasWord("NOREPORT")) {
        FileAction(d, report, "noreport");
    } else {
        PrintReport(r);
        if (d.abort_flag) return false;
    }
    return true;
}

// Rejected lines are shown in the viewer, or the empty reject file is deleted. A batch run has
// no one to look at them, and the viewer would wait for a key that never comes: the file
// stays on disk instead.
void ShowOrDeleteRejects(Report& r) {
    Dvanrpt& d = r.d;
    const std::string& rejects = d.Text(setting::FileReject);
    if (!r.run.reject_flag)
        FileAction(d, rejects, "kill");
    else if (!d.batch_flag)
        FileAction(d, rejects, "list");
}

}  // namespace

void ReportRun(Dvanrpt& d) {
    Report r(d);
    for (;;)
        RunReport(r);
}

void RunReport(Report& r) {
    Dvanrpt& d = r.d;
    StartRun(r);
    LoadSettingsTable(d.settings);
    if (!MainScreen(d)) d.rt.EndProgram(exit_status::Normal);
    r.run.printer_init = String2Code(d, d.Text(setting::PrinterInitialization));
    FileAction(d, d.Text(setting::FileNotes), "end");
    d.shell.copy(d.Text(setting::FileNotes), d.Text(setting::FileWork));

    LoadSelection(r);
    SelectionScreen(r);
    ClearRows(d, kRunRowsFirst, kRunRowsLast);
    if (d.abort_flag) return;
    if (!r.run.stop_elapsed_asked) {
        AskStopElapsed(r);
        if (d.abort_flag) return;
    }
    BuildListingHeader(r);

    if (!ReadWorkFile(r)) return;
    if (!HandOverReport(r)) return;
    ShowOrDeleteRejects(r);
    CountWeekdays(r);
    WeekdayGraph(r);
    HourlyGraph(r);
}

void StartRun(Report& r) {
    Dvanrpt& d = r.d;
    d.rt.files.CloseAll();
    r.run = RunState{};
    r.stats = RunStatistics{};
    r.stats.earliest_date = DaySerial(kEarliestStart);
    r.stats.latest_date = DaySerial(kLatestStart);
    r.listing = ListingState{};
    r.out = Channels{};
    d.abort_flag = kFalse;
    d.batch_flag = ToFlag(d.command_line.HasWord("BATCH"));
    r.run.hide_flag = ToFlag(d.command_line.HasWord("HIDECHAR"));
    r.run.stop_elapsed_flag = ToFlag(!d.command_line.HasWord("NOELAPSED"));
}

bool ReadWorkFile(Report& r) {
    Dvanrpt& d = r.d;
    DosFiles& files = d.rt.files;
    InputFile work(files, d.Text(setting::FileWork));
    FileOut report(files, d.Text(setting::FileReport));
    FileOut reject(files, d.Text(setting::FileReject));
    std::optional<FileOut> exported;
    if (d.Text(setting::CreateExportFiles) == "Y") exported.emplace(files, kExportFileName);
    const ChannelsOpen open(r, {&report, &reject, exported ? &*exported : nullptr});

    ClearRows(d, kRunRowsFirst, kRunRowsLast);
    while (!work.AtEnd()) {
        std::string line = NextCandidate(r, work);
        if (d.abort_flag) return false;
        if (!ProcessCandidate(r, std::move(line))) return false;
        ShowProgress(r);
    }
    // An invalid criterion met on the last line abandons the run as well.
    if (d.abort_flag) return false;

    WriteFooter(r);
    work.Close();
    report.Close();
    reject.Close();
    if (exported) exported->Close();
    return true;
}

void AccumulateCall(Report& r) {
    const auto day = static_cast<std::size_t>(r.call.weekday);
    const auto hour = static_cast<std::size_t>(r.call.start / 3600);
    r.stats.weekday_seconds[day] += r.call.elapsed;
    ++r.stats.hourly_counts[hour][day];
    r.stats.earliest_date = std::min(r.stats.earliest_date, r.call.date);
    r.stats.latest_date = std::max(r.stats.latest_date, r.call.date);
}

void CountWeekdays(Report& r) {
    RunStatistics& stats = r.stats;
    int64_t counted_days = 0, masked = 0;
    for (int day = 1; day <= kWeekdays; ++day) {
        counted_days += stats.day_counts[static_cast<std::size_t>(day)];
        masked += stats.weekday_mask[static_cast<std::size_t>(day)];
    }
    if (counted_days > 0) r.run.date_selection_flag = kTrue;
    // Without a DATE row the report covers the span of the selected calls.
    if (!r.run.date_selection_flag) {
        for (int32_t date = stats.earliest_date; date <= stats.latest_date; ++date)
            ++stats.day_counts[static_cast<std::size_t>(WeekdayOf(date))];
    }
    if (masked == 0) return;
    for (std::size_t day = 1; day <= kWeekdays; ++day)
        stats.day_counts[day] *= stats.weekday_mask[day];
}

void WriteFooter(Report& r) {
    if (r.run.calls_listed <= 0) return;
    TextOut& out = *r.out.report;
    const std::string margin = Margin(r);
    const auto average = static_cast<int64_t>(
        RoundHalfEven(static_cast<double>(r.run.total_seconds) / r.run.calls_listed));
    out.WriteLine(margin + r.listing.rule_line);
    out.WriteLine(margin + ProducedByLine());
    out.WriteLine(margin + "Total phone time: " + FormatSeconds(r.run.total_seconds) + " with " +
                  Str(r.run.calls_listed) + " calls. Average call " + FormatSeconds(average));
    out.Write(kFormFeed);
}

void PrintReport(Report& r) {
    Dvanrpt& d = r.d;
    PrintDevice device(d, PrintDevice::Recovery::PrinterDialog);
    InputFile report(d.rt.files, d.Text(setting::FileReport));
    if (device.Open(d.Text(setting::DeviceToPrintTo))) {
        // Line by line, each with its line end: an empty report still sends one empty line.
        do {
            const std::string line = report.AtEnd() ? std::string() : report.ReadLine();
            device.WriteLine(line);
        } while (!report.AtEnd() && !d.abort_flag);
        device.Close();
    }
    report.Close();
}

}  // namespace rpt
