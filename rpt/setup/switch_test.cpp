// SwitchTest.
#include "rpt/setup/switch_test.h"

#include <array>
#include <optional>
#include <string_view>

#include "rpt/setup/screen_routines.h"

namespace rpt {

namespace {

// Both the base and the handset pictures are printed from this column.
constexpr int kPictureColumn = 16;
// A set bit is read as the switch open, shown as the handset lifted.
constexpr uint8_t kSwitchBit = 0x10;  // button 1 of joystick A; 0 = closed = on hook
// Interrupt number used for the BIOS joystick call.
constexpr uint8_t kSystemBios = 0x15;
constexpr uint8_t kJoystickModel = 0xFC;  // machines whose BIOS has the joystick service
constexpr int kBuzzHz = 90;
constexpr double kBuzzTicks = 0.1;

// Drawn once, on rows 11 to 23, and never redrawn by the loop.
constexpr std::array<std::string_view, 13> kBase{
    "          ___|                 |___",       "         /                         \\",
    "       /    ---------------------    \\",   "     /      |  1      2      3  |      \\",
    "    |       |                   |       |", "    |       |  4      5      6  |       |",
    "    |       |                   |       |", "    |       |  7      8      9  |       |",
    "    |       |                   |       |", "    |       |  *      0      #  |       |",
    "    |       ---------------------       |", "     \\_________________________________/",
    "      -----                       -----",
};
constexpr int kBaseTop = 11;

constexpr std::array<std::string_view, 8> kHandsetLifted{
    "    /-----------------------------------\\",
    "   /        /-------------------\\        \\",
    "  /        /                     \\        \\",
    "  / ----- /                       \\ ----- \\",
    "                   OFF HOOK                ",
    "                                           ",
    "             ----           ----           ",
    "             |  |___________|  |           ",
};
// This has as many rows as the lifted picture, so drawing either one covers the rows the other
// used. The leading blank rows clear the raised handset.
constexpr std::array<std::string_view, 8> kHandsetDown{
    "                                         ",
    "                                          ",
    "                                           ",
    "                                           ",
    "    /-----------------------------------\\",
    "   /        /-------------------\\        \\",
    "  /        / ----           ---- \\        \\",
    "  / ----- /  |  |___________|  |  \\ ----- \\",
};
// Eight handset rows from row 3 end at row 10, just above the base at row 11.
constexpr int kHandsetTop = 3;

template <std::size_t N>
void DrawRows(Dvanrpt& d, int top, const std::array<std::string_view, N>& rows) {
    for (std::size_t i = 0; i < N; ++i) {
        d.rt.console.Locate(top + static_cast<int>(i), kPictureColumn);
        d.rt.console.Print(rows[i]);
    }
}

// The game-port buttons, through the BIOS joystick service where the BIOS has one.
uint8_t ReadButtons(platform::Machine& machine) {
    // Which source is read depends on the machine model byte in ROM. Either way the result is a
    // byte tested with the same bit.
    if (machine.memory().peek8(platform::seg::Rom, platform::kModelByteAt) == kJoystickModel) {
        platform::Regs regs;
        regs.set_ah(0x84);  // AH=84h joystick, DX=0: read the buttons
        regs.dx = 0;
        machine.int86(kSystemBios, regs);
        // The joystick call returns the button byte in AL.
        return regs.al();
    }
    // Without the BIOS service, the game port is read directly.
    return machine.ports().in(platform::port::GamePort);
}

}  // namespace

void SwitchTest(Dvanrpt& d) {
    ClearRows(d, 1, 25);
    CenterLine(d, 1, "Dialvane - Switch and Game Port Test");
    CenterLine(d, 2, "Press <Esc> to quit");
    DrawRows(d, kBaseTop, kBase);

    // The buzz is only sounded when SOUND is on the command line.
    const bool buzz = d.command_line.HasWord("SOUND");
    // An empty optional compares unequal to both true and false, so the first pass always draws a
    // handset.
    std::optional<bool> drawn_off_hook;  // nothing drawn yet
    for (;;) {
        const bool off_hook = (ReadButtons(d.rt.machine()) & kSwitchBit) != 0;
        // The tone is repeated on every pass while the switch is open, which makes it last as long
        // as the handset is up.
        if (off_hook && buzz) d.rt.sound.Tone(kBuzzHz, kBuzzTicks);
        // The handset is redrawn only when the switch state changes, not on every poll.
        if (drawn_off_hook != off_hook) {
            if (off_hook)
                DrawRows(d, kHandsetTop, kHandsetLifted);
            else
                DrawRows(d, kHandsetTop, kHandsetDown);
            drawn_off_hook = off_hook;
        }
        // Esc is the only way out of the loop, since EndProgram does not return here.
        if (d.rt.keys.PollKey() == key::Esc) {
            d.rt.console.Cls();
            d.rt.EndProgram(exit_status::Normal);
        }
        // While the buzz sounds the loop goes straight on, so the tone stays steady.
        if (!(off_hook && buzz)) d.rt.keys.ReleaseTimeSlice();
    }
}

}  // namespace rpt
