// Launcher command lines.
#include "apps/options.h"

#include <cstdio>

namespace apps {

namespace {

// %c matches only if text follows the day, which makes sscanf return 4 and the date be refused.
// Years are limited to 1980-2099.
bool parse_date(const std::string& text, platform::Date& date) {
    int y, m, d;
    char tail;
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3) return false;
    if (y < 1980 || y > 2099 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    date = {static_cast<uint16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d)};
    // A day past the end of its month is refused: the next day of the day before must be it.
    return d <= 28 ||
           platform::Date{date.year, date.month, static_cast<uint8_t>(d - 1)}.next_day() == date;
}

// Seconds are optional and default to 0, so "7:05" is 07:05:00. Hundredths are always 0.
bool parse_time(const std::string& text, platform::TimeOfDay& time) {
    int h, m, s = 0;
    char tail;
    int n = std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail);
    if (n != 2 && n != 3) return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
    time = {static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s), 0};
    return true;
}

// Precedence: DIALVANE_HOME, then XDG_DATA_HOME/dialvane, then HOME/.local/share/dialvane, or
// ./.local/share/dialvane when HOME is empty.
std::string default_home(const std::string& env_home, const std::string& xdg,
                         const std::string& explicit_home) {
    if (!explicit_home.empty()) return explicit_home;
    if (!xdg.empty()) return xdg + "/dialvane";
    return (env_home.empty() ? std::string(".") : env_home) + "/.local/share/dialvane";
}

}  // namespace

std::variant<Options, OptionsError> parse_options(Launch launch,
                                                  const std::vector<std::string>& args,
                                                  const std::string& env_home,
                                                  const std::string& env_xdg_data_home,
                                                  const std::string& env_dialvane_home) {
    Options o;
    o.launch = launch;
    o.home = default_home(env_home, env_xdg_data_home, env_dialvane_home);
    bool printer_given = false;
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and advances i past it; fails when the
        // option is last.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        // An argument is an option only if it starts with "--", has at least three characters, and
        // comes before the first word. Everything after the first word belongs to the program.
        if (!words.empty() || a.size() < 3 || a.compare(0, 2, "--") != 0) {
            words.push_back(a);  // the program's own words start at the first non-option
            continue;
        }
        if (a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo" && launch == Launch::Boot) {
            o.demo = true;
        } else if (a == "--home") {
            if (!value(o.home)) return OptionsError{"--home needs a directory"};
        } else if (a == "--script") {
            if (!value(o.script))
                return OptionsError{"--script needs a file (or - for standard input)"};
            // A script implies headless, because the events drive the machine without a terminal.
            o.headless = true;
        } else if (a == "--line") {
            // The value needs its prefix and something after the colon, so a bare "file:" is
            // refused.
            if (!value(v) || (v.rfind("js:", 0) != 0 && v.rfind("file:", 0) != 0) ||
                v.find(':') + 1 == v.size())
                return OptionsError{"--line takes js:DEVICE or file:PATH"};
            o.line_source = v;
        } else if (a == "--printer") {
            if (!value(v) || (v.rfind("file:", 0) != 0 && v.rfind("command:", 0) != 0) ||
                v.find(':') + 1 == v.size())
                return OptionsError{"--printer takes file:PATH or command:PROGRAM [ARGS]"};
            o.printer = v;
            printer_given = true;
        } else if (a == "--date") {
            platform::Date d;
            if (!value(v) || !parse_date(v, d))
                return OptionsError{"--date takes YYYY-MM-DD (1980-2099)"};
            o.date = d;
        } else if (a == "--time") {
            platform::TimeOfDay t;
            if (!value(v) || !parse_time(v, t))
                return OptionsError{"--time takes HH:MM or HH:MM:SS"};
            o.time = t;
        } else if (a == "--") {
            words.assign(args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else {
            return OptionsError{"unknown option " + a + " (see --help)"};
        }
    }
    // The default is decided after the loop, so a --home given anywhere moves the default printer
    // file too.
    if (!printer_given) o.printer = "file:" + o.home + "/PRINTER.TXT";
    for (const auto& w : words)
        o.program_tail += (o.program_tail.empty() ? "" : " ") + w;
    // Words are joined with single spaces, and the result must fit the 126-character DOS command
    // line.
    if (o.program_tail.size() > 126)
        return OptionsError{"the words are longer than a DOS command line (126)"};
    if (launch == Launch::Boot && !o.program_tail.empty())
        return OptionsError{"dialvane takes no words; use dvanrpt or dvantsr"};
    return o;
}

// The defaults named come from the options as parsed, so the help text shows any --home or
// --printer already given.
std::string usage(Launch launch, const Options& d) {
    std::string text;
    if (launch == Launch::Boot)
        text =
            "Usage: dialvane [OPTIONS]\n"
            "Boots the Dialvane PC: runs C:\\AUTOEXEC.BAT, then the DOS prompt.\n"
            "  --demo               a throw-away home with DVANTSR installed and sample calls\n";
    else if (launch == Launch::Dvanrpt)
        text =
            "Usage: dvanrpt [OPTIONS] [WORDS]\n"
            "Runs DVANRPT in the current directory with WORDS on its command line\n"
            "(BATCH, HIDECHAR, NOELAPSED, LIST, TYPE, NOREPORT, GRAPH1, GRAPH2, TEST, SOUND,\n"
            "SHOWCOLORS, OFFSETS). With BATCH and no terminal it runs unattended.\n";
    else
        text =
            "Usage: dvantsr [OPTIONS] [ARGS]\n"
            "Boots the PC with DVANTSR run with ARGS instead of C:\\AUTOEXEC.BAT:\n"
            "[=memory] [hotkey [minimum [line [drive [directory [notefile [display]]]]]]]\n";
    text +=
        "Options:\n"
        "  --home DIR           host directory of drive C: (now " +
        d.home +
        ";\n"
        "                       DIALVANE_HOME sets the default)\n"
        "  --line js:DEVICE     the line switch from a joystick device (button 1)\n"
        "  --line file:PATH     the line switch from a file or FIFO (\"open\"/\"closed\")\n"
        "                       (default: F12 toggles the switch)\n"
        "  --printer file:PATH  PRN appends to this file (now " +
        d.printer.substr(5) +
        ")\n"
        "  --printer command:PROGRAM [ARGS]  PRN is piped to a program, e.g. command:lp\n"
        "  --date YYYY-MM-DD    the date to boot at (default: today)\n"
        "  --time HH:MM[:SS]    the time of day to boot at (default: now)\n"
        "  --headless           no terminal: screens go to standard output\n"
        "  --script FILE        headless, with a script of timed events (- = stdin)\n"
        "  --help, --version\n";
    return text;
}

}  // namespace apps
