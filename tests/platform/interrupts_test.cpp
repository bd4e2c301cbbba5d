// Vectors, chained handlers, the interrupt flag and the interrupt controller.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"

namespace platform {
namespace {

constexpr FarPtr kResident{0x2000, 0x0100};

class InterruptsTest : public ::testing::Test {
  protected:
    Machine machine;
    Interrupts& ints = machine.interrupts();
    Ports& ports = machine.ports();
};

TEST_F(InterruptsTest, UnregisteredAddressBehavesAsIret) {
    Regs r;
    r.ax = 0x1234;
    r.flags = flag::CF;
    machine.int86(0x60, r);  // points at the ROM's lone IRET
    EXPECT_EQ(r.ax, 0x1234);
    EXPECT_TRUE(r.cf());
    EXPECT_EQ(ints.vector(0x60), (FarPtr{seg::Rom, rom::Iret}));
}

TEST_F(InterruptsTest, VectorsAreFarPointersInTheTable) {
    ints.set_vector(0x1C, {0x1234, 0x5678});
    EXPECT_EQ(machine.memory().peek16(0, 0x1C * 4), 0x5678);
    EXPECT_EQ(machine.memory().peek16(0, 0x1C * 4 + 2), 0x1234);
}

TEST_F(InterruptsTest, ChainedTimerHandlerRunsAfterThePreviousOne) {
    std::vector<uint32_t> seen;
    FarPtr previous = ints.vector(0x08);
    auto hook = ints.place(kResident, [&](Regs& r) {
        ints.call(previous, r);  // the BIOS advances the count and sends EOI
        seen.push_back(machine.clock().ticks());
    });
    ints.set_vector(0x08, kResident);
    uint32_t start = machine.clock().ticks();
    machine.run_for(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], start + 1);
    EXPECT_EQ(seen[2], start + 3);
    EXPECT_EQ(ints.pic().in_service(), 0);
}

TEST_F(InterruptsTest, HandlerRunsWithInterruptsDisabledAndIretRestoresTheFlag) {
    bool enabled_inside = true;
    auto hook = ints.place(kResident, [&](Regs&) { enabled_inside = ints.enabled(); });
    ints.set_vector(0x61, kResident);
    Regs r;
    machine.int86(0x61, r);
    EXPECT_FALSE(enabled_inside);
    EXPECT_TRUE(ints.enabled());
    ints.cli();
    machine.int86(0x61, r);
    EXPECT_FALSE(ints.enabled());
}

TEST_F(InterruptsTest, NoDeliveryWhileInterruptsAreDisabled) {
    uint32_t start = machine.clock().ticks();
    ints.cli();
    machine.run_for(5);
    EXPECT_EQ(machine.clock().ticks(), start);
    EXPECT_EQ(ints.pic().requests() & 1, 1);  // one request waits; the others were lost
    ints.sti();
    machine.poll();
    EXPECT_EQ(machine.clock().ticks(), start + 1);
}

TEST_F(InterruptsTest, NoDeliveryWhileTheLineIsInServiceThenRightAfterEoi) {
    // A timer handler that does not send EOI keeps IRQ 0 in service.
    int entries = 0;
    auto hook = ints.place(kResident, [&](Regs&) { ++entries; });
    ints.set_vector(0x08, kResident);
    machine.run_for(1);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(ints.pic().in_service(), 0x01);
    machine.run_for(3);
    EXPECT_EQ(entries, 1);
    ports.out(port::PicCommand, 0x20);
    machine.poll();
    EXPECT_EQ(entries, 2);
}

TEST_F(InterruptsTest, HandlerThatEnablesInterruptsAndPollsIsInterruptedAgain) {
    // A timer handler that sends EOI, enables interrupts and then waits (as an open note
    // window does) sees the next ticks delivered inside itself.
    FarPtr previous = ints.vector(0x08);
    int depth = 0, max_depth = 0, entries = 0;
    auto hook = ints.place(kResident, [&](Regs& r) {
        ints.call(previous, r);
        ++entries;
        ++depth;
        max_depth = std::max(max_depth, depth);
        if (entries == 1) {
            ints.sti();
            machine.run_for(2);
        }
        --depth;
    });
    ints.set_vector(0x08, kResident);
    machine.run_for(1);
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(max_depth, 2);
}

TEST_F(InterruptsTest, InServiceRegisterReadsThroughPort20AfterOcw3) {
    int line = -1;
    auto hook = ints.place(kResident, [&](Regs&) {
        ports.out(port::PicCommand, 0x0B);
        line = ports.in(port::PicCommand);
        ports.out(port::PicCommand, 0x20);
    });
    ints.set_vector(0x08, kResident);
    machine.run_for(1);
    EXPECT_EQ(line, 0x01);
    ports.out(port::PicCommand, 0x0B);
    EXPECT_EQ(ports.in(port::PicCommand), 0x00);
}

TEST_F(InterruptsTest, PriorityAndMask) {
    Pic pic;
    pic.raise(3);
    pic.raise(1);
    EXPECT_EQ(pic.deliverable(), 1);
    pic.acknowledge(1);
    EXPECT_EQ(pic.deliverable(), -1);  // 3 is below 1 in service
    pic.raise(0);
    EXPECT_EQ(pic.deliverable(), 0);  // 0 is above it
    pic.write_command(0x20);          // ends line 1
    pic.write_mask(0x01);
    EXPECT_EQ(pic.deliverable(), 3);
    pic.write_command(0x0B);
    EXPECT_EQ(pic.read_command(), 0x00);
    pic.write_command(0x0A);
    EXPECT_EQ(pic.read_command(), 0x09);
}

TEST_F(InterruptsTest, RegistrationRemovesItsHandler) {
    {
        auto hook = ints.place(kResident, [](Regs& r) { r.ax = 1; });
        EXPECT_TRUE(ints.has_handler(kResident));
    }
    EXPECT_FALSE(ints.has_handler(kResident));
    // The same code is reached through any segment:offset of its linear address.
    auto hook = ints.place(kResident, [](Regs& r) { r.ax = 7; });
    ints.set_vector(0x62, {0x2010, 0x0000});
    Regs r;
    machine.int86(0x62, r);
    EXPECT_EQ(r.ax, 7);
}

}  // namespace
}  // namespace platform
