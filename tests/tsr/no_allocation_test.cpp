// The sample step runs in the timer interrupt of whatever program is in front: it must not
// allocate. Every allocation of the test program is counted here.
#include <cstdlib>
#include <new>

#include "resident_fixture.h"
#include "tsr/monitor/line.h"

namespace {
long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tsr {
namespace {

using NoAllocationTest = ResidentTest;

TEST_F(NoAllocationTest, SampleStepsAllocateNothing) {
    dg().params.P.PTIME = 10;
    struct Step {
        uint8_t buttons;
        uint32_t ticks;
    } steps[] = {
        {0xF0, 100},               // on hook, nothing changes
        {0xE0, 101},               // off hook: the call starts
        {0xE0, 102},               // still off hook
        {0xF0, 103},               // too short: dropped
        {0xE0, 200}, {0xF0, 300},  // long enough: held, pop-up requested
    };
    const long before = allocations;
    for (const Step& s : steps) {
        set_clock(s.ticks);
        machine.gameport().set_buttons(s.buttons);
        CHECK_GCA(resident);
    }
    const long during = allocations - before;
    EXPECT_EQ(during, 0);
    EXPECT_EQ(pg().POPFLAG, 1);
}

}  // namespace
}  // namespace tsr
