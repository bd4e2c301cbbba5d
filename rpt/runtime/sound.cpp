// Bell and tones.
#include "rpt/runtime/sound.h"

#include <algorithm>
#include <cmath>

namespace rpt {

namespace {
constexpr uint8_t kDos = 0x21;
constexpr uint8_t kSystemBios = 0x15;
constexpr uint8_t kBellCharacter = 7;
constexpr uint8_t kChannel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr uint8_t kSpeakerOn = 0x03;           // gate timer 2 and drive the speaker
constexpr double kMicrosPerTick = 1e6 * platform::kPitClocksPerTick / platform::kPitHz;
// How long each look at the tick count waits: a slice well under one tick.
constexpr uint32_t kWaitSliceMicros = 1'000;
}  // namespace

void Sound::Bell() {
    platform::Regs regs;
    regs.set_ah(0x06);  // AH=06h direct console output of DL
    regs.set_dl(kBellCharacter);
    machine_.int86(kDos, regs);
}

uint32_t Sound::BiosTicks() const {
    return machine_.memory().peek32(platform::bda::kSegment, platform::bda::TickCount);
}

void Sound::WaitMicroseconds(uint32_t micros) {
    platform::Regs regs;
    regs.set_ah(0x86);  // AH=86h wait CX:DX microseconds
    regs.cx = static_cast<uint16_t>(micros >> 16);
    regs.dx = static_cast<uint16_t>(micros);
    machine_.int86(kSystemBios, regs);
}

void Sound::Tone(int frequency_hz, double duration_ticks) {
    if (duration_ticks <= 0) return;
    platform::Ports& ports = machine_.ports();
    const auto divisor = static_cast<uint16_t>(std::clamp<long>(
        std::lround(double{platform::kPitHz} / std::max(frequency_hz, 1)), 1, 0xFFFF));
    ports.out(platform::port::PitControl, kChannel2SquareWave);
    ports.out(platform::port::PitChannel2, static_cast<uint8_t>(divisor));
    ports.out(platform::port::PitChannel2, static_cast<uint8_t>(divisor >> 8));
    const uint8_t control = ports.in(platform::port::SystemControl);
    ports.out(platform::port::SystemControl, control | kSpeakerOn);

    // Whole ticks are counted on the BIOS tick count (which wraps at midnight); the fraction
    // of a tick is one short wait.
    const auto whole_ticks = static_cast<uint32_t>(duration_ticks);
    const uint32_t start = BiosTicks();
    while ((BiosTicks() + platform::kTicksPerDay - start) % platform::kTicksPerDay < whole_ticks)
        WaitMicroseconds(kWaitSliceMicros);
    const double fraction = duration_ticks - whole_ticks;
    if (fraction > 0)
        WaitMicroseconds(static_cast<uint32_t>(std::lround(fraction * kMicrosPerTick)));

    ports.out(platform::port::SystemControl, control & ~kSpeakerOn);
}

}  // namespace rpt
