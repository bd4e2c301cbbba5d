// The PC speaker: timer channel 2 sets the pitch, port 0x61 bits 0-1 gate it. Every tone
// is logged with its frequency and length so tests can hear it and the terminal can sound it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ports.h"

namespace platform {

class Machine;

struct Tone {
    uint32_t frequency_hz = 0;  // 1,193,182 / divisor
    uint16_t divisor = 0;
    uint64_t turns = 0;       // busy-wait turns spent while it sounded
    uint64_t pit_clocks = 0;  // virtual time it sounded
};

class Speaker {
  public:
    // One busy-wait turn, in timer input clocks: a LOOP on a PC of the time.
    static constexpr uint64_t kPitClocksPerTurn = 4;

    explicit Speaker(Machine& machine);

    const std::vector<Tone>& tones() const { return tones_; }
    void clear_tones() { tones_.clear(); }
    bool sounding() const { return sounding_; }
    uint8_t system_control() const { return control_; }

    // Called with each finished tone (the terminal front-end rings the bell).
    void on_tone(std::function<void(const Tone&)> listener) { listener_ = std::move(listener); }
    // Called with each write of port 0x61 (the keyboard watches the acknowledge bit).
    void on_control_write(std::function<void(uint8_t before, uint8_t after)> listener) {
        control_listener_ = std::move(listener);
    }

    // The machine reports busy-wait turns so a tone knows its length in turns.
    void count_turns(uint64_t turns) {
        if (sounding_) current_.turns += turns;
    }

  private:
    void write_control(uint8_t value);
    void write_timer_control(uint8_t value);
    void write_channel2(uint8_t value);
    void update();
    void start_tone();
    void end_tone();

    Machine& machine_;
    uint8_t control_ = 0;
    uint16_t divisor_ = 0;
    bool expect_high_byte_ = false;
    bool sounding_ = false;
    uint64_t started_at_ = 0;
    Tone current_;
    std::vector<Tone> tones_;
    std::function<void(const Tone&)> listener_;
    std::function<void(uint8_t, uint8_t)> control_listener_;
    Ports::Attachment control_port_, timer_control_port_, channel2_port_;
};

}  // namespace platform
