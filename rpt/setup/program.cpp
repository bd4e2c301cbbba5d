// The main loop and the end of the program on a run-time error.
#include "rpt/setup/program.h"

#include "rpt/runtime/run_error.h"
#include "rpt/setup/error_text.h"
#include "rpt/setup/main_screen.h"

namespace rpt {

void MainLoop(Dvanrpt& d) {
    for (;;) {
        LoadSettingsTable(d.settings);
        if (!MainScreen(d)) d.rt.EndProgram(exit_status::Normal);
        // The report run of this cycle goes here.
    }
}

void RunDvanrpt(Dvanrpt& d) {
    try {
        MainLoop(d);
    } catch (const RunError& error) {
        Console& console = d.rt.console;
        console.NewLine();
        console.Print(ErrorText(error.number()));
        console.NewLine();
        d.rt.EndProgram(static_cast<uint8_t>(error.number()));
    }
}

}  // namespace rpt
