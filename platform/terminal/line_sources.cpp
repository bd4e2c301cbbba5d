// Reading the line switch from host devices.
#include "platform/terminal/line_sources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace platform::terminal {

namespace {

constexpr uint8_t kJoystickButton = 0x01;  // event types; 0x80 marks the initial state

std::runtime_error open_error(const std::string& path) {
    return std::runtime_error("cannot open line source " + path);
}

}  // namespace

JoystickLineSource::JoystickLineSource(const std::string& path) {
    // O_NONBLOCK lets refresh drain the stream and return when no event waits, instead of blocking
    // the tick.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd_ < 0) throw open_error(path);
}

JoystickLineSource::~JoystickLineSource() {
    if (fd_ >= 0) ::close(fd_);
}

uint8_t JoystickLineSource::apply_event(uint8_t state, const uint8_t (&event)[8]) {
    // struct js_event: 32-bit time, 16-bit value, 8-bit type, 8-bit number.
    const int16_t value = static_cast<int16_t>(event[4] | event[5] << 8);
    // Clearing 0x80 makes the initial-state events sent at open count like live ones, so the
    // cached state starts as the device is.
    const uint8_t type = event[6] & ~0x80;
    const uint8_t number = event[7];
    // Axis events and buttons past 3 leave the state alone, since the port has only four button
    // bits.
    if (type != kJoystickButton || number > 3) return state;
    const uint8_t bit = static_cast<uint8_t>(0x10 << number);
    // Button 0 pressed (value nonzero) clears 0x10, so 0xF0 becomes 0xE0. Releasing it sets the
    // bit again.
    return static_cast<uint8_t>(value ? state & ~bit : state | bit);
}

void JoystickLineSource::refresh() {
    uint8_t event[8];
    // Stops at the first read that does not return a whole event, including the error a
    // nonblocking descriptor gives when nothing waits.
    while (::read(fd_, event, sizeof event) == static_cast<ssize_t>(sizeof event))
        state_ = apply_event(state_, event);
}

FileLineSource::FileLineSource(std::string path) : path_(std::move(path)) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) throw open_error(path_);
    // A plain file is never held open; refresh rereads it by path each time.
    fifo_ = S_ISFIFO(st.st_mode);
    if (fifo_) {
        // Opened read-write so the FIFO never reports end of file between writers.
        fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
        if (fd_ < 0) throw open_error(path_);
    }
    // Loads the initial state so the first port read already reflects the file.
    refresh();
}

FileLineSource::~FileLineSource() {
    if (fd_ >= 0) ::close(fd_);
}

// Only the last word of the whole text counts, and case is ignored. "closed" and "open" change bit
// 4 alone. Two hex digits replace the byte, so "E7" gives 0xE0. Empty or unrecognised text returns
// current.
uint8_t FileLineSource::parse_state(const std::string& text, uint8_t current) {
    std::istringstream words(text);
    std::string word, last;
    while (words >> word)
        last = word;
    for (char& c : last)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (last == "closed") return static_cast<uint8_t>(current & ~0x10);
    if (last == "open") return static_cast<uint8_t>(current | 0x10);
    if (last.size() == 2 && std::isxdigit(static_cast<unsigned char>(last[0])) &&
        std::isxdigit(static_cast<unsigned char>(last[1])))
        return static_cast<uint8_t>(std::stoi(last, nullptr, 16) & 0xF0);
    return current;
}

void FileLineSource::refresh() {
    if (fifo_) {
        char buffer[256];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
            pending_.append(buffer, static_cast<size_t>(n));
        // Only whole lines count; keep a partial one for the next refresh.
        size_t end = pending_.rfind('\n');
        if (end == std::string::npos) return;
        state_ = parse_state(pending_.substr(0, end), state_);
        pending_.erase(0, end + 1);
        return;
    }
    // Reads the whole file on every refresh; empty text keeps the current state.
    std::ifstream file(path_);
    std::stringstream text;
    text << file.rdbuf();
    state_ = parse_state(text.str(), state_);
}

}  // namespace platform::terminal
