// The DOS kernel of the PC: INT 21h and its companions (INT 20h, 23h, 24h, 28h, 2Fh), the
// console, the arena of memory control blocks, processes with their program segment prefixes,
// EXEC of registered programs, and programs that stay resident.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bda.h"
#include "platform/dos_error.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/program.h"

namespace platform {

class Machine;

// Offsets in the DOS segment: the entry points of its handlers and its data.
namespace dos_data {
inline constexpr uint16_t Terminate = 0x0000;      // INT 20h
inline constexpr uint16_t Services = 0x0010;       // INT 21h
inline constexpr uint16_t ExecReturn = 0x0020;     // INT 22h: where an ending program goes
inline constexpr uint16_t Break = 0x0030;          // INT 23h
inline constexpr uint16_t CriticalError = 0x0040;  // INT 24h
inline constexpr uint16_t Idle = 0x0050;           // INT 28h
inline constexpr uint16_t Multiplex = 0x0060;      // INT 2Fh
inline constexpr uint16_t TransferByte = 0x00F0;   // one console byte on its way to a file
inline constexpr uint16_t ErrorMode = 0x0100;      // 1 while INT 24h runs; the byte before InDOS
inline constexpr uint16_t InDos = 0x0101;
inline constexpr uint16_t DeviceHeaders = 0x0110;  // one per Device, in its order
inline constexpr uint16_t kDeviceHeaderBytes = 0x12;
inline constexpr uint16_t kDeviceNameAt = 0x0A;  // 8 bytes, blank-padded
}  // namespace dos_data

// The process DOS itself starts with: its PSP and the master environment lie in DOS memory.
inline constexpr uint16_t kRootPsp = 0x00E0;
inline constexpr uint16_t kRootEnvironment = 0x00F0;
inline constexpr uint16_t kRootEnvironmentBytes = 0x100;

// The program segment prefix.
namespace psp {
inline constexpr uint16_t Int20 = 0x00;
inline constexpr uint16_t MemoryTop = 0x02;
inline constexpr uint16_t TerminateAddress = 0x0A;  // INT 22h, 23h and 24h as they were at EXEC
inline constexpr uint16_t BreakAddress = 0x0E;
inline constexpr uint16_t CriticalErrorAddress = 0x12;
inline constexpr uint16_t Parent = 0x16;
inline constexpr uint16_t Handles = 0x18;
inline constexpr uint16_t Environment = 0x2C;
inline constexpr uint16_t HandleCount = 0x32;
inline constexpr uint16_t HandleTable = 0x34;
inline constexpr uint16_t DosCall = 0x50;  // INT 21h; RETF
inline constexpr uint16_t Fcb1 = 0x5C;
inline constexpr uint16_t Fcb2 = 0x6C;
inline constexpr uint16_t CommandTail = 0x80;  // length byte, text, CR; also the first DTA
inline constexpr uint16_t kBytes = 0x100;
inline constexpr uint16_t kHandleCount = 20;
inline constexpr uint16_t kFcbBytes = 0x10;
inline constexpr uint16_t kMaxTail = 126;
}  // namespace psp

// The memory control block in the paragraph before every block of the arena.
namespace mcb {
inline constexpr uint16_t Signature = 0x00;  // 'M', or 'Z' for the last block
inline constexpr uint16_t Owner = 0x01;      // PSP of the owner, 0 = free
inline constexpr uint16_t Size = 0x03;       // paragraphs, not counting the control block
inline constexpr uint8_t kMiddle = 'M';
inline constexpr uint8_t kLast = 'Z';
inline constexpr uint16_t kFree = 0;
inline constexpr uint16_t kMinResidentParagraphs = 6;
}  // namespace mcb

// Where a critical error happened, for the INT 24h handler.
struct CriticalSource {
    bool device = false;  // a character device, else a disk drive
    int drive = 0;
    Device name = Device::Nul;
    bool writing = false;
};

// INT 24h answers in AL.
enum class CriticalAnswer : uint8_t { Ignore = 0, Retry = 1, Abort = 2, Fail = 3 };

// How a host-run program ended, or why it could not start.
struct RunResult {
    uint16_t error = 0;  // DOS error when it could not start (2 no such program, 8 no memory)
    uint8_t code = 0;
    Termination how = Termination::Normal;
};

class Dos {
  public:
    static constexpr uint8_t kDefaultMajor = 3;
    static constexpr uint8_t kDefaultMinor = 30;

    explicit Dos(Machine& machine);
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    // ---- host side ----
    void set_version(uint8_t major, uint8_t minor);
    Drives& drives() { return files_.drives(); }
    FileServices& files() { return files_; }

    // Registers a program under a name (without extension); EXEC finds it by that name,
    // with or without .COM or .EXE, whatever drive and directory the caller names.
    void register_program(std::string name, uint16_t image_paragraphs, ProgramFactory create);
    template <class P>
    void register_program(std::string name, uint16_t image_paragraphs) {
        register_program(
            std::move(name), image_paragraphs,
            [](Machine& m) -> std::unique_ptr<Program> { return std::make_unique<P>(m); });
    }
    bool has_program(std::string_view file_name) const;
    // Runs a registered program as a child of the current process, with a command tail as
    // the command interpreter passes it (" ARGS", leading blank included; at most 126 bytes).
    RunResult run(std::string_view name, std::string_view tail = {});

    // ---- state, for hosts and tests ----
    uint8_t in_dos() const;
    FarPtr in_dos_address() const { return {seg::Dos, dos_data::InDos}; }
    uint16_t current_psp() const { return current_psp_; }
    FarPtr dta() const { return dta_; }
    bool is_resident(uint16_t psp) const { return residents_.contains(psp); }

    // ---- services for the file system ----
    // Runs an attempt until it succeeds, fails with an ordinary error, or fails with a
    // critical error that the INT 24h handler answers with Fail. Retry runs it again; Abort
    // ends the program.
    template <class Attempt>
    uint16_t with_critical_errors(const CriticalSource& source, Attempt attempt) {
        for (;;) {
            uint16_t error = attempt();
            if (error < dos_error::kFirstCritical || error > dos_error::GeneralFailure)
                return error;
            if (raise_critical(source, error) != CriticalAnswer::Retry) return error;
        }
    }
    // The CON device: output with tabs expanded, and cooked line input.
    void console_output(uint8_t c);
    uint16_t console_read(FarPtr to, uint16_t count);

  private:
    struct ProgramImage {
        uint16_t paragraphs;
        ProgramFactory create;
    };

    // Dispatch and the small services (dos_dispatch.cpp).
    void services(Regs& regs);  // INT 21h
    void break_state(Regs& regs);
    void date_and_time(Regs& regs);
    void record_error(uint16_t error);
    CriticalAnswer raise_critical(const CriticalSource& source, uint16_t error);
    void default_critical_error(Regs& regs);  // INT 24h
    void default_break(Regs& regs);           // INT 23h
    void end_program(ProgramEnd end);
    void set_in_dos(uint8_t value);
    void lay_out_dos_memory();

    // Console (dos_console.cpp).
    void teletype(uint8_t c);
    bool key_waiting();
    uint16_t wait_key();
    uint8_t keyboard_char(bool check_for_break);
    void check_break();
    void handle_break();
    uint8_t read_line(std::string& line, uint8_t max_chars, bool keyboard);
    uint8_t read_input(bool echo, bool check_for_break = true);
    void write_output(uint8_t c);
    void write_string(FarPtr text);
    void direct_console(Regs& regs);
    bool input_waiting();
    void flush_keyboard();
    void buffered_input(FarPtr buffer);

    // Memory arena (dos_memory.cpp).
    void memory_function(Regs& regs);
    DosResult<uint16_t> allocate(uint16_t paragraphs, uint16_t owner);
    uint16_t release_block(uint16_t segment);
    DosResult<uint16_t> resize(uint16_t segment, uint16_t paragraphs);
    void release_owned(uint16_t owner);
    bool is_block(uint16_t segment) const;
    void merge_free(uint16_t mcb_segment);
    void merge_all_free();
    void set_owner(uint16_t segment, uint16_t owner);

    // Processes (dos_process.cpp).
    void exec(Regs& regs);
    RunResult execute(std::string_view name, std::string_view tail, uint16_t environment,
                      FarPtr fcb1, FarPtr fcb2);
    const ProgramImage* find_program(std::string_view file_name) const;
    DosResult<uint16_t> copy_environment(uint16_t source, const std::string& program_path);
    void build_psp(uint16_t psp, uint16_t paragraphs, uint16_t parent, uint16_t environment,
                   std::string_view tail, FarPtr fcb1, FarPtr fcb2);
    void end_process(uint16_t psp, const ProgramEnd& end);
    void destroy_retired();

    Machine& machine_;
    FileServices files_;
    uint8_t major_ = kDefaultMajor, minor_ = kDefaultMinor;
    uint16_t current_psp_ = kRootPsp;
    FarPtr dta_{kRootPsp, psp::CommandTail};
    bool break_checking_ = false;
    std::array<uint16_t, 8> extended_error_{};  // AX BX CX DX SI DI DS ES as function 59h gives
    uint16_t last_exit_ = 0;                    // function 4Dh: AH how, AL code
    uint8_t pending_scan_ = 0;                  // second byte of an extended key
    std::string console_line_;                  // cooked CON input not yet read
    std::map<std::string, ProgramImage, std::less<>> programs_;
    std::map<uint16_t, std::unique_ptr<Program>> residents_;
    std::vector<std::unique_ptr<Program>> retired_;  // released residents, destroyed later
    int running_ = 0;                                // programs started by EXEC still running
    Interrupts::Registration int20_, int21_, int23_, int24_, int28_, int2f_;
};

}  // namespace platform
