// MainScreen and the colour keys.
#include "rpt/setup/main_screen.h"

#include <array>

#include "rpt/runtime/text.h"
#include "rpt/setup/banner.h"
#include "rpt/setup/line_editor.h"
#include "rpt/setup/note_layout.h"
#include "rpt/setup/screen_routines.h"
#include "rpt/setup/settings_file.h"
#include "rpt/setup/setup_editor.h"
#include "rpt/setup/switch_test.h"

namespace rpt {

namespace {

// The highest colour number: ColorName's table and NextColor's cycle both end at it.
constexpr int kLastColor = 15;

void DrawMainScreen(Dvanrpt& d) {
    Console& console = d.rt.console;
    console.Cls();
    DrawBanner(d);
    // Only when SHOWCOLORS is on the command line does row 21 name the three stored colours.
    if (d.command_line.HasWord("SHOWCOLORS")) {
        CenterLine(d, 21,
                   "Background" + ColorName(d.Value(setting::BackgroundColor)) + "  " + "  Text" +
                       ColorName(d.Value(setting::ForegroundColor)) + "  " + "  Key" +
                       ColorName(d.Value(setting::MessageTextColor)));
    }
    CenterLine(d, 23, "Press <Esc> to quit or <Enter> to start or <Ctrl-S>etup.");
    CenterLine(d, 24, "Change colors of <Ctrl-T>ext, <Ctrl-K>ey, <Ctrl-B>ackground.");
    CenterLine(d, 25, "<Ctrl-U>ser offset changes. Version 1.1");
}

// In batch mode the screen answers itself: a run the first time, the end the next.
int BatchKey(Dvanrpt& d) {
    // The first batch pass finds no flag file, writes batch.flg and answers Enter to start a run;
    // the next pass finds it, deletes it and answers Esc, so a later batch start begins with a run
    // again. A failed delete goes to Fail.
    if (d.rt.files.Exists(kBatchFlagFile)) {
        const auto result = d.rt.files.Delete(kBatchFlagFile);
        if (!result.ok()) d.rt.files.Fail(result.error);
        return key::Esc;
    }
    d.shell.echo_to("********", "batch.flg");
    return key::Enter;
}

// One step of a colour's cycle, saved at once.
void StepColor(Dvanrpt& d, int number) {
    // The new colour is saved at once because MainScreen reloads the settings before it redraws;
    // an unsaved change would be lost on that reload.
    d.settings[number].text = Str(NextColor(d.Value(number)));
    SaveSettings(d);
}

}  // namespace

std::string ColorName(int n) {
    static constexpr std::array<const char*, 16> kNames{
        "Blk", "Blu",   "Grn",   "Cyn",   "Red",   "Mgn",   "Brn",   "Wht",
        "Gry", "LtBlu", "LtGrn", "LtCyn", "LtRed", "LtMgn", "Yello", "LtWht"};
    if (n < 0 || n > kLastColor) return "Unknown";
    return kNames[static_cast<std::size_t>(n)];
}

int NextColor(int n) {
    // For example 14 gives 15 and 15 gives 1. Any number below 15, 0 and negatives included, gets
    // one added, and any number above 15 gives 1.
    return n < kLastColor ? n + 1 : 1;
}

bool MainScreen(Dvanrpt& d) {
    Console& console = d.rt.console;
    for (;;) {
        // Reloading on every pass makes the redraw show what the setup editor, the note-layout
        // screen or a colour key has saved.
        LoadSettings(d);
        console.TextMode();
        NormalColors(d);
        // With TEST on the command line, SwitchTest runs before every redraw, not just the first.
        if (d.command_line.HasWord("TEST")) SwitchTest(d);
        DrawMainScreen(d);

        // In batch mode BatchKey supplies the key. Otherwise the wait has no flickering cursor,
        // because its cursor character is 0.
        switch (d.batch_flag ? BatchKey(d) : WaitKey(d.rt, 0)) {
            case key::Esc:
                console.Cls();
                console.Print("Thanks for using Dialvane...");
                console.NewLine();
                console.Print(kProductNotice);
                console.NewLine();
                return false;
            case key::Enter:
            case key::F10:
                return true;
            case key::CtrlB:
                StepColor(d, setting::BackgroundColor);
                break;
            case key::CtrlK:
                StepColor(d, setting::MessageTextColor);
                break;
            case key::CtrlT:
                StepColor(d, setting::ForegroundColor);
                break;
            case key::CtrlS:
                SetupEditor(d);
                break;
            case key::CtrlU:
                NoteLayoutScreen(d);
                break;
            default:
                // Leaving the switch without returning loops back, so the settings are reloaded
                // and the screen is drawn again.
                break;  // any other key: reload and redraw
        }
    }
}

}  // namespace rpt
