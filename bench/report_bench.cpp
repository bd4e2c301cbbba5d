// A batch report run over a generated note file: the note file copied by the command
// interpreter, every record read, tested against a DATE and a NOTES criterion, listed and
// totalled, and both graphs drawn. Targets for 1,000,000 calls: under 2 s for the whole run,
// and a peak memory under 64 MB that does not grow with the note file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/sample_notes.h"
#include "platform/command.h"
#include "platform/machine.h"
#include "rpt/setup/program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCallsPerDay = 274;  // a million calls over ten years
constexpr std::array<const char*, 4> kNotes = {
    "I SCH Called about the invoice", "O ACM Wants a quote for the spring order",
    "I BWI Shipping date moved to Friday", "O DLT Payment sent today, invoice to follow"};

// A home directory with a note file of `calls` call records from 1 January 1990 on, written
// a day at a time so that making it does not hold it.
class NoteHome {
  public:
    explicit NoteHome(int64_t calls)
        : path_(fs::temp_directory_path() / ("dialvane-report-bench-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(calls))) {
        fs::create_directories(path_);
        std::ofstream notes(path_ / "DVANRPT.DOC", std::ios::binary);
        platform::Date date{1990, 1, 1};
        std::string day;
        for (int64_t written = 0; written < calls; date = date.next_day()) {
            day.clear();
            for (int call = 0; call < kCallsPerDay && written < calls; ++call, ++written) {
                const auto start = static_cast<uint32_t>(call * 310 + 60);
                const auto length = static_cast<uint32_t>(30 + call * 37 % 900);
                day +=
                    apps::call_record(date, start, length, kNotes[call % kNotes.size()]) + "\r\n";
            }
            notes << day;
        }
        std::ofstream(path_ / "DVANRPT.SEL", std::ios::binary)
            << "\"DATE\",\"01/01/95 to 12/31/96\"\r\n\"NOTES\",\"INVOICE\"\r\n";
    }
    ~NoteHome() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

void BatchReport(benchmark::State& state) {
    const NoteHome home(state.range(0));
    for (auto _ : state) {
        platform::Machine machine;
        machine.timeline().set_grace_ticks(0);
        machine.dos().drives().map('C', home.path());
        machine.dos().drives().set_current(2);
        platform::Shell shell(machine);
        rpt::RegisterDvanrpt(machine.dos(), shell);
        const platform::RunResult result = machine.dos().run("DVANRPT", " BATCH NOREPORT");
        if (result.error != 0 || result.code != 0)
            state.SkipWithError("the run did not end normally");
    }
    state.counters["peak_MB"] = PeakMegabytes();
    const auto megabytes = [&](const char* name) {
        return static_cast<double>(fs::file_size(home.path() / name)) / (1024 * 1024);
    };
    state.counters["note_file_MB"] = megabytes("DVANRPT.DOC");
    state.counters["report_MB"] = megabytes("DVANRPT.PRN");
}

// The smaller file first: the peak after it is what the larger one must not exceed by much.
BENCHMARK(BatchReport)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
