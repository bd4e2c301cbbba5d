// Scripts for the headless host: a few lines of text that say what happens at which tick.
//
//   # a call, a note, a save
//   at 10 switch open          # button 1 of the game port opens
//   at 200 switch closed
//   after 5 type I SCH Called about the invoice
//   key F1                     # one or more key chords: F1, Alt+1, Ctrl+T, Shift+Tab
//   at 300 screen              # the screen rows go to the dump stream
//   after 1 quit 0
//
// "at N" is tick N since power-on, "after N" is N ticks after the previous line, and a line
// without either happens at the same tick as the previous one.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/headless.h"

namespace platform {

class ScriptError : public std::runtime_error {
  public:
    ScriptError(int line, const std::string& message)
        : std::runtime_error("script line " + std::to_string(line) + ": " + message), line_(line) {}
    int line() const { return line_; }

  private:
    int line_;
};

// What a script asks of the host beyond the machine itself.
struct ScriptHooks {
    std::function<void(Machine&, bool online)> printer;  // "printer offline|online"
    std::function<void(Machine&)> dump_screen;           // "screen"
};

// Parses the whole script first (so a mistake is reported before anything runs) and then puts
// its events on the timeline. Throws ScriptError.
void load_script(std::string_view text, Timeline& timeline, const ScriptHooks& hooks);

// The words a script line may use, for --help.
std::string_view script_help();

}  // namespace platform
