// The command interpreter: the DOS prompt, batch files with AUTOEXEC.BAT at boot, the
// built-in commands, program launch by name, redirection — and the typed calls through which a
// program asks it to copy, page, view or write a file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_client.h"
#include "platform/interrupts.h"
#include "platform/program.h"
#include "platform/shell.h"

namespace platform {

class Machine;

// One thing a program asked of the interpreter, with its file names as separate words.
struct ShellRequest {
    enum class Kind { Copy, TypePaged, View, EchoTo, CreateEmpty };
    Kind kind;
    std::string first, second;
};

// Registers COMMAND with the machine's DOS and carries the typed calls of programs to a child
// COMMAND, which does the work in a process of its own as the interpreter would.
class Shell : public CommandShell {
  public:
    // Paragraphs of COMMAND's image: its code, its line buffer and its transfer buffer.
    static constexpr uint16_t kImageParagraphs = 0x0900;

    explicit Shell(Machine& machine);

    int copy(std::string_view from, std::string_view to) override;
    int type_paged(std::string_view file) override;
    int view(std::string_view file) override;
    int echo_to(std::string_view text, std::string_view file) override;
    int create_empty(std::string_view file) override;

    // The request a starting COMMAND carries out instead of reading commands, if any.
    std::optional<ShellRequest> take_request();

  private:
    int run(ShellRequest request);

    Machine& machine_;
    std::optional<ShellRequest> pending_;
};

class CommandInterpreter : public Program {
  public:
    CommandInterpreter(Machine& machine, Shell& shell);
    int run(Process& self) override;

    // Runs one command line as typed at the prompt. Exposed for the typed calls and tests.
    void execute(std::string_view line);
    int carry_out(const ShellRequest& request);

  private:
    // Where a command's input and output go while it runs.
    struct Redirection {
        std::string input, output;
        bool append = false;
        std::string pipe_to;  // the command after "|"
    };

    void prompt_loop();
    void show_prompt();
    std::string read_line();
    void run_batch(const std::string& path, const std::vector<std::string>& arguments);
    void run_simple(std::string_view line);
    bool run_builtin(const std::string& name, std::string_view arguments);
    void run_program(const std::string& name, std::string_view arguments);
    static Redirection split_redirection(std::string& line);
    bool redirect(uint16_t handle, const std::string& file, bool output, bool append,
                  std::optional<uint16_t>& saved);
    void restore(uint16_t handle, std::optional<uint16_t>& saved);

    // Built-in commands (command_builtins.cpp).
    void cmd_cd(std::string_view args);
    void cmd_cls();
    void cmd_copy(std::string_view args);
    void cmd_del(std::string_view args);
    void cmd_dir(std::string_view args);
    void cmd_echo(std::string_view args);
    void cmd_md(std::string_view args);
    void cmd_rd(std::string_view args);
    void cmd_ren(std::string_view args);
    void cmd_type(std::string_view args);
    void cmd_ver();
    int copy_file(const std::string& from, const std::string& to);
    int write_file(const std::string& file, std::string_view text);
    int type_file(const std::string& file);
    // MORE: shows what a handle delivers a screen at a time; false when the user stopped it.
    bool page(uint16_t handle);

    void out(std::string_view text);
    void out_line(std::string_view text) {
        out(text);
        out("\r\n");
    }
    void say_error(uint16_t dos_error);
    std::string current_directory_text();

    Machine& machine_;
    Shell& shell_;
    std::unique_ptr<DosClient> dos_;
    uint16_t image_ = 0;
    bool echo_ = true;
    bool exit_ = false;
    std::string prompt_ = "$P$G";
    std::string path_;
    Interrupts::Registration break_handler_;
};

}  // namespace platform
