// LPT1 through the BIOS, the print-screen service, and the host file or command behind them.
#include "platform/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/machine.h"

extern char** environ;

namespace platform {

namespace {

constexpr uint8_t kMonoTextMode = 0x07;
constexpr uint8_t kLastColourTextMode = 0x03;
constexpr int kDefaultRows = 25;
constexpr uint16_t kPrintersInstalledBit = 1 << 14;  // equipment word bits 14-15: count

bool is_text_mode(uint8_t mode) {
    return mode <= kLastColourTextMode || mode == kMonoTextMode;
}

}  // namespace

Printer::Printer(Machine& machine) : machine_(machine) {
    Memory& mem = machine.memory();
    mem.poke16(bda::kSegment, bda::PrinterPorts, port::Lpt1);
    mem.poke16(bda::kSegment, bda::EquipmentWord,
               mem.peek16(bda::kSegment, bda::EquipmentWord) | kPrintersInstalledBit);
    mem.poke8(seg::PrintScreenStatus, 0, kPrintScreenDone);

    auto& ints = machine.interrupts();
    int05_ = ints.place({seg::Rom, rom::PrintScreen}, [this](Regs& r) { print_screen(r); });
    int17_ = ints.place({seg::Rom, rom::Printer}, [this](Regs& r) { services(r); });
    ints.set_vector(0x05, {seg::Rom, rom::PrintScreen});
    ints.set_vector(0x17, {seg::Rom, rom::Printer});
}

Printer::~Printer() {
    end_job();
}

void Printer::set_target(PrinterTarget target) {
    end_job();
    target_ = std::move(target);
}

void Printer::end_job() {
    if (job_fd_ >= 0) ::close(job_fd_);
    job_fd_ = -1;
    if (command_ > 0) {
        int status = 0;
        while (::waitpid(command_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    command_ = -1;
}

bool Printer::open_job() {
    if (target_.kind == PrinterTarget::Kind::File) {
        job_fd_ = ::open(target_.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        return job_fd_ >= 0;
    }
    // The command reads a socket rather than a pipe, so that a command that quits early
    // makes a write fail instead of raising SIGPIPE in the whole process.
    if (target_.command.empty()) return false;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& arg : target_.command)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        return false;
    }
    ::shutdown(ends[0], SHUT_RD);
    job_fd_ = ends[0];
    command_ = pid;
    return true;
}

bool Printer::deliver(uint8_t byte) {
    if (target_.kind == PrinterTarget::Kind::Discard) return true;
    if (job_fd_ < 0 && !open_job()) {
        end_job();
        return false;
    }
    ssize_t written;
    do {
        written = target_.kind == PrinterTarget::Kind::Command
                      ? ::send(job_fd_, &byte, 1, MSG_NOSIGNAL)
                      : ::write(job_fd_, &byte, 1);
    } while (written < 0 && errno == EINTR);
    if (written == 1) return true;
    end_job();  // the job is broken; a retry starts a new one
    return false;
}

uint8_t Printer::print(uint8_t byte) {
    if (!online_) {
        machine_.delay(kTimeoutPitClocks);
        return status() | kTimeout;
    }
    machine_.delay(kPitClocksPerCharacter);
    if (!deliver(byte)) return kIoError;
    return status();
}

// ---- INT 17h -----------------------------------------------------------------------------

void Printer::services(Regs& r) {
    machine_.interrupts().sti();
    if (r.dx != 0) {  // only LPT1 is fitted: the others never answer
        r.set_ah(kTimeout);
        return;
    }
    switch (r.ah()) {
        case 0x00:  // AH=00h print the character in AL
            r.set_ah(print(r.al()));
            break;
        case 0x01:  // AH=01h initialize the printer
        case 0x02:  // AH=02h read the status
            r.set_ah(status());
            break;
        default:
            break;
    }
}

// ---- INT 5 -------------------------------------------------------------------------------

uint8_t Printer::screen_character(int row, int column) {
    const Memory& mem = machine_.memory();
    uint8_t mode = mem.peek8(bda::kSegment, bda::VideoMode);
    uint16_t columns = mem.peek16(bda::kSegment, bda::VideoColumns);
    if (is_text_mode(mode)) {
        uint16_t segment = mode == kMonoTextMode ? seg::MonoText : seg::ColourText;
        uint16_t page = mem.peek16(bda::kSegment, bda::VideoPageStart);
        return mem.peek8(segment, static_cast<uint16_t>(page + (row * columns + column) * 2));
    }
    // In graphics modes only the video BIOS knows which character a cell shows.
    Regs r;
    r.set_ah(0x02);  // AH=02h set cursor position
    r.set_bh(mem.peek8(bda::kSegment, bda::ActivePage));
    r.set_dh(static_cast<uint8_t>(row));
    r.set_dl(static_cast<uint8_t>(column));
    machine_.int86(0x10, r);
    r.set_ah(0x08);  // AH=08h read the character at the cursor
    machine_.int86(0x10, r);
    return r.al() ? r.al() : ' ';
}

void Printer::print_screen(Regs&) {
    Memory& mem = machine_.memory();
    if (mem.peek8(seg::PrintScreenStatus, 0) == kPrintScreenBusy) return;  // already printing
    mem.poke8(seg::PrintScreenStatus, 0, kPrintScreenBusy);
    machine_.interrupts().sti();

    uint8_t mode = mem.peek8(bda::kSegment, bda::VideoMode);
    uint16_t saved_cursor = mem.peek16(
        bda::kSegment, static_cast<uint16_t>(bda::CursorPositions +
                                             2 * mem.peek8(bda::kSegment, bda::ActivePage)));
    int columns = mem.peek16(bda::kSegment, bda::VideoColumns);
    int rows = mem.peek8(bda::kSegment, bda::VideoRows)
                   ? mem.peek8(bda::kSegment, bda::VideoRows) + 1
                   : kDefaultRows;
    auto send = [&](uint8_t c) { return (print(c) & kErrorBits) == 0; };
    bool ok = false;
    try {
        ok = send('\r') && send('\n');
        for (int row = 0; ok && row < rows; ++row) {
            for (int column = 0; ok && column < columns; ++column)
                ok = send(screen_character(row, column));
            ok = ok && send('\r') && send('\n');
        }
    } catch (...) {  // the host ended the run: the next print-screen must not be refused
        end_job();
        mem.poke8(seg::PrintScreenStatus, 0, kPrintScreenFailed);
        throw;
    }
    if (!is_text_mode(mode)) {
        Regs r;
        r.set_ah(0x02);  // AH=02h put the cursor back
        r.set_bh(mem.peek8(bda::kSegment, bda::ActivePage));
        r.dx = saved_cursor;
        machine_.int86(0x10, r);
    }
    end_job();
    mem.poke8(seg::PrintScreenStatus, 0, ok ? kPrintScreenDone : kPrintScreenFailed);
}

}  // namespace platform
