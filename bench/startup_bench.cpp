// Time from power-on to the first screen that waits for the user: the PC booting through
// AUTOEXEC.BAT to the DOS prompt, and DVANRPT reaching its main screen. Target: under 0.2 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "apps/list.h"
#include "platform/command.h"
#include "platform/machine.h"
#include "rpt/setup/program.h"

namespace {

namespace fs = std::filesystem;

class TempHome {
  public:
    TempHome()
        : path_(fs::temp_directory_path() / ("dialvane-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(path_ / "DVAN");
        std::ofstream(path_ / "AUTOEXEC.BAT") << "@ECHO OFF\r\nPROMPT $P$G\r\nCD \\DVAN\r\n";
    }
    ~TempHome() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Boots a PC and runs `program` until it first waits for a key.
void first_screen(benchmark::State& state, const char* program, const char* tail) {
    TempHome home;
    for (auto _ : state) {
        platform::Machine machine;
        machine.timeline().set_grace_ticks(0);
        machine.dos().drives().map('C', home.path());
        platform::Shell shell(machine);
        machine.dos().register_program<apps::ListViewer>("LIST",
                                                         apps::ListViewer::kImageParagraphs);
        rpt::RegisterDvanrpt(machine.dos(), shell);
        try {
            machine.dos().run(program, tail);
            state.SkipWithError("the program never waited for the user");
        } catch (const platform::MachineStop&) {
            // Waiting for a key at its first screen: that is where the clock stops.
        }
        benchmark::DoNotOptimize(machine.screen().row_text(0));
    }
}

void BootToPrompt(benchmark::State& state) {
    first_screen(state, "COMMAND", " /P");
}
void DvanrptToMainScreen(benchmark::State& state) {
    first_screen(state, "DVANRPT", "");
}

BENCHMARK(BootToPrompt)->Unit(benchmark::kMillisecond);
BENCHMARK(DvanrptToMainScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
