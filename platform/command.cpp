// The command interpreter: the prompt, command lines, redirection, batch files and programs.
#include "platform/command.h"

#include <algorithm>
#include <cctype>

#include "platform/machine.h"

namespace platform {

namespace {

// Where COMMAND keeps its things in its image: the Ctrl-C handler's entry, the line buffer of
// INT 21h AH=0Ah, and the buffer its DOS calls pass names and data through.
constexpr uint16_t kBreakEntry = 0x0000;
// The AH=0Ah buffer is laid out as byte 0 = the most characters accepted (127), byte 1 = the count
// DOS returns, then the characters from byte 2.
constexpr uint16_t kLineBuffer = 0x0100;
constexpr uint8_t kMaxLine = 127;
// The DosClient stages its data in 0x8000 bytes of COMMAND's own image, starting at offset 0x400.
constexpr uint16_t kDosBuffer = 0x0400;
constexpr uint16_t kDosBufferBytes = 0x8000;

// It runs only when COMMAND is started with /P.
constexpr std::string_view kAutoexec = "C:\\AUTOEXEC.BAT";

// Characters go through unsigned char because std::toupper on a negative char value is undefined.
std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

std::string_view trim_left(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    s = trim_left(s);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// These end a command word or a redirection file name; a backslash and a dot do not.
bool is_delimiter(char c) {
    return std::string_view(" \t;=,/<>|").find(c) != std::string_view::npos;
}

// split_command uses this only to find a built-in name run straight into a backslash or a dot.
constexpr std::string_view kBuiltins[] = {
    "CD",   "CHDIR", "CLS",    "COPY", "DEL",   "ERASE", "DIR", "ECHO",   "EXIT", "MD", "MKDIR",
    "MORE", "PATH",  "PROMPT", "RD",   "RMDIR", "REM",   "REN", "RENAME", "TYPE", "VER"};

// The command word of a line and the rest. A built-in name may run straight into a path or a
// dot ("CD\DVAN", "ECHO."), which then starts its arguments.
std::pair<std::string, std::string_view> split_command(std::string_view line) {
    // Example: "cd\dvan" scans to its end, since a backslash is no delimiter, giving "CD\DVAN".
    // That word starts with CD followed by a backslash, so the result is {"CD", "\dvan"}.
    // "RENAME.X" skips REN because 'A' follows it, and then matches RENAME.
    size_t end = 0;
    while (end < line.size() && !is_delimiter(line[end]))
        ++end;
    std::string word = upper(line.substr(0, end));
    for (std::string_view builtin : kBuiltins) {
        if (word.size() > builtin.size() && word.compare(0, builtin.size(), builtin) == 0 &&
            (word[builtin.size()] == '\\' || word[builtin.size()] == '.')) {
            return {std::string(builtin), line.substr(builtin.size())};
        }
    }
    // The rest keeps its leading delimiter: "DIR /W" gives {"DIR", " /W"}.
    return {word, line.substr(end)};
}

}  // namespace

// ---- the typed calls -----------------------------------------------------------------------

Shell::Shell(Machine& machine) : machine_(machine) {
    // Each run of COMMAND gets a new CommandInterpreter bound to this Shell.
    machine.dos().register_program("COMMAND", kImageParagraphs, [this](Machine& m) {
        return std::make_unique<CommandInterpreter>(m, *this);
    });
}

// The swap leaves pending_ empty, so only the first COMMAND started after run() sees the request;
// a COMMAND nested inside it starts as usual.
std::optional<ShellRequest> Shell::take_request() {
    std::optional<ShellRequest> request;
    request.swap(pending_);
    return request;
}

// pending_ is reset after the run in case no interpreter took it. A nonzero error from starting
// COMMAND wins over its exit code.
int Shell::run(ShellRequest request) {
    pending_ = std::move(request);
    RunResult result = machine_.dos().run("COMMAND");
    pending_.reset();
    return result.error ? result.error : result.code;
}

int Shell::copy(std::string_view from, std::string_view to) {
    return run({ShellRequest::Kind::Copy, std::string(from), std::string(to)});
}
int Shell::type_paged(std::string_view file) {
    return run({ShellRequest::Kind::TypePaged, std::string(file), {}});
}
int Shell::view(std::string_view file) {
    return run({ShellRequest::Kind::View, std::string(file), {}});
}
int Shell::echo_to(std::string_view text, std::string_view file) {
    return run({ShellRequest::Kind::EchoTo, std::string(text), std::string(file)});
}
int Shell::create_empty(std::string_view file) {
    return run({ShellRequest::Kind::CreateEmpty, std::string(file), {}});
}

// ---- the interpreter -------------------------------------------------------------------------

CommandInterpreter::CommandInterpreter(Machine& machine, Shell& shell)
    : machine_(machine), shell_(shell) {}

// A typed request is carried out first. Otherwise "/C" runs one line, and any other start may run
// AUTOEXEC.BAT (with /P) before the prompt loop.
int CommandInterpreter::run(Process& self) {
    image_ = self.image();
    dos_ = std::make_unique<DosClient>(machine_, FarPtr{image_, kDosBuffer}, kDosBufferBytes);
    // Ctrl-C at the prompt only cancels the line; in a program COMMAND started, it ends that
    // program (the carry flag tells DOS so).
    const uint16_t own_psp = self.psp();
    // The carry is set only while some other process is current, i.e. while a program COMMAND
    // started is running.
    break_handler_ = machine_.interrupts().place({image_, kBreakEntry}, [this, own_psp](Regs& r) {
        r.set_cf(machine_.dos().current_psp() != own_psp);
    });
    machine_.interrupts().set_vector(0x23, {image_, kBreakEntry});

    // A pending request bypasses the command tail, AUTOEXEC.BAT and the prompt.
    if (auto request = shell_.take_request()) return carry_out(*request);

    std::string tail = self.command_tail();
    std::string_view rest = trim(tail);
    // "/C" must lead the tail, in either case; the rest of the tail is executed as one line and 0
    // is returned.
    if (rest.size() >= 2 && rest[0] == '/' &&
        std::toupper(static_cast<unsigned char>(rest[1])) == 'C') {
        execute(rest.substr(2));
        return 0;
    }
    // /P may appear anywhere in the tail. Echo is set back on afterwards, so an ECHO OFF in
    // AUTOEXEC.BAT does not carry into the prompt or later batch files.
    if (upper(rest).find("/P") != std::string::npos && dos_->exists(kAutoexec)) {
        run_batch(std::string(kAutoexec), {});
        echo_ = true;
    }
    prompt_loop();
    return 0;
}

int CommandInterpreter::carry_out(const ShellRequest& request) {
    switch (request.kind) {
        case ShellRequest::Kind::Copy:
            return copy_file(request.first, request.second);
        case ShellRequest::Kind::EchoTo:
            // For EchoTo, first holds the text and second the file; the text gets a CR LF.
            return write_file(request.second, request.first + "\r\n");
        case ShellRequest::Kind::CreateEmpty:
            return write_file(request.first, "");
        case ShellRequest::Kind::TypePaged: {
            DosClient::Result file = dos_->open(request.first, DosClient::Access::Read);
            if (!file.ok()) return file.error;
            page(static_cast<uint16_t>(file.value));
            dos_->close(static_cast<uint16_t>(file.value));
            return 0;
        }
        case ShellRequest::Kind::View: {
            // The viewer takes its whole command tail as one file name.
            DosClient::Result run = dos_->exec("LIST", " " + request.first);
            // Only the low byte of the returned value is taken as the viewer's exit code.
            return run.ok() ? static_cast<int>(run.value & 0xFF) : run.error;
        }
    }
    return 0;
}

// Each pass shows the prompt and runs one typed line until exit_ is set.
void CommandInterpreter::prompt_loop() {
    while (!exit_) {
        show_prompt();
        execute(read_line());
    }
}

// Expands the $ codes, e.g. "$P$G" on drive C in \DVAN gives "C:\DVAN>". A lone trailing $ is
// printed as is, and an unknown code drops both characters. The prompt starts on a new line.
void CommandInterpreter::show_prompt() {
    std::string text = "\r\n";
    for (size_t i = 0; i < prompt_.size(); ++i) {
        if (prompt_[i] != '$' || i + 1 == prompt_.size()) {
            text.push_back(prompt_[i]);
            continue;
        }
        switch (std::toupper(static_cast<unsigned char>(prompt_[++i]))) {
            case 'P':
                text += current_directory_text();
                break;
            case 'N':
                text.push_back(static_cast<char>('A' + dos_->current_drive()));
                break;
            case 'G':
                text.push_back('>');
                break;
            case 'L':
                text.push_back('<');
                break;
            case 'B':
                text.push_back('|');
                break;
            case 'Q':
                text.push_back('=');
                break;
            case '$':
                text.push_back('$');
                break;
            case '_':
                text += "\r\n";
                break;
            case 'E':
                text.push_back('\x1B');
                break;
            default:
                break;
        }
    }
    out(text);
}

std::string CommandInterpreter::current_directory_text() {
    int drive = dos_->current_drive();
    // A failed directory query shows only the drive's root, e.g. "C:\".
    auto dir = dos_->current_directory(0);
    return std::string(1, static_cast<char>('A' + drive)) + ":\\" + dir.value_or("");
}

// Reads through DOS buffered input, so editing keys and Ctrl-C go through DOS's own line handling.
std::string CommandInterpreter::read_line() {
    Memory& mem = machine_.memory();
    FarPtr buffer{image_, kLineBuffer};
    mem.poke8(buffer, kMaxLine);
    // The count byte is cleared first, so a call that returns without input yields an empty line.
    mem.poke8(buffer + 1, 0);
    Regs r;
    r.ax = 0x0A00;
    r.ds = buffer.segment;
    r.dx = buffer.offset;
    machine_.int86(0x21, r);
    // A line feed follows the typed line so the output starts on the next line.
    out("\n");
    std::string line;
    uint8_t length = mem.peek8(buffer + 1);
    for (uint16_t i = 0; i < length; ++i)
        line.push_back(static_cast<char>(mem.peek8(buffer + static_cast<uint16_t>(2 + i))));
    return line;
}

void CommandInterpreter::out(std::string_view text) {
    dos_->write(1, text);
}

// Known DOS error codes get their message; any other is shown as its number.
void CommandInterpreter::say_error(uint16_t dos_error) {
    switch (dos_error) {
        case 0x02:
            out_line("File not found");
            break;
        case 0x03:
            out_line("Path not found");
            break;
        case 0x04:
            out_line("Too many open files");
            break;
        case 0x05:
            out_line("Access denied");
            break;
        case 0x08:
            out_line("Insufficient memory");
            break;
        case 0x0F:
            out_line("Invalid drive");
            break;
        case DosClient::kBadName:
            out_line("Invalid path or file name");
            break;
        default:
            out_line("Error " + std::to_string(dos_error));
            break;
    }
}

// ---- command lines ---------------------------------------------------------------------------

CommandInterpreter::Redirection CommandInterpreter::split_redirection(std::string& line) {
    // The line is cut at its first bar, so any further bars stay in pipe_to and are handled when
    // that side is executed.
    Redirection r;
    size_t bar = line.find('|');
    if (bar != std::string::npos) {
        r.pipe_to = line.substr(bar + 1);
        line.erase(bar);
    }
    // Each "<", ">" or ">>" takes the word after it; the blanks before it are not the
    // command's.
    std::string kept;
    // Example: "TYPE A.TXT >> LOG" keeps "TYPE A.TXT", sets output to "LOG" and append to true. A
    // later redirection of the same kind replaces an earlier one.
    for (size_t i = 0; i < line.size();) {
        char c = line[i];
        if (c != '<' && c != '>') {
            kept.push_back(c);
            ++i;
            continue;
        }
        bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
        i += append ? 2 : 1;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && !is_delimiter(line[i]))
            ++i;
        std::string file = line.substr(start, i - start);
        if (c == '<') {
            r.input = file;
        } else {
            r.output = file;
            r.append = append;
        }
        // Drops the blanks kept before the operator, so "DIR > X" leaves "DIR" and not "DIR ".
        while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t'))
            kept.pop_back();
    }
    line = kept;
    return r;
}

// The file is opened on a new handle, the old target of handle is saved through a duplicate, and
// the file is forced onto handle. The new handle is then closed, which leaves handle as the file's
// only reference. If the duplicate fails, saved stays empty and restore() does nothing.
bool CommandInterpreter::redirect(uint16_t handle, const std::string& file, bool output,
                                  bool append, std::optional<uint16_t>& saved) {
    DosClient::Result opened;
    if (!output) {
        opened = dos_->open(file, DosClient::Access::Read);
    } else if (append) {
        opened = dos_->open(file, DosClient::Access::Write);
        if (opened.ok()) {
            // Origin 2 seeks from the end, so >> appends; a file that cannot be opened is created
            // instead.
            dos_->seek(static_cast<uint16_t>(opened.value), 0, 2);
        } else {
            opened = dos_->create(file);
        }
    } else {
        opened = dos_->create(file);
    }
    if (!opened.ok()) {
        out_line(output ? "File creation error" : "File not found");
        return false;
    }
    DosClient::Result copy = dos_->duplicate(handle);
    if (copy.ok()) saved = static_cast<uint16_t>(copy.value);
    dos_->force_duplicate(static_cast<uint16_t>(opened.value), handle);
    dos_->close(static_cast<uint16_t>(opened.value));
    return true;
}

// Puts the saved handle back in place and frees the copy, so the next command sees the original
// input or output.
void CommandInterpreter::restore(uint16_t handle, std::optional<uint16_t>& saved) {
    if (!saved) return;
    dos_->force_duplicate(*saved, handle);
    dos_->close(*saved);
    saved.reset();
}

void CommandInterpreter::execute(std::string_view text) {
    std::string line(trim(text));
    if (line.empty()) return;
    Redirection r = split_redirection(line);

    // A pipe runs the left side into a temporary file that the right side then reads.
    std::string pipe_file;
    if (!r.pipe_to.empty()) {
        // The name comes from the tick count, e.g. tick 123456 gives \PIPE3456.$$$ in the root of
        // the current drive.
        pipe_file = "\\PIPE" + std::to_string(machine_.ticks() % 10000) + ".$$$";
        if (r.output.empty()) r.output = pipe_file;
    }
    std::optional<uint16_t> saved_in, saved_out;
    // Short-circuiting means output is not redirected once the input redirection fails, and the
    // command does not run.
    bool ready = (r.input.empty() || redirect(0, r.input, false, false, saved_in)) &&
                 (r.output.empty() || redirect(1, r.output, true, r.append, saved_out));
    if (ready) run_simple(line);
    // Output is restored before input, the reverse of the order they were redirected.
    restore(1, saved_out);
    restore(0, saved_in);
    if (!pipe_file.empty()) {
        // The right side is run as a command line reading the pipe file, so a chain of pipes
        // recurses. The file is removed even when the left side failed.
        if (ready) execute(std::string(trim(r.pipe_to)) + " <" + pipe_file);
        dos_->remove(pipe_file);
    }
}

void CommandInterpreter::run_simple(std::string_view line) {
    auto [name, arguments] = split_command(line);
    // The command word is already upper case, so name[0] - 'A' gives 0 for A:. The drive is
    // checked afterwards because a bad drive is only seen when the selection does not take effect.
    if (name.size() == 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        int drive = name[0] - 'A';
        dos_->select_drive(drive);
        if (dos_->current_drive() != drive) out_line("Invalid drive");
        return;
    }
    if (!run_builtin(name, arguments)) run_program(name, arguments);
}

void CommandInterpreter::run_program(const std::string& name, std::string_view arguments) {
    std::string base = name;
    // The base name is taken after the last backslash or colon, so "C:\DVAN\RUN.BAT" gives
    // extension "BAT".
    size_t slash = base.find_last_of("\\:");
    std::string file = slash == std::string::npos ? base : base.substr(slash + 1);
    size_t dot = file.find('.');
    std::string extension = dot == std::string::npos ? "" : file.substr(dot + 1);

    // A registered program is run with the arguments as its command tail, unless the name asks for
    // a batch file.
    if (extension != "BAT" && machine_.dos().has_program(name)) {
        // The command tail is what follows the name, its leading blank included.
        DosClient::Result run = dos_->exec(name, std::string(arguments));
        if (!run.ok()) say_error(run.error);
        return;
    }
    // A batch file in the named place, or, for a bare name, in the current directory or on
    // the path.
    std::vector<std::string> candidates;
    // A bare name gets .BAT appended; any other extension finds no candidate and ends as a bad
    // command.
    std::string batch = extension.empty() ? name + ".BAT" : name;
    if (extension.empty() || extension == "BAT") {
        candidates.push_back(batch);
        // Only a name without a path searches PATH, after the current directory. Example: with a
        // PATH of "C:\DVAN;C:\BIN\", the candidates for X are "X.BAT", "C:\DVAN\X.BAT" and
        // "C:\BIN\X.BAT".
        if (slash == std::string::npos) {
            std::string_view dirs = path_;
            while (!dirs.empty()) {
                size_t semi = dirs.find(';');
                std::string dir(trim(dirs.substr(0, semi)));
                if (!dir.empty())
                    candidates.push_back(dir + (dir.back() == '\\' ? "" : "\\") + batch);
                dirs = semi == std::string_view::npos ? std::string_view{} : dirs.substr(semi + 1);
            }
        }
    }
    for (const auto& candidate : candidates) {
        if (dos_->exists(candidate)) {
            // %0 is the path that was found, and the arguments are split on blanks and tabs only.
            std::vector<std::string> words{candidate};
            std::string_view rest = trim(arguments);
            while (!rest.empty()) {
                size_t end = 0;
                while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t')
                    ++end;
                words.emplace_back(rest.substr(0, end));
                rest = trim_left(rest.substr(end));
            }
            run_batch(candidate, words);
            return;
        }
    }
    out_line("Bad command or file name");
}

void CommandInterpreter::run_batch(const std::string& path,
                                   const std::vector<std::string>& arguments) {
    // The whole file is read in 4096-byte chunks and closed before any line runs.
    DosClient::Result file = dos_->open(path, DosClient::Access::Read);
    if (!file.ok()) {
        out_line("Batch file missing");
        return;
    }
    std::string text;
    std::vector<uint8_t> chunk(4096);
    for (;;) {
        DosClient::Result got = dos_->read(static_cast<uint16_t>(file.value), chunk);
        if (!got.ok() || got.value == 0) break;
        text.append(chunk.begin(), chunk.begin() + got.value);
    }
    dos_->close(static_cast<uint16_t>(file.value));

    size_t at = 0;
    // exit_ is checked before each line, so EXIT stops the batch file.
    while (at < text.size() && !exit_) {
        // A line ends at CR, LF or Ctrl-Z; a CR LF pair counts as one break.
        size_t end = text.find_first_of("\r\n\x1A", at);
        std::string raw = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Ctrl-Z ends the file, and any text before it on the same line is not run.
        if (end != std::string::npos && text[end] == '\x1A') break;
        at = end == std::string::npos ? text.size() : end + 1;
        if (end != std::string::npos && text[end] == '\r' && at < text.size() && text[at] == '\n')
            ++at;

        // %0-%9 are the batch file and its words, %% a percent sign.
        std::string line;
        // A %n past the given words becomes empty; a % before any other character, or at the end
        // of the line, is kept.
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '%' && i + 1 < raw.size()) {
                char n = raw[i + 1];
                if (n == '%') {
                    line.push_back('%');
                    ++i;
                    continue;
                }
                if (n >= '0' && n <= '9') {
                    size_t index = static_cast<size_t>(n - '0');
                    if (index < arguments.size()) line += arguments[index];
                    ++i;
                    continue;
                }
            }
            line.push_back(raw[i]);
        }
        std::string_view shown = trim_left(line);
        // Blank lines and labels (lines starting with ':') are skipped.
        if (shown.empty() || shown.front() == ':') continue;
        // An @ hides only its own line from the echo.
        bool quiet = shown.front() == '@';
        if (quiet) shown.remove_prefix(1);
        if (echo_ && !quiet) {
            show_prompt();
            out_line(shown);
        }
        execute(shown);
    }
}

}  // namespace platform
