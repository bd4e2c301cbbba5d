// Launching the PC.
#include "apps/launcher.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "apps/demo.h"
#include "apps/list.h"
#include "platform/command.h"
#include "platform/machine.h"
#include "platform/script.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/line_sources.h"
#include "platform/terminal/terminal_host.h"
#include "rpt/setup/program.h"
#include "tsr/monitor/program.h"

namespace apps {

namespace {

namespace fs = std::filesystem;

// An unset variable becomes "", which parse_options treats the same as not given.
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The local date and time, for a PC that boots "now".
void local_now(platform::Date& date, platform::TimeOfDay& time) {
    // localtime_r fills a caller-owned struct; tm_year counts from 1900 and tm_mon from 0, hence
    // the offsets below.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    date = {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
            static_cast<uint8_t>(local.tm_mday)};
    time = {static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
            static_cast<uint8_t>(local.tm_sec), 0};
}

// "command:lp -d desk" becomes the argv {"lp", "-d", "desk"}, split on whitespace; anything else
// is treated as "file:" and loses its five-character prefix. parse_options lets only these two
// prefixes through.
platform::PrinterTarget printer_target(const std::string& option) {
    if (option.rfind("command:", 0) == 0) {
        std::istringstream words(option.substr(8));
        std::vector<std::string> argv;
        for (std::string w; words >> w;)
            argv.push_back(w);
        return platform::PrinterTarget::to_command(argv);
    }
    return platform::PrinterTarget::to_file(option.substr(5));
}

// Returns null when no --line was given; the terminal path then relies on F12 to toggle the
// switch.
std::unique_ptr<platform::terminal::HostLineSource> line_source(const std::string& option) {
    if (option.rfind("js:", 0) == 0)
        return std::make_unique<platform::terminal::JoystickLineSource>(option.substr(3));
    if (option.rfind("file:", 0) == 0)
        return std::make_unique<platform::terminal::FileLineSource>(option.substr(5));
    return nullptr;
}

// Trailing spaces are dropped and CP437 is converted to UTF-8 per row. A blank row still gets its
// newline, so the output always has one line per screen row.
void print_screen(platform::Machine& machine) {
    const platform::Screen& screen = machine.screen();
    std::string out;
    for (int row = 0; row < screen.rows(); ++row) {
        std::string text = screen.row_text(row);
        size_t end = text.find_last_not_of(' ');
        if (end != std::string::npos)
            out += platform::terminal::cp437_to_utf8(text.substr(0, end + 1));
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

// Where a dvanrpt run starts: the current host directory, on drive C: when it lies inside the
// home, else on drive D: mapped to it. Returns the DOS path of the directory.
std::string map_current_directory(platform::Dos& dos, const fs::path& home) {
    // Both paths are made canonical so that symlinks or ".." cannot hide that one lies inside the
    // other. With home /h and cwd /h/DVAN the relative path is "DVAN", giving "C:\DVAN\"; with cwd
    // equal to home it is ".", giving "C:\".
    fs::path cwd = fs::canonical(fs::current_path());
    fs::path root = fs::canonical(home);
    auto rel = cwd.lexically_relative(root);
    if (!rel.empty() && *rel.begin() != "..") {
        std::string dos_path = "C:\\";
        for (const auto& part : rel)
            if (part != ".") dos_path += part.string() + "\\";
        return dos_path;
    }
    // A directory outside the home gets its own drive, so DVANRPT still starts in the directory it
    // was launched from.
    dos.drives().map('D', cwd);
    return "D:\\";
}

// Drives and the printer are set up, and the programs registered, before anything runs, because
// every case below starts DOS programs by name.
int run_machine(platform::Machine& machine, const Options& o, const fs::path& home) {
    platform::Dos& dos = machine.dos();
    dos.drives().map('C', home);
    dos.drives().map('A', home / "A", true);
    machine.printer().set_target(printer_target(o.printer));

    platform::Shell shell(machine);
    dos.register_program<ListViewer>("LIST", ListViewer::kImageParagraphs);
    rpt::RegisterDvanrpt(dos, shell);
    tsr::RegisterDvantsr(dos);

    switch (o.launch) {
        case Launch::Boot:
            // /P makes COMMAND the permanent shell, which runs C:\AUTOEXEC.BAT first.
            return dos.run("COMMAND", " /P").code;
        case Launch::Dvantsr: {
            // The leading space makes the tail look like a DOS command tail. DVANTSR's own result
            // is not checked; the prompt always follows.
            dos.run("DVANTSR", o.program_tail.empty() ? "" : " " + o.program_tail);
            return dos.run("COMMAND").code;
        }
        case Launch::Dvanrpt: {
            std::string start = map_current_directory(dos, home);
            // This client is used only to set the starting drive and directory before DVANRPT
            // runs.
            platform::DosClient client(machine, {0x9000, 0}, 0x1000);
            client.select_drive(start[0] - 'A');
            // The trailing backslash is dropped except at a root: "C:\DVAN\" becomes "C:\DVAN",
            // while "D:\" stays as it is.
            client.change_directory(start.size() > 3 ? start.substr(0, start.size() - 1) : start);
            platform::RunResult run =
                dos.run("DVANRPT", o.program_tail.empty() ? "" : " " + o.program_tail);
            // A failed run (error set) exits with 1; otherwise DVANRPT's own code is returned.
            return run.error ? 1 : run.code;
        }
    }
    return 0;
}

}  // namespace

// Exit statuses: 2 for a bad command line, home or script, 0 for --help and --version, and
// otherwise the PC's own status.
int launch(Launch which, int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed =
        parse_options(which, args, env("HOME"), env("XDG_DATA_HOME"), env("DIALVANE_HOME"));
    if (auto* error = std::get_if<OptionsError>(&parsed)) {
        std::fprintf(stderr, "%s\n", error->message.c_str());
        return 2;
    }
    Options o = std::get<Options>(parsed);
    if (o.help) {
        std::fputs(usage(which, o).c_str(), stdout);
        std::fputs("Headless scripts (--script), one event per line:\n", stdout);
        std::fwrite(platform::script_help().data(), 1, platform::script_help().size(), stdout);
        return 0;
    }
    if (o.version) {
        std::puts("Dialvane 1.1");
        return 0;
    }

    platform::Date today;
    platform::TimeOfDay now;
    local_now(today, now);
    // Held for the whole of launch, so the temporary home is deleted on every return path,
    // including exceptions.
    std::unique_ptr<DemoHome> demo;
    if (o.demo) {
        demo = std::make_unique<DemoHome>(demo_date(today));
        o.home = demo->path().string();
        // The printer file lives inside the temporary home, so it is removed along with it.
        o.printer = "file:" + (demo->path() / "PRINTER.TXT").string();
        // The PC boots in the demo year unless --date overrides it below.
        today = demo_date(today);
    }
    fs::path home = o.home;
    std::error_code made;
    // The error is ignored here; the is_directory test that follows decides whether the home can
    // be used.
    fs::create_directories(home, made);
    if (!fs::is_directory(home)) {
        std::fprintf(stderr, "cannot use %s as drive C:\n", home.c_str());
        return 2;
    }

    platform::Machine machine({o.date.value_or(today), o.time.value_or(now)});
    // A terminal is used only when both standard input and output are terminals and headless mode
    // was not asked for.
    const bool terminal = !o.headless && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);

    try {
        if (!terminal) {
            platform::ScriptHooks hooks;
            hooks.dump_screen = print_screen;
            hooks.printer = [](platform::Machine& m, bool online) {
                m.printer().set_online(online);
            };
            if (!o.script.empty()) {
                std::string text;
                if (o.script == "-") {
                    text.assign(std::istreambuf_iterator<char>(std::cin), {});
                } else {
                    std::ifstream file(o.script);
                    if (!file) {
                        std::fprintf(stderr, "cannot read the script %s\n", o.script.c_str());
                        return 2;
                    }
                    text.assign(std::istreambuf_iterator<char>(file), {});
                }
                // Script events go onto the machine's timeline before any program runs, so they
                // fire at their times during the run.
                platform::load_script(text, machine.timeline(), hooks);
            }
            int status = run_machine(machine, o, home);
            // In headless mode the final screen is the run's visible output.
            print_screen(machine);
            return status;
        }
        platform::terminal::install_signal_handlers();
        auto source = line_source(o.line_source);
        if (!source) machine.gameport().set_button(0, true);  // F12's telephone starts on hook
        platform::terminal::Renderer renderer;
        // Passes what follows the first colon: a file path, or a program with its arguments.
        platform::terminal::TerminalHost host(machine, renderer, source.get(),
                                              o.printer.substr(o.printer.find(':') + 1));
        machine.set_host(&host);
        int status = run_machine(machine, o, home);
        machine.set_host(nullptr);
        return status;
    } catch (const platform::ScriptError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    } catch (const platform::MachineStop& stop) {
        if (!terminal) print_screen(machine);
        if (stop.status() != 0) std::fprintf(stderr, "dialvane: %s\n", stop.what());
        return stop.status();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dialvane: %s\n", e.what());
        return 1;
    }
}

}  // namespace apps
