// The keyboard hook: the hot key with Alt asks for the note window and is swallowed; every
// other keystroke reaches the BIOS unchanged.
#include <vector>

#include "hooked_fixture.h"

namespace tsr {
namespace {

class HotKeyTest : public HookedTest {
  protected:
    // Between the hook and the BIOS: records every scan code the hook passes on.
    HotKeyTest()
        : probe(machine.interrupts().place(kProbe, [this](platform::Regs& regs) {
              passed.push_back(machine.ports().in(platform::port::KbdData));
              machine.interrupts().call(bios_keyboard, regs);
          })) {
        for (VectorEntry* e = pg().IVT; e->number != 0; ++e)
            if (e->number == 0x09) {
                bios_keyboard = e->previous;
                e->previous = kProbe;
            }
    }
    int buffered() { return machine.keyboard().buffered(); }
    uint16_t next_key() {
        platform::Regs regs;  // AH=00h read a key
        machine.int86(0x16, regs);
        return regs.ax;
    }

    static constexpr platform::FarPtr kProbe{0x9000, 0x0010};
    platform::FarPtr bios_keyboard;
    platform::Interrupts::Registration probe;
    std::vector<uint8_t> passed;
};

TEST_F(HotKeyTest, OnlyTheHotKeyWithAltRequestsThePopup) {
    struct Case {
        const char* what;
        uint8_t hot_key;
        const char* chord;
        uint16_t inhot;
        bool requested;
        std::vector<uint8_t> passed;  // Alt is 38h; a release has bit 7 set
        uint16_t key_word;            // what the program reads, 0 for nothing
    } cases[] = {
        {"Alt-1, the default", 0x02, "Alt+1", 0, true, {0x38, 0x82, 0xB8}, 0},
        {"1 without Alt", 0x02, "1", 0, false, {0x02, 0x82}, 0x0231},
        {"Alt with another key", 0x02, "Alt+2", 0, false, {0x38, 0x03, 0x83, 0xB8}, 0x7900},
        {"Alt-1 inside the note window", 0x02, "Alt+1", 1, false, {0x38, 0x02, 0x82, 0xB8}, 0x7800},
        {"Alt-C as the hot key", 0x2E, "Alt+C", 0, true, {0x38, 0xAE, 0xB8}, 0},
        {"Alt-1 with Alt-C as the hot key",
         0x2E,
         "Alt+1",
         0,
         false,
         {0x38, 0x02, 0x82, 0xB8},
         0x7800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pg().POPFLAG = 0;
        pg().header.CSHOT = c.hot_key;
        pg().header.INHOT = c.inhot;
        passed.clear();
        const uint64_t acknowledges = machine.keyboard().acknowledges();

        machine.keyboard().tap(c.chord);
        deliver_keys();

        EXPECT_EQ(pg().POPFLAG, c.requested ? 1 : 0);
        EXPECT_EQ(passed, c.passed);
        EXPECT_EQ(machine.keyboard().acknowledges() - acknowledges, c.requested ? 1u : 0u);
        EXPECT_EQ(machine.interrupts().pic().in_service(), 0) << "the interrupt is ended";
        ASSERT_EQ(buffered(), c.key_word != 0 ? 1 : 0);
        if (c.key_word != 0) {
            EXPECT_EQ(next_key(), c.key_word);
        }
    }
}

TEST_F(HotKeyTest, APendingRequestStaysAsItIs) {
    pg().POPFLAG = 1;
    machine.keyboard().tap("Alt+1");
    machine.keyboard().tap("Alt+1");
    deliver_keys();
    EXPECT_EQ(pg().POPFLAG, 1);
    EXPECT_EQ(buffered(), 0);
}

}  // namespace
}  // namespace tsr
