// The game port's buttons and bounce, and the speaker's tone log.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"

namespace platform {
namespace {

TEST(GamePortTest, ButtonsShowInTheHighNibble) {
    Machine m;
    Ports& ports = m.ports();
    // The buttons are read from the high nibble, and a bit clears while its button is held. Button
    // 0 is bit 4 (0xF0 → 0xE0). Adding button 3 clears bit 7 (→ 0x60), and releasing button 0
    // gives 0x70.
    ports.out(port::GamePort, 0);                    // fire the one-shots
    EXPECT_EQ(ports.in(port::GamePort)&0xF0, 0xF0);  // all open
    m.gameport().set_button(0, true);
    EXPECT_EQ(ports.in(port::GamePort)&0xF0, 0xE0);
    m.gameport().set_button(3, true);
    EXPECT_EQ(ports.in(port::GamePort)&0xF0, 0x60);
    m.gameport().set_button(0, false);
    EXPECT_EQ(ports.in(port::GamePort)&0xF0, 0x70);
}

TEST(GamePortTest, BouncingContactsShowBeforeTheSteadyState) {
    Machine m;
    m.gameport().set_buttons(0xE0);
    // The queued bounce readings come back first, one per read. After them the steady state of
    // 0xE0 set above is returned, and reads() counts all five reads.
    m.gameport().bounce({0xF0, 0xE0, 0xF0});
    std::vector<uint8_t> reads;
    for (int i = 0; i < 5; ++i)
        reads.push_back(m.ports().in(port::GamePort)&0xF0);
    EXPECT_EQ(reads, (std::vector<uint8_t>{0xF0, 0xE0, 0xF0, 0xE0, 0xE0}));
    EXPECT_EQ(m.gameport().reads(), 5u);
}

TEST(GamePortTest, BiosJoystickServiceReturnsTheSameBits) {
    Machine m;
    m.gameport().set_buttons(0xD0);
    Regs r;
    // INT 15h with AX=8400h and DX=0 reads the switches into AL. CF is set beforehand so that a
    // cleared CF proves the call succeeded.
    r.ax = 0x8400;
    r.dx = 0;
    r.flags = flag::CF;
    m.int86(0x15, r);
    EXPECT_FALSE(r.cf());
    EXPECT_EQ(r.al(), 0xD0);
}

TEST(GamePortTest, HostSourceReplacesTheSteadyState) {
    struct Fixed : LineSource {
        uint8_t buttons() override { return 0xB5; }
    } source;
    Machine m;
    m.gameport().attach(&source);
    // The attached source's 0xB5 replaces the steady state. The low nibble is masked off, leaving
    // 0xB0.
    EXPECT_EQ(m.ports().in(port::GamePort)&0xF0, 0xB0);
}

// Sounds a tone the way the resident program does: channel 2, gate on, a busy-wait, gate off.
void tone(Machine& m, uint16_t divisor, uint64_t turns) {
    Ports& p = m.ports();
    // The divisor is written low byte first, then high byte, to channel 2.
    p.out(port::PitControl, 0xB6);
    p.out(port::PitChannel2, static_cast<uint8_t>(divisor));
    p.out(port::PitChannel2, static_cast<uint8_t>(divisor >> 8));
    uint8_t saved = p.in(port::SystemControl);
    // Both low bits are set together. The gate-alone and speaker-alone test shows that either bit
    // by itself logs no tone.
    p.out(port::SystemControl, saved | 0x03);
    m.busy_wait(turns);
    // Restoring the saved value turns the sound off, which closes the logged tone.
    p.out(port::SystemControl, saved);
}

TEST(SpeakerTest, LogsFrequencyAndLengthOfEachTone) {
    Machine m;
    tone(m, 1199, 13000);  // 1000 Hz as the resident program computes it
    tone(m, 11999, 13000);
    const auto& tones = m.speaker().tones();
    ASSERT_EQ(tones.size(), 2u);
    // 1,193,182 / 11999 truncates to 99 in the same way, for the second tone.
    EXPECT_EQ(tones[0].frequency_hz, 995u);  // 1,193,182 / 1199
    EXPECT_EQ(tones[0].turns, 13000u);
    EXPECT_EQ(tones[0].pit_clocks, 13000u * Speaker::kPitClocksPerTurn);
    EXPECT_EQ(tones[1].frequency_hz, 99u);
    EXPECT_FALSE(m.speaker().sounding());
}

TEST(SpeakerTest, GateAloneOrSpeakerAloneMakesNoSound) {
    Machine m;
    Ports& p = m.ports();
    p.out(port::SystemControl, 0x01);
    m.busy_wait(100);
    p.out(port::SystemControl, 0x02);
    m.busy_wait(100);
    p.out(port::SystemControl, 0x00);
    EXPECT_TRUE(m.speaker().tones().empty());
}

TEST(SpeakerTest, BusyWaitLetsTicksThrough) {
    Machine m;
    uint32_t start = m.clock().ticks();
    // The number of turns is chosen so that the busy-wait spans three ticks. The clock must keep
    // advancing during a busy-wait, not only between calls.
    m.busy_wait(kPitClocksPerTick / Speaker::kPitClocksPerTurn * 3);
    EXPECT_EQ(m.clock().ticks() - start, 3u);
}

}  // namespace
}  // namespace platform
