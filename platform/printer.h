// The parallel printer: the BIOS printer services (INT 17h), the BIOS print-screen service
// (INT 5) and the host target that receives what the PC prints.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bda.h"
#include "platform/interrupts.h"

namespace platform {

class Machine;

// Where printed bytes go on the host. A command is an argument vector started without a
// shell; it reads the job on its standard input, and its own output is discarded.
struct PrinterTarget {
    enum class Kind { Discard, File, Command };
    Kind kind = Kind::Discard;
    std::filesystem::path file;        // Kind::File: every job is appended to it
    std::vector<std::string> command;  // Kind::Command: argv, argv[0] looked up on PATH

    static PrinterTarget discard() { return {}; }
    static PrinterTarget to_file(std::filesystem::path path) {
        return {Kind::File, std::move(path), {}};
    }
    static PrinterTarget to_command(std::vector<std::string> argv) {
        return {Kind::Command, {}, std::move(argv)};
    }
};

class Printer {
  public:
    // Status bits returned in AH by INT 17h.
    static constexpr uint8_t kTimeout = 0x01;
    static constexpr uint8_t kIoError = 0x08;
    static constexpr uint8_t kSelected = 0x10;
    static constexpr uint8_t kOutOfPaper = 0x20;
    static constexpr uint8_t kNotBusy = 0x80;
    static constexpr uint8_t kErrorBits = kTimeout | kIoError | kOutOfPaper;

    // The byte at 0050:0000 while INT 5 runs, after it finished and after it failed.
    static constexpr uint8_t kPrintScreenDone = 0x00;
    static constexpr uint8_t kPrintScreenBusy = 0x01;
    static constexpr uint8_t kPrintScreenFailed = 0xFF;

    // A character takes about 100 microseconds (a printer with a buffer, as a person at the
    // terminal would want a report to go to its file); a screenful still spans several ticks.
    // An off-line printer keeps the BIOS waiting for one tick before it reports a time-out.
    static constexpr uint64_t kPitClocksPerCharacter = 119;
    static constexpr uint64_t kTimeoutPitClocks = kPitClocksPerTick;

    explicit Printer(Machine& machine);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Host side. A new target ends the job in progress first.
    void set_target(PrinterTarget target);
    const PrinterTarget& target() const { return target_; }
    void set_online(bool online) { online_ = online; }
    bool online() const { return online_; }

    // Ends the print job: the file is closed, the command's input is closed and the command
    // is waited for. The next character starts a new job.
    void end_job();

    // The INT 17h status byte of LPT1 as it stands.
    uint8_t status() const { return online_ ? (kNotBusy | kSelected) : kIoError; }
    // Prints one character on LPT1 and returns the status after it, as INT 17h AH=00h does.
    uint8_t print(uint8_t byte);

  private:
    void services(Regs& regs);      // INT 17h
    void print_screen(Regs& regs);  // INT 5
    uint8_t screen_character(int row, int column);
    bool deliver(uint8_t byte);
    bool open_job();

    Machine& machine_;
    PrinterTarget target_;
    bool online_ = true;
    int job_fd_ = -1;     // the open file, or our end of the command's input
    pid_t command_ = -1;  // the running print command
    Interrupts::Registration int05_, int17_;
};

}  // namespace platform
