// Real time, real keys and the frame clock.
#include "platform/terminal/terminal_host.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "platform/machine.h"
#include "platform/terminal/input.h"

namespace platform::terminal {

namespace {

// About 30 frames a second.
constexpr auto kFrame = std::chrono::milliseconds(33);
// check() reads keys at most this often, so a busy machine does not call into ncurses on every
// check.
constexpr auto kInputInterval = std::chrono::milliseconds(2);
// Tones closer together than this share one bell.
constexpr auto kBellInterval = std::chrono::milliseconds(150);
// Ncurses reports a lone Esc only after this pause; a key within it makes the pair an Alt key.
constexpr int kEscDelayMs = 25;

// Written only by on_stop_signal and read by stop_if_asked, which turns it into a MachineStop.
volatile std::sig_atomic_t g_stop_signal = 0;
// Captured by install_signal_handlers. It holds the shell's settings only if that runs before the
// Renderer takes over the terminal.
struct termios g_saved_termios;
bool g_have_termios = false;

// Conversions split into whole seconds first, so that long runs never overflow.
uint64_t pit_clocks_of(uint64_t nanoseconds) {
    constexpr uint64_t kNs = 1'000'000'000;
    // 2.5 s splits into 2 whole seconds, giving 2 * kPitHz, plus 500,000,000 ns, giving kPitHz /
    // 2. Multiplying only the remainder keeps that product below kNs * kPitHz.
    return nanoseconds / kNs * kPitHz + nanoseconds % kNs * kPitHz / kNs;
}

uint64_t nanoseconds_of(uint64_t pit_clocks) {
    constexpr uint64_t kNs = 1'000'000'000;
    // The inverse split: whole seconds' worth of PIT clocks first, then the remainder.
    return pit_clocks / kPitHz * kNs + pit_clocks % kPitHz * kNs / kPitHz;
}

void on_stop_signal(int sig) {
    g_stop_signal = sig;
}

// Gives the terminal back without ncurses (not async-signal-safe) after a crash.
void on_fatal_signal(int sig) {
    if (g_have_termios) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
    // Resets colours, shows the cursor and leaves the alternate screen, with a raw write, since
    // ncurses cannot be used here.
    static const char kReset[] = "\033[0m\033[?25h\033[?1049l\r\n";
    ssize_t ignored = ::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
    (void)ignored;
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

// Stop signals only set a flag, so the machine unwinds through MachineStop at the next check, idle
// or delay. Crash signals restore the terminal and then die with the same signal.
void install_signal_handlers() {
    if (::tcgetattr(STDIN_FILENO, &g_saved_termios) == 0) g_have_termios = true;
    struct sigaction stop {};
    stop.sa_handler = on_stop_signal;
    sigemptyset(&stop.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &stop, nullptr);
    struct sigaction fatal {};
    fatal.sa_handler = on_fatal_signal;
    sigemptyset(&fatal.sa_mask);
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        ::sigaction(sig, &fatal, nullptr);
}

// started_ and base_pit_clocks_ pair the wall clock with the machine's time at construction.
// wall_pit_clocks and wall_time_of convert relative to that point.
TerminalHost::TerminalHost(Machine& machine, Renderer& renderer, HostLineSource* line_source,
                           std::string printer_target)
    : machine_(machine),
      renderer_(renderer),
      line_source_(line_source),
      printer_target_(std::move(printer_target)),
      started_(Clock::now()),
      base_pit_clocks_(machine.now()) {
    set_escdelay(kEscDelayMs);
    // The terminal has one sound: each tone of the speaker rings its bell, a burst of tones
    // (a two-tone signal, a buzz) once.
    machine.speaker().on_tone([this](const Tone&) {
        auto now = Clock::now();
        // last_bell_ starts at the clock's epoch, so the first tone always rings.
        if (now - last_bell_ < kBellInterval) return;
        last_bell_ = now;
        beep();
    });
    if (line_source_) {
        // Refreshed before attaching, so the first port read sees the device's present state.
        line_source_->refresh();
        machine.gameport().attach(line_source_);
    }
}

TerminalHost::~TerminalHost() {
    // The speaker callback captures this and the game port holds the line source, so both are
    // cleared before the host goes away.
    machine_.speaker().on_tone(nullptr);
    if (line_source_) machine_.gameport().attach(nullptr);
}

uint64_t TerminalHost::wall_pit_clocks() const {
    auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - started_);
    return base_pit_clocks_ + pit_clocks_of(static_cast<uint64_t>(elapsed.count()));
}

TerminalHost::Clock::time_point TerminalHost::wall_time_of(uint64_t pit_clocks) const {
    // Times before the start map to the start itself.
    uint64_t since_start = pit_clocks > base_pit_clocks_ ? pit_clocks - base_pit_clocks_ : 0;
    return started_ + std::chrono::nanoseconds(static_cast<int64_t>(nanoseconds_of(since_start)));
}

void TerminalHost::stop_if_asked() {
    // A signal gives exit status 128 plus its number, e.g. 130 for SIGINT; power-off gives 0.
    if (g_stop_signal) throw MachineStop("stopped by signal", 128 + g_stop_signal);
    if (power_off_) throw MachineStop("powered off", 0);
}

void TerminalHost::sync(Machine& machine) {
    uint64_t wall = wall_pit_clocks();
    // Only moves forward. A machine ahead of the wall clock, e.g. after delay advanced it, waits
    // for the wall clock to catch up.
    if (wall > machine.now()) machine.advance(wall - machine.now());
}

void TerminalHost::pump_input(Machine& machine) {
    last_input_check_ = Clock::now();
    wint_t key;
    int status;
    // Drains every waiting key; nodelay makes wget_wch return ERR when none is left.
    while ((status = wget_wch(stdscr, &key)) != ERR) {
        bool alt = false;
        if (status == OK && key == 27) {
            // Esc followed at once by another key is how terminals send Alt.
            wint_t next;
            int next_status = wget_wch(stdscr, &next);
            // For a lone Esc the second read returns ERR, and the key is delivered as Esc.
            if (next_status != ERR) {
                alt = true;
                key = next;
                status = next_status;
            }
        }
        switch (deliver_key(machine.keyboard(), key, status == KEY_CODE_YES, alt)) {
            case HostKey::TogglePhone:
                // With a line source the device owns the button, so F12 does nothing.
                if (!line_source_) {
                    GamePort& port = machine.gameport();
                    port.set_button(0, port.buttons() & 0x10);
                }
                break;
            case HostKey::PowerOff:
                // Acted on by the next stop_if_asked.
                power_off_ = true;
                break;
            case HostKey::Resize:
                renderer_.resized();
                break;
            case HostKey::None:
                break;
        }
    }
}

void TerminalHost::draw_now(Machine& machine) {
    last_frame_ = Clock::now();
    StatusInfo status;
    // Bit 4 reads 0 when the switch is closed.
    status.line_closed = !(machine.gameport().buttons() & 0x10);
    status.time = time_from_ticks(machine.clock().ticks());
    status.printer = printer_target_;
    renderer_.draw(machine.screen(), status);
}

void TerminalHost::maybe_draw(Machine& machine) {
    if (Clock::now() - last_frame_ >= kFrame) draw_now(machine);
}

void TerminalHost::wait_for_input(Clock::time_point until) {
    auto now = Clock::now();
    if (until <= now) return;
    int timeout_ms =
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count()) +
        1;
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {-1, POLLIN, 0}};
    nfds_t count = 1;
    // A plain-file source has fd -1 and is not polled; it is reread on each tick instead.
    if (line_source_ && line_source_->fd() >= 0) {
        fds[1].fd = line_source_->fd();
        count = 2;
    }
    ::poll(fds, count, timeout_ms);
}

void TerminalHost::check(Machine& machine) {
    stop_if_asked();
    // Keys are read at most every kInputInterval; sync and drawing run on every call.
    if (Clock::now() - last_input_check_ >= kInputInterval) pump_input(machine);
    sync(machine);
    maybe_draw(machine);
}

void TerminalHost::idle(Machine& machine) {
    stop_if_asked();
    pump_input(machine);
    // Queued keys mean the program has work, so idle returns without sleeping.
    if (machine.keyboard().has_queued()) return;
    maybe_draw(machine);
    // Sleep until the next tick is due on the wall clock, or a key comes.
    auto due = wall_time_of((machine.ticks() + 1) * kPitClocksPerTick);
    wait_for_input(std::min(due, last_frame_ + kFrame));
    pump_input(machine);
    sync(machine);
    stop_if_asked();
}

void TerminalHost::delay(Machine& machine, uint64_t pit_clocks) {
    const uint64_t target = machine.now() + pit_clocks;
    auto until = wall_time_of(target);
    // Each pass syncs, so the machine's time follows the wall clock through the delay while keys
    // and frames are still handled.
    while (Clock::now() < until) {
        stop_if_asked();
        maybe_draw(machine);
        wait_for_input(std::min(until, last_frame_ + kFrame));
        pump_input(machine);
        sync(machine);
    }
    // The wall clock may lag the machine after a burst of work; the delay still counts.
    if (machine.now() < target) machine.advance(target - machine.now());
}

void TerminalHost::on_tick(Machine&, uint64_t) {
    // The line source is sampled once per machine tick, so port reads between ticks see the cached
    // state.
    if (line_source_) line_source_->refresh();
}

}  // namespace platform::terminal
