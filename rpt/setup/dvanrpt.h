// The state DVANRPT's procedures share: its runtime and command interpreter, the words of its
// command line, the settings table with what the last load found, and the run-wide flags.
// The report run keeps its own run state beside it and reaches everything here through it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/shell.h"
#include "rpt/runtime/runtime.h"
#include "rpt/setup/settings_table.h"

namespace rpt {

// Flags are 16-bit: true is -1 (all bits set), false is 0.
using Flag = int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;
inline constexpr Flag ToFlag(bool on) {
    return on ? kTrue : kFalse;
}

// The return codes the program ends with; a run-time error ends with its error number.
namespace exit_status {
inline constexpr uint8_t Normal = 0;
inline constexpr uint8_t Stopped = 1;  // a missing file it cannot go on without
}  // namespace exit_status

// The command tail with leading blanks removed and a-z in upper case. Words are found
// anywhere in it, also inside longer words.
class CommandLine {
  public:
    explicit CommandLine(std::string_view tail);
    const std::string& text() const { return text_; }
    bool HasWord(std::string_view word) const;

  private:
    std::string text_;
};

struct Dvanrpt {
    Dvanrpt(Runtime& runtime, platform::CommandShell& command_shell, std::string_view command_tail);
    Dvanrpt(const Dvanrpt&) = delete;
    Dvanrpt& operator=(const Dvanrpt&) = delete;

    // A setting's current text and numeric value.
    const std::string& Text(int number) const { return settings[number].text; }
    int16_t Value(int number) const { return settings[number].value; }

    Runtime& rt;
    platform::CommandShell& shell;
    CommandLine command_line;
    SettingsTable settings;
    // What the last LoadSettings found: a settings file too short to be one (a first
    // installation), and the DVANTSR loader line the loaded values give ("" after a first
    // installation, so the next save always installs the line).
    bool first_install = false;
    std::string line_at_load;
    // Set by Esc in a dialog or an invalid criterion; the report run tests it at fixed points.
    Flag abort_flag = kFalse;
    // The word "BATCH" is on the command line: screens neither ask nor wait.
    Flag batch_flag = kFalse;
};

}  // namespace rpt
