// The command interpreter's built-in commands.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/command.h"
#include "platform/machine.h"

namespace platform {

namespace {

// Carries out the interpreter's built-in commands: run_builtin matches a command name against
// upper-case literals and hands the rest of the line to one handler, which works through the
// DosClient in dos_ and reports with out_line. COPY and DEL collect every matching name with
// find_first/find_next before acting on any of them. copy_file, write_file and type_file return a
// DOS error number, 0 on success, instead of printing, so their callers choose the message. page
// shows a handle a screen at a time and takes its keys straight from the BIOS keyboard.
constexpr uint16_t kDirectoryAttribute = 0x10;
constexpr uint8_t kCtrlZ = 0x1A;
// MORE pauses after this many counted rows, and a line reaching kScreenColumns counts as a wrapped
// row.
constexpr int kPageRows = 24;
constexpr int kScreenColumns = 80;

// Strips only blanks and tabs, from both ends; an all-blank text becomes empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The blank-separated words of an argument text.
std::vector<std::string> words(std::string_view args) {
    std::vector<std::string> out;
    std::string word;
    for (char c : args) {
        // Commas and semicolons separate like blanks, and runs of separators add no empty word, so
        // "A.TXT,, B.TXT" gives two words.
        if (c == ' ' || c == '\t' || c == ',' || c == ';') {
            if (!word.empty()) out.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

// The directory part of a path, with its trailing separator ("C:\DVAN\" of "C:\DVAN\*.DOC").
std::string directory_of(const std::string& path) {
    // Both backslash and colon end the directory part, so "B:X.TXT" gives "B:"; a bare name gives
    // "", which means the current directory.
    size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

std::string file_part(const std::string& path) {
    // The counterpart of directory_of: "C:\DVAN\X.DOC" gives "X.DOC", and a path ending in a
    // separator gives "".
    size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Returns false for any name not listed, leaving the line for the caller; EXIT only sets exit_ and
// does nothing else here.
bool CommandInterpreter::run_builtin(const std::string& name, std::string_view arguments) {
    if (name == "CD" || name == "CHDIR") {
        cmd_cd(arguments);
    } else if (name == "CLS") {
        cmd_cls();
    } else if (name == "COPY") {
        cmd_copy(arguments);
    } else if (name == "DEL" || name == "ERASE") {
        cmd_del(arguments);
    } else if (name == "DIR") {
        cmd_dir(arguments);
    } else if (name == "ECHO") {
        cmd_echo(arguments);
    } else if (name == "EXIT") {
        exit_ = true;
    } else if (name == "MD" || name == "MKDIR") {
        cmd_md(arguments);
    } else if (name == "MORE") {
        // MORE pages standard input (handle 0); whether the user stopped it is not used.
        page(0);
    } else if (name == "PATH") {
        std::string_view a = trim(arguments);
        // The "=" is optional, so "PATH=C:\BIN" and "PATH C:\BIN" do the same.
        if (!a.empty() && a.front() == '=') a = trim(a.substr(1));
        // No argument shows the path; a lone ";" clears it; anything else is stored upper-cased.
        if (a.empty())
            out_line(path_.empty() ? "No Path" : "PATH=" + path_);
        else
            path_ = a == ";" ? "" : upper(std::string(a));
    } else if (name == "PROMPT") {
        std::string_view a = trim(arguments);
        if (!a.empty() && a.front() == '=') a = trim(a.substr(1));
        // Unlike PATH the prompt keeps its case; an empty argument restores the "$P$G" default.
        prompt_ = a.empty() ? "$P$G" : std::string(a);
    } else if (name == "RD" || name == "RMDIR") {
        cmd_rd(arguments);
    } else if (name == "REM") {
        // A remark; its redirection (REM > FILE) has already created the file.
    } else if (name == "REN" || name == "RENAME") {
        cmd_ren(arguments);
    } else if (name == "TYPE") {
        cmd_type(arguments);
    } else if (name == "VER") {
        cmd_ver();
    } else {
        return false;
    }
    return true;
}

void CommandInterpreter::cmd_cd(std::string_view args) {
    std::string a(trim(args));
    if (a.empty()) {
        out_line(current_directory_text());
        return;
    }
    // A bare drive such as "b:" only shows that drive's directory; the drive number is 1-based
    // here, so 'B' gives 2 and the line reads "B:\" plus the directory.
    if (a.size() == 2 && a[1] == ':') {
        int drive = std::toupper(static_cast<unsigned char>(a[0])) - 'A' + 1;
        auto dir = dos_->current_directory(drive);
        if (!dir)
            out_line("Invalid drive");
        else
            out_line(std::string(1, static_cast<char>('A' + drive - 1)) + ":\\" + *dir);
        return;
    }
    if (!dos_->change_directory(a).ok()) out_line("Invalid directory");
}

void CommandInterpreter::cmd_cls() {
    Regs r;
    // BH=07h fills the cleared cells with the normal grey-on-black attribute.
    r.ax = 0x0600;  // AH=06h scroll up; AL=0 clears the window
    r.bx = 0x0700;
    r.cx = 0x0000;
    // DH and DL are the last row and column, so a 25 by 80 screen gives DX=184Fh.
    r.dx = static_cast<uint16_t>((machine_.screen().rows() - 1) << 8 |
                                 (machine_.screen().columns() - 1));
    machine_.int86(0x10, r);
    r = {};
    r.ax = 0x0200;  // AH=02h cursor to the top left of the shown page
    // DX stays 0 after the reset, so the cursor goes to row 0, column 0 of the page in BH.
    r.bx = static_cast<uint16_t>(machine_.screen().active_page() << 8);
    machine_.int86(0x10, r);
}

// The source is opened before the target is created, so a missing source leaves no new target
// behind; the source is closed again if creating the target fails.
int CommandInterpreter::copy_file(const std::string& from, const std::string& to) {
    DosClient::Result source = dos_->open(from, DosClient::Access::Read);
    if (!source.ok()) return source.error;
    const uint16_t in = static_cast<uint16_t>(source.value);
    DosClient::Result target = dos_->create(to);
    if (!target.ok()) {
        dos_->close(in);
        return target.error;
    }
    const uint16_t outh = static_cast<uint16_t>(target.value);
    std::vector<uint8_t> buffer(0x7C00);
    uint16_t error = 0;
    // Copies in 0x7C00-byte pieces until a read returns 0; on any error both handles are still
    // closed and the target keeps what was written.
    for (;;) {
        DosClient::Result got = dos_->read(in, buffer);
        if (!got.ok()) {
            error = got.error;
            break;
        }
        if (got.value == 0) break;
        DosClient::Result put = dos_->write(outh, std::span(buffer.data(), got.value));
        if (!put.ok() || put.value < got.value) {
            error = put.ok() ? 0x1D : put.error;  // a short write: the disk is full
            break;
        }
    }
    dos_->close(in);
    dos_->close(outh);
    return error;
}

void CommandInterpreter::cmd_copy(std::string_view args) {
    auto w = words(args);
    if (w.empty()) {
        out_line("Required parameter missing");
        return;
    }
    const std::string source = w[0];
    std::string target = w.size() > 1 ? w[1] : "";
    // The target is a directory when absent, ending in "\" or ":", or naming an existing
    // directory, which then gets a "\": "COPY A.TXT B:" writes "B:A.TXT".
    bool to_directory = target.empty() || target.back() == '\\' || target.back() == ':';
    if (!to_directory) {
        DosClient::Result a = dos_->attributes(target);
        to_directory = a.ok() && (a.value & kDirectoryAttribute);
        if (to_directory) target += "\\";
    }
    int copied = 0;
    DosClient::Found found;
    DosClient::Result search = dos_->find_first(source, 0, found);
    // No early return: the name list stays empty and the summary still reports 0 copied.
    if (!search.ok()) {
        out_line("File not found - " + source);
    }
    // The names first: copying changes what a directory search would see next.
    std::vector<std::string> names;
    while (search.ok()) {
        names.push_back(found.name);
        search = dos_->find_next(found);
    }
    for (const auto& name : names) {
        std::string from = directory_of(source) + name;
        std::string to = to_directory ? target + name : target;
        // A copy with no target and no directory in the source would land on itself, so "COPY
        // A.TXT" is refused while "COPY B:A.TXT" copies into the current directory.
        if (upper(from) == upper(to) || (target.empty() && directory_of(source).empty())) {
            out_line("File cannot be copied onto itself");
            continue;
        }
        // A failed file is reported and the rest are still tried.
        if (int error = copy_file(from, to)) {
            say_error(static_cast<uint16_t>(error));
            continue;
        }
        ++copied;
    }
    char line[48];
    std::snprintf(line, sizeof line, "%9d File(s) copied", copied);
    out_line(line);
}

void CommandInterpreter::cmd_del(std::string_view args) {
    auto w = words(args);
    if (w.empty()) {
        out_line("Required parameter missing");
        return;
    }
    DosClient::Found found;
    // Attribute 0 finds normal files only, so directories are never deleted here; only the first
    // word is used.
    DosClient::Result search = dos_->find_first(w[0], 0, found);
    if (!search.ok()) {
        out_line("File not found");
        return;
    }
    std::vector<std::string> names;
    while (search.ok()) {
        names.push_back(found.name);
        search = dos_->find_next(found);
    }
    for (const auto& name : names) {
        // Found names carry no directory, so the pattern's directory part is put back in front.
        DosClient::Result removed = dos_->remove(directory_of(w[0]) + name);
        if (!removed.ok()) say_error(removed.error);
    }
}

void CommandInterpreter::cmd_dir(std::string_view args) {
    auto w = words(args);
    // A directory name gets "\*.*" and a trailing separator gets "*.*": "DIR B:" lists "B:*.*".
    std::string pattern = w.empty() ? "*.*" : w[0];
    DosClient::Result a = dos_->attributes(pattern);
    if (a.ok() && (a.value & kDirectoryAttribute)) pattern += "\\*.*";
    if (pattern.back() == '\\' || pattern.back() == ':') pattern += "*.*";

    std::string where = directory_of(pattern);
    // Here the drive is 0-based, unlike cmd_cd: "B:" gives 1, and so does the current drive when
    // it is B.
    int drive = where.size() >= 2 && where[1] == ':'
                    ? std::toupper(static_cast<unsigned char>(where[0])) - 'A'
                    : dos_->current_drive();
    out_line("");
    out_line(std::string(" Volume in drive ") + static_cast<char>('A' + drive) + " has no label");
    std::string shown = where.empty() ? current_directory_text() : upper(where);
    // The trailing backslash is dropped except for a root, so "C:\DVAN\" shows as "C:\DVAN" and
    // "C:\" stays.
    if (shown.size() > 3 && shown.back() == '\\') shown.pop_back();
    out_line(" Directory of  " + shown);
    out_line("");

    int files = 0;
    DosClient::Found f;
    // Searching with the directory attribute lists subdirectories along with files.
    for (DosClient::Result s = dos_->find_first(pattern, kDirectoryAttribute, f); s.ok();
         s = dos_->find_next(f)) {
        std::string name = f.name, extension;
        size_t dot = name.find('.');
        // "." and ".." stay whole rather than splitting at their dots.
        if (dot != std::string::npos && name != "." && name != "..") {
            extension = name.substr(dot + 1);
            name.erase(dot);
        }
        char line[80];
        // Packed date bits 0-4 day, 5-8 month, 9-15 years from 1980; time bits 11-15 hour, 5-10
        // minute. Date 1A21h shows as 1-01-93.
        int day = f.date & 0x1F, month = (f.date >> 5) & 0x0F, year = (1980 + (f.date >> 9)) % 100;
        int hour = f.time >> 11, minute = (f.time >> 5) & 0x3F;
        char half = hour >= 12 ? 'p' : 'a';
        // Hour 0 shows as 12a and hour 13 as 1p.
        int hour12 = hour % 12 == 0 ? 12 : hour % 12;
        if (f.attributes & kDirectoryAttribute)
            std::snprintf(line, sizeof line, "%-8s %-3s   <DIR>    %2d-%02d-%02d  %2d:%02d%c",
                          name.c_str(), extension.c_str(), month, day, year, hour12, minute, half);
        else
            std::snprintf(line, sizeof line, "%-8s %-3s %9lu  %2d-%02d-%02d  %2d:%02d%c",
                          name.c_str(), extension.c_str(), static_cast<unsigned long>(f.size),
                          month, day, year, hour12, minute, half);
        out_line(line);
        ++files;
    }
    // An empty listing prints only "File not found", with no count.
    if (files == 0) {
        out_line("File not found");
        return;
    }
    char summary[48];
    std::snprintf(summary, sizeof summary, "%9d File(s)", files);
    out_line(summary);
}

void CommandInterpreter::cmd_echo(std::string_view args) {
    std::string_view text = trim(args);
    std::string word;
    for (char c : text)
        word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    // The dot is checked on the untrimmed text, so "ECHO." and "ECHO.Hi" both work.
    if (!args.empty() && args.front() == '.') {
        out_line(args.substr(1));  // ECHO. prints what follows the dot, or a blank line
    } else if (text.empty()) {
        out_line(echo_ ? "ECHO is on" : "ECHO is off");
    } else if (word == "ON" || word == "OFF") {
        echo_ = word == "ON";
    } else {
        // Only the first character is dropped, so further leading blanks and all trailing ones are
        // printed.
        out_line(args.substr(1));  // everything after the blank that ends the word ECHO
    }
}

void CommandInterpreter::cmd_md(std::string_view args) {
    std::string a(trim(args));
    // An empty argument gets the same message as a failed create.
    if (a.empty() || !dos_->make_directory(a).ok()) out_line("Unable to create directory");
}

void CommandInterpreter::cmd_rd(std::string_view args) {
    std::string a(trim(args));
    if (a.empty() || !dos_->remove_directory(a).ok())
        out_line("Invalid path, not directory,\r\nor directory not empty");
}

void CommandInterpreter::cmd_ren(std::string_view args) {
    auto w = words(args);
    // Needs both the old and the new name; extra words are ignored.
    if (w.size() < 2) {
        out_line("Required parameter missing");
        return;
    }
    // The new name is a name only; the file stays in its directory.
    if (!dos_->rename(w[0], directory_of(w[0]) + file_part(w[1])).ok())
        out_line("Duplicate file name or File not found");
}

int CommandInterpreter::write_file(const std::string& file, std::string_view text) {
    DosClient::Result created = dos_->create(file);
    if (!created.ok()) return created.error;
    const uint16_t handle = static_cast<uint16_t>(created.value);
    // An empty text skips the write; the handle is closed before the outcome is checked, so it is
    // not left open on a failed write.
    DosClient::Result put = text.empty() ? DosClient::Result{} : dos_->write(handle, text);
    dos_->close(handle);
    if (!put.ok()) return put.error;
    // A short write gets the same 0x1D as in copy_file.
    return put.value < text.size() ? 0x1D : 0;
}

// Only a failed open is returned as an error; a failed read just ends the output and still returns
// 0.
int CommandInterpreter::type_file(const std::string& file) {
    DosClient::Result opened = dos_->open(file, DosClient::Access::Read);
    if (!opened.ok()) return opened.error;
    const uint16_t handle = static_cast<uint16_t>(opened.value);
    std::vector<uint8_t> buffer(0x4000);
    for (;;) {
        DosClient::Result got = dos_->read(handle, buffer);
        if (!got.ok() || got.value == 0) break;
        // Text ends at the first Ctrl-Z, as TYPE has always read it.
        auto end = std::find(buffer.begin(), buffer.begin() + got.value, kCtrlZ);
        // The text goes to handle 1, standard output, so it follows any redirection.
        dos_->write(1, std::span(buffer.data(), static_cast<size_t>(end - buffer.begin())));
        // After a Ctrl-Z the rest of the file is not read.
        if (end != buffer.begin() + got.value) break;
    }
    dos_->close(handle);
    return 0;
}

void CommandInterpreter::cmd_type(std::string_view args) {
    auto w = words(args);
    if (w.empty()) {
        out_line("Required parameter missing");
        return;
    }
    // Any error is reported as the file not being found.
    if (type_file(w[0]) != 0) out_line("File not found - " + w[0]);
}

void CommandInterpreter::cmd_ver() {
    Regs r;
    // AH=30h asks for the version: AL major, AH minor, so 3 and 30 print as "3.30".
    r.ax = 0x3000;
    machine_.int86(0x21, r);
    char line[64];
    std::snprintf(line, sizeof line, "Dialvane PC DOS Version %d.%02d", r.al(), r.ah());
    out_line("");
    out_line(line);
}

// Bytes go out one at a time while rows are counted: newline ends a row, a tab moves to the next
// multiple of 8 (column 5 to 8), CR moves nothing, and column 80 wraps. Ctrl-Z or end of input
// returns true.
bool CommandInterpreter::page(uint16_t handle) {
    std::vector<uint8_t> buffer(0x1000);
    int row = 0, column = 0;
    for (;;) {
        DosClient::Result got = dos_->read(handle, buffer);
        if (!got.ok() || got.value == 0) return true;
        for (uint32_t i = 0; i < got.value; ++i) {
            uint8_t c = buffer[i];
            if (c == kCtrlZ) return true;
            dos_->write(1, std::span(&c, 1));
            if (c == '\n') {
                ++row;
                column = 0;
            } else if (c == '\t') {
                column = (column / 8 + 1) * 8;
            } else if (c != '\r') {
                ++column;
            }
            if (column >= kScreenColumns) {
                ++row;
                column = 0;
            }
            if (row < kPageRows) continue;
            // A screenful: wait for a key read from the keyboard itself, since standard input
            // may be the text being shown.
            out("-- More --");
            Regs r;
            // INT 16h AH=0 waits for a key and gives its character in AL.
            r.ax = 0x0000;
            machine_.int86(0x16, r);
            // Ten blanks wipe the ten-character "-- More --" so the next line starts clean.
            out("\r          \r");
            // Esc or Ctrl-C stops the paging; any other key shows another 24 rows.
            if (r.al() == 0x1B || r.al() == 0x03) {
                out("\r\n");
                return false;
            }
            row = 0;
        }
    }
}

}  // namespace platform
