// The headless host: events at ticks, and the end of a script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform {
namespace {

// Events run in tick order, and events at the same tick run in the order they were added, so a
// comes before c at tick 5 although b was added between them.
TEST(TimelineTest, EventsRunAtTheirTickInOrder) {
    Machine m;
    std::vector<std::string> log;
    m.timeline()
        .at(5, [&](Machine& mm) { log.push_back("a@" + std::to_string(mm.ticks())); })
        .at(2, [&](Machine& mm) { log.push_back("b@" + std::to_string(mm.ticks())); })
        .at(5, [&](Machine&) { log.push_back("c"); });
    m.run_for(10);
    EXPECT_EQ(log, (std::vector<std::string>{"b@2", "a@5", "c"}));
    EXPECT_TRUE(m.timeline().exhausted());
}

// An event scheduled for tick 1 after the clock has already reached 3 is not dropped; it runs at
// the next poll.
TEST(TimelineTest, PastEventsRunAtTheNextPollPoint) {
    Machine m;
    m.run_for(3);
    bool ran = false;
    m.timeline().at(1, [&](Machine&) { ran = true; });
    m.poll();
    EXPECT_TRUE(ran);
}

// A blocking key read with nothing pending moves the clock straight to the next event, so the key
// arrives at exactly tick 1000.
TEST(TimelineTest, IdleJumpsToTheNextEventWithoutBusyTime) {
    Machine m;
    m.timeline().at(1000, [](Machine& mm) { mm.keyboard().tap("y"); });
    Regs r;
    r.ax = 0;
    m.int86(0x16, r);  // waits idle until the key
    EXPECT_EQ(r.ax & 0xFF, 'y');
    EXPECT_EQ(m.ticks(), 1000u);
}

// With no events left, a wait for input lasts only the grace ticks before it stops the machine
// with status 2 and a message containing "never"; the check allows one tick past the 10.
TEST(TimelineTest, WaitingForInputThatNeverComesStopsTheMachine) {
    Machine m;
    m.timeline().set_grace_ticks(10);
    Regs r;
    r.ax = 0;
    try {
        m.int86(0x16, r);
        FAIL() << "the wait should not end";
    } catch (const MachineStop& stop) {
        EXPECT_EQ(stop.status(), 2);
        EXPECT_NE(std::string(stop.what()).find("never"), std::string::npos);
    }
    EXPECT_LE(m.ticks(), 11u);
}

// stop_at throws at tick 7 with the status it was given, so run_for returns early even when that
// status is 0.
TEST(TimelineTest, StopAtEndsTheRunWithItsStatus) {
    Machine m;
    m.timeline().stop_at(7, 0, "done");
    try {
        m.run_for(100);
        FAIL();
    } catch (const MachineStop& stop) {
        EXPECT_EQ(stop.status(), 0);
        EXPECT_EQ(m.ticks(), 7u);
    }
}

}  // namespace
}  // namespace platform
