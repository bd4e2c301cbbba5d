// Timer channel 2 and the speaker gate, driven through the ports as the resident code does.
#include "tsr/monitor/tones.h"

namespace tsr {

namespace {

// The divisor for a frequency: this clock over the frequency.
constexpr uint32_t kToneClockHz = 1'199'928;
// The lowest frequency whose divisor fits 16 bits.
constexpr uint16_t kLowestHz = 19;
constexpr uint64_t kTurnsPerUnit = 260;
constexpr uint8_t kChannel2SquareWave = 0xB6;
constexpr uint8_t kGateAndSpeaker = 0x03;
constexpr uint16_t kBeepUnits = 50;
constexpr uint16_t kBeepFirstHz = 1000;
constexpr uint16_t kSignalHz = 100;

}  // namespace

void xsound(Resident& r, uint16_t frequency_hz, uint16_t duration) {
    namespace port = platform::port;
    // A lower frequency would overflow the divisor (a divide error on the processor).
    if (frequency_hz < kLowestHz) frequency_hz = kLowestHz;
    const auto divisor = static_cast<uint16_t>(kToneClockHz / frequency_hz);
    platform::Ports& ports = r.machine().ports();
    ports.out(port::PitControl, kChannel2SquareWave);
    ports.out(port::PitChannel2, static_cast<uint8_t>(divisor));
    ports.out(port::PitChannel2, static_cast<uint8_t>(divisor >> 8));
    const uint8_t control = ports.in(port::SystemControl);
    ports.out(port::SystemControl, control | kGateAndSpeaker);
    r.machine().busy_wait(duration * kTurnsPerUnit);
    ports.out(port::SystemControl, control);
}

void BEEP(Resident& r, uint16_t frequency_hz) {
    xsound(r, kBeepFirstHz, kBeepUnits);
    xsound(r, frequency_hz, kBeepUnits);
}

void ABEEP(Resident& r) {
    BEEP(r, kSignalHz);
}

}  // namespace tsr
