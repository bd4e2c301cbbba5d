// Host sources of the game-port buttons: a Linux joystick device and a state file or FIFO.
// The telephone line switch is wired to button 1 (bit 4).
#pragma once

#include <cstdint>
#include <string>

#include "platform/gameport.h"

namespace platform::terminal {

// A line source the host refreshes once per tick; the game port reads the cached state, so a
// port read never waits on the host.
class HostLineSource : public LineSource {
  public:
    uint8_t buttons() override { return state_; }
    // Takes in whatever the host device has delivered since the last refresh.
    virtual void refresh() = 0;
    // A descriptor to wait on for changes, or -1.
    virtual int fd() const { return -1; }

  protected:
    uint8_t state_ = GamePort::kAllOpen;
};

// The joystick event stream of /dev/input/jsN (or any file delivering the same 8-byte events):
// button n drives bit 4 + n; pressed means closed, which reads 0.
class JoystickLineSource : public HostLineSource {
  public:
    explicit JoystickLineSource(const std::string& path);  // throws std::runtime_error
    ~JoystickLineSource() override;
    JoystickLineSource(const JoystickLineSource&) = delete;
    JoystickLineSource& operator=(const JoystickLineSource&) = delete;
    void refresh() override;
    int fd() const override { return fd_; }

    // Applies one event of the stream to the button state.
    static uint8_t apply_event(uint8_t state, const uint8_t (&event)[8]);

  private:
    int fd_ = -1;
};

// A file or FIFO whose last word gives the state: "closed" or "open" for button 1, or two
// hexadecimal digits for the whole port byte (only bits 4-7 count), e.g. "E0".
class FileLineSource : public HostLineSource {
  public:
    explicit FileLineSource(std::string path);  // throws std::runtime_error
    ~FileLineSource() override;
    FileLineSource(const FileLineSource&) = delete;
    FileLineSource& operator=(const FileLineSource&) = delete;
    void refresh() override;
    int fd() const override { return fifo_ ? fd_ : -1; }

    // The state a text gives, or `current` when the text names none.
    static uint8_t parse_state(const std::string& text, uint8_t current);

  private:
    std::string path_;
    bool fifo_ = false;
    int fd_ = -1;
    std::string pending_;
};

}  // namespace platform::terminal
