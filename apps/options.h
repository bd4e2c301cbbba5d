// The launchers' command lines: which program to run, where the PC's drives and devices are,
// and when the PC thinks it is.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/clock.h"

namespace apps {

enum class Launch {
    Boot,     // AUTOEXEC.BAT, then the prompt
    Dvanrpt,  // the report program with the given words, in the current directory
    Dvantsr,  // boot with the resident monitor installed from the given arguments
};

struct Options {
    Launch launch = Launch::Boot;
    std::string program_tail;  // the words after the options, as DOS will see them
    std::string home;          // host directory of drive C:
    std::string line_source;   // "", "js:PATH" or "file:PATH"
    std::string printer;       // "file:PATH" or "command:ARGV..."
    std::optional<platform::Date> date;
    std::optional<platform::TimeOfDay> time;
    bool headless = false;
    std::string script;  // path of a headless script, "-" for standard input
    bool demo = false;
    bool help = false;
    bool version = false;
};

struct OptionsError {
    std::string message;
};

// Parses argv (without argv[0]) for the given launcher. Environment: DIALVANE_HOME overrides
// the default home; HOME and XDG_DATA_HOME give the default. Returns the error instead of the
// options on a bad command line.
std::variant<Options, OptionsError> parse_options(Launch launch,
                                                  const std::vector<std::string>& args,
                                                  const std::string& env_home,
                                                  const std::string& env_xdg_data_home,
                                                  const std::string& env_dialvane_home);

// The --help text of a launcher, naming the defaults in force.
std::string usage(Launch launch, const Options& defaults);

}  // namespace apps
