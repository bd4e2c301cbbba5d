// Timer channel 2 and the speaker gate.
#include "platform/speaker.h"

#include "platform/bda.h"
#include "platform/machine.h"

namespace platform {

Speaker::Speaker(Machine& machine) : machine_(machine) {
    Ports& ports = machine.ports();
    control_port_ = ports.attach(
        port::SystemControl, [this] { return control_; }, [this](uint8_t v) { write_control(v); });
    timer_control_port_ =
        ports.attach(port::PitControl, nullptr, [this](uint8_t v) { write_timer_control(v); });
    channel2_port_ =
        ports.attach(port::PitChannel2, nullptr, [this](uint8_t v) { write_channel2(v); });
}

void Speaker::write_control(uint8_t value) {
    uint8_t before = control_;
    control_ = value;
    update();
    if (control_listener_) control_listener_(before, value);
}

void Speaker::write_timer_control(uint8_t value) {
    // Only channel 2 with low-then-high byte access (0xB6 and its mode variants) is wired;
    // channel 0 keeps its full count, so the tick rate never changes.
    if ((value & 0xC0) == 0x80 && (value & 0x30) == 0x30) expect_high_byte_ = false;
}

void Speaker::write_channel2(uint8_t value) {
    if (!expect_high_byte_) {
        divisor_ = static_cast<uint16_t>((divisor_ & 0xFF00) | value);
        expect_high_byte_ = true;
        return;
    }
    divisor_ = static_cast<uint16_t>((divisor_ & 0x00FF) | value << 8);
    expect_high_byte_ = false;
    if (sounding_) {  // a new pitch while sounding starts a new tone
        end_tone();
        start_tone();
    }
}

void Speaker::update() {
    bool on = (control_ & 0x03) == 0x03;
    if (on && !sounding_) start_tone();
    if (!on && sounding_) end_tone();
}

void Speaker::start_tone() {
    sounding_ = true;
    started_at_ = machine_.now();
    current_ = {};
    current_.divisor = divisor_;
    uint32_t divisor = divisor_ == 0 ? 0x10000 : divisor_;
    current_.frequency_hz = kPitHz / divisor;
}

void Speaker::end_tone() {
    sounding_ = false;
    current_.pit_clocks = machine_.now() - started_at_;
    tones_.push_back(current_);
    if (listener_) listener_(current_);
}

}  // namespace platform
