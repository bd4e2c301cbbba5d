// Host line sources: joystick events and state files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/terminal/line_sources.h"

namespace platform::terminal {
namespace {

// Adding the process id to the name keeps runs that happen at the same time on separate files.
std::filesystem::path temp_path(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string(name) + std::to_string(::getpid()));
}

TEST(LineSourcesTest, JoystickButtonsDriveTheHighNibble) {
    // Builds an 8-byte Linux joystick event: a 4-byte time left at 0, the 16-bit value low byte
    // first, then the type and the number.
    auto event = [](uint8_t type, uint8_t number, int16_t value) {
        uint8_t e[8] = {
            0,    0,     0, 0, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            type, number};
        return std::to_array(e);
    };
    // Buttons 0 to 3 map to bits 4 to 7, and pressing one clears its bit: button 0 takes 0xF0 to
    // 0xE0, button 3 clears bit 7 for 0x60, and releasing button 0 sets bit 4 again for 0x70.
    struct Step {
        std::array<uint8_t, 8> event;
        uint8_t state;
    } steps[] = {
        {event(0x81, 0, 0), 0xF0},                               // initial state: released
        {event(0x01, 0, 1), 0xE0},                               // button 1 pressed: closed
        {event(0x01, 3, 1), 0x60}, {event(0x02, 1, 300), 0x60},  // an axis moves: no button changes
        {event(0x01, 7, 1), 0x60},                               // buttons past four are not wired
        {event(0x01, 0, 0), 0x70},
    };
    // All four lines start open, and each event's result feeds the next one.
    uint8_t state = 0xF0;
    for (const Step& s : steps) {
        uint8_t raw[8];
        std::copy(s.event.begin(), s.event.end(), raw);
        state = JoystickLineSource::apply_event(state, raw);
        EXPECT_EQ(state, s.state);
    }
}

TEST(LineSourcesTest, JoystickStreamIsReadFromAnyFile) {
    auto path = temp_path("js");
    {
        std::ofstream f(path, std::ios::binary);
        // One event for button 0 pressed: value 1, type 1, number 0.
        const uint8_t pressed[8] = {0, 0, 0, 0, 1, 0, 1, 0};
        f.write(reinterpret_cast<const char*>(pressed), 8);
    }
    JoystickLineSource source(path.string());
    source.refresh();
    EXPECT_EQ(source.buttons(), 0xE0);
    std::filesystem::remove(path);
}

TEST(LineSourcesTest, StateWordsAndBytes) {
    struct Case {
        const char* text;
        uint8_t before, after;
    } cases[] = {
        {"closed\n", 0xF0, 0xE0},       {"open", 0xE0, 0xF0}, {"CLOSED", 0xF0, 0xE0},
        {"open\nclosed\n", 0xF0, 0xE0}, {"a0", 0xF0, 0xA0},   {"", 0xE0, 0xE0},
        {"maybe", 0xE0, 0xE0},
    };
    // A line reading closed or open in any case sets the state, the last whole line winning, and
    // two hex digits give the whole byte; empty or unknown text keeps the state passed in.
    for (const Case& c : cases)
        EXPECT_EQ(FileLineSource::parse_state(c.text, c.before), c.after) << c.text;
}

TEST(LineSourcesTest, FileAndFifoFollowTheirContent) {
    auto path = temp_path("line");
    std::ofstream(path) << "closed\n";
    FileLineSource file(path.string());
    // The content is already read when the source is made, before any refresh.
    EXPECT_EQ(file.buttons(), 0xE0);
    std::ofstream(path) << "open\n";
    file.refresh();
    EXPECT_EQ(file.buttons(), 0xF0);
    std::filesystem::remove(path);

    auto fifo = temp_path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The source holds the FIFO open for reading from construction, so the writer's open below
    // finds a reader.
    FileLineSource source(fifo.string());
    EXPECT_GE(source.fd(), 0);
    {
        std::ofstream writer(fifo);
        writer << "closed\nop";  // a partial word waits for its line end
    }
    source.refresh();
    // Only the finished line counts: closed gives 0xE0 and the trailing "op" changes nothing.
    EXPECT_EQ(source.buttons(), 0xE0);
    std::filesystem::remove(fifo);
}

TEST(LineSourcesTest, MissingSourceIsRefused) {
    // A path that cannot be opened throws at construction.
    EXPECT_THROW(FileLineSource("/nonexistent/line"), std::runtime_error);
    EXPECT_THROW(JoystickLineSource("/nonexistent/js0"), std::runtime_error);
}

}  // namespace
}  // namespace platform::terminal
