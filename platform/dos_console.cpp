// The console: character and line input that waits at poll points and issues INT 28h while
// it waits, output through the video BIOS teletype, Ctrl-C, and the standard handles so that
// redirected input and output work.
#include "platform/dos.h"
#include "platform/machine.h"

namespace platform {

namespace {

constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kEscape = 0x1B;
constexpr uint16_t kCtrlBreakKey = 0x0000;  // what the BIOS stores for Ctrl-Break
constexpr uint8_t kTabStop = 8;
constexpr uint8_t kConsoleLineChars = 127;
constexpr std::size_t kMaxStringBytes = 0xFFFF;
constexpr uint16_t kStandardInput = 0;
constexpr uint16_t kStandardOutput = 1;

}  // namespace

// ---- the CON device ----------------------------------------------------------------------

void Dos::teletype(uint8_t c) {
    Regs r;
    r.set_ah(0x0E);  // AH=0Eh teletype output
    r.set_al(c);
    r.set_bh(machine_.memory().peek8(bda::kSegment, bda::ActivePage));
    r.set_bl(0x07);
    machine_.int86(0x10, r);
}

void Dos::console_output(uint8_t c) {
    if (c != kTab) return teletype(c);
    const Memory& mem = machine_.memory();
    uint8_t page = mem.peek8(bda::kSegment, bda::ActivePage);
    uint8_t column =
        mem.peek8(bda::kSegment, static_cast<uint16_t>(bda::CursorPositions + 2 * page));
    for (int blanks = kTabStop - column % kTabStop; blanks > 0; --blanks)
        teletype(' ');
}

bool Dos::key_waiting() {
    Regs r;
    r.set_ah(0x01);  // AH=01h is a key waiting?
    machine_.int86(0x16, r);
    return !r.zf();
}

uint16_t Dos::wait_key() {
    // DOS waits by polling the keyboard and offering the idle time to resident programs.
    while (!key_waiting()) {
        Regs idle;
        machine_.int86(0x28, idle);
    }
    Regs r;
    r.set_ah(0x00);  // AH=00h take the key
    machine_.int86(0x16, r);
    return r.ax;
}

uint8_t Dos::keyboard_char(bool check_for_break) {
    if (pending_scan_) return std::exchange(pending_scan_, 0);
    for (;;) {
        uint16_t key = wait_key();
        uint8_t c = static_cast<uint8_t>(key);
        if (check_for_break && (c == kCtrlC || key == kCtrlBreakKey)) {
            handle_break();
            continue;
        }
        if (c == 0)
            pending_scan_ =
                static_cast<uint8_t>(key >> 8);  // an extended key: 0, then its scan code
        return c;
    }
}

void Dos::check_break() {
    if (!files_.is_console(kStandardInput)) return;
    Regs r;
    r.set_ah(0x01);  // AH=01h peek at the waiting key
    machine_.int86(0x16, r);
    if (r.zf() || (r.al() != kCtrlC && r.ax != kCtrlBreakKey)) return;
    r.set_ah(0x00);  // AH=00h take it
    machine_.int86(0x16, r);
    handle_break();
}

void Dos::handle_break() {
    console_line_.clear();
    pending_scan_ = 0;
    for (uint8_t c : {'^', 'C', '\r', '\n'})
        console_output(c);
    // The handler returns to carry on, or sets the carry flag to end the program.
    Regs r;
    machine_.int86(0x23, r);
    if (r.cf()) end_program({Termination::CtrlC, 0});
}

uint8_t Dos::read_line(std::string& line, uint8_t max_chars, bool keyboard) {
    line.clear();
    auto echo = [&](uint8_t c) {
        if (keyboard) console_output(c);
    };
    for (;;) {
        uint8_t c = keyboard ? keyboard_char(true) : read_input(false);
        if (c == 0) {  // extended keys have no editing meaning here
            if (keyboard) keyboard_char(true);
            continue;
        }
        if (c == kReturn || (!keyboard && c == kEndOfFile)) {
            echo(kReturn);
            return static_cast<uint8_t>(line.size());
        }
        if (!keyboard && c == kLineFeed) continue;  // the end of the previous line of a file
        if (c == kBackspace) {
            if (!line.empty()) {
                line.pop_back();
                for (uint8_t e : {kBackspace, uint8_t{' '}, kBackspace})
                    echo(e);
            }
            continue;
        }
        if (c == kEscape) {  // start the line again
            line.clear();
            for (uint8_t e : {uint8_t{'\\'}, kReturn, kLineFeed})
                echo(e);
            continue;
        }
        if (line.size() >= max_chars) {
            echo(kBell);
            continue;
        }
        line.push_back(static_cast<char>(c));
        echo(c);
    }
}

uint16_t Dos::console_read(FarPtr to, uint16_t count) {
    if (console_line_.empty()) {
        std::string line;
        read_line(line, kConsoleLineChars, true);
        console_output(kLineFeed);
        console_line_ = line + "\r\n";
    }
    uint16_t n = static_cast<uint16_t>(std::min<std::size_t>(count, console_line_.size()));
    for (uint16_t i = 0; i < n; ++i)
        machine_.memory().poke8(to + i, static_cast<uint8_t>(console_line_[i]));
    console_line_.erase(0, n);
    return n;
}

// ---- standard input and output -----------------------------------------------------------

uint8_t Dos::read_input(bool echo, bool check_for_break) {
    uint8_t c;
    if (files_.is_console(kStandardInput)) {
        c = keyboard_char(check_for_break);
    } else {
        FarPtr byte{seg::Dos, dos_data::TransferByte};
        auto got = files_.read_handle(kStandardInput, byte, 1);
        c = got.error == 0 && got.value == 1 ? machine_.memory().peek8(byte) : kEndOfFile;
    }
    if (echo && c != 0) write_output(c);
    return c;
}

void Dos::write_output(uint8_t c) {
    if (files_.is_console(kStandardOutput)) return console_output(c);
    FarPtr byte{seg::Dos, dos_data::TransferByte};
    machine_.memory().poke8(byte, c);
    files_.write_handle(kStandardOutput, byte, 1);
}

void Dos::write_string(FarPtr text) {
    const Memory& mem = machine_.memory();
    for (std::size_t i = 0; i < kMaxStringBytes; ++i) {
        uint8_t c = mem.peek8(text + static_cast<uint16_t>(i));
        if (c == '$') return;
        write_output(c);
    }
}

void Dos::direct_console(Regs& r) {
    if (r.dl() != 0xFF) return write_output(r.dl());
    // DL=FFh: a character if one is waiting (ZF clear), else ZF set at once.
    if (pending_scan_ || !files_.is_console(kStandardInput) || key_waiting()) {
        r.set_al(read_input(false, false));
        r.set_zf(false);
    } else {
        r.set_al(0);
        r.set_zf(true);
    }
}

bool Dos::input_waiting() {
    if (pending_scan_ || !console_line_.empty()) return true;
    if (!files_.is_console(kStandardInput)) return true;
    check_break();
    return key_waiting();
}

void Dos::flush_keyboard() {
    pending_scan_ = 0;
    console_line_.clear();
    if (!files_.is_console(kStandardInput)) return;
    while (key_waiting()) {
        Regs r;
        r.set_ah(0x00);  // AH=00h take the key
        machine_.int86(0x16, r);
    }
}

void Dos::buffered_input(FarPtr buffer) {
    Memory& mem = machine_.memory();
    uint8_t size = mem.peek8(buffer);
    if (size == 0) return;
    std::string line;
    uint8_t count =
        read_line(line, static_cast<uint8_t>(size - 1), files_.is_console(kStandardInput));
    mem.poke8(buffer + 1, count);
    for (uint16_t i = 0; i < count; ++i)
        mem.poke8(buffer + static_cast<uint16_t>(2 + i), static_cast<uint8_t>(line[i]));
    mem.poke8(buffer + static_cast<uint16_t>(2 + count), kReturn);
}

}  // namespace platform
