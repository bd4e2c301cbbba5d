// A copy of DVANTSR hooked into the machine as installation leaves it, without going through
// DOS: its handlers placed, its seven vectors taken over, the DOS version and InDOS address
// recorded and the status line drawn after each sample.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos.h"
#include "resident_fixture.h"
#include "tsr/monitor/note_timer.h"
#include "tsr/monitor/popup_switch.h"
#include "tsr/monitor/program.h"
#include "tsr/monitor/vectors.h"

namespace tsr {

class HookedTest : public ResidentTest {
  protected:
    HookedTest() : handlers(PlaceHandlers(resident)) {
        GET_VER_NO(resident);
        INITADD(resident);
        TakeOver(resident, pg().IVT);
        resident.set_after_sample(&hook2);
    }

    void set_in_dos(uint8_t value) {
        machine.memory().poke8(platform::seg::Dos, platform::dos_data::InDos, value);
    }
    void set_video_mode_byte(uint8_t mode) {
        machine.memory().poke8(platform::bda::kSegment, platform::bda::VideoMode, mode);
    }
    // Keys typed by the host at a tick since power-on.
    void type_at(uint64_t tick, std::string_view chord) {
        machine.timeline().at(tick, [chord](platform::Machine& m) { m.keyboard().tap(chord); });
    }
    // The foreground program computes until every key sent so far has been delivered.
    void deliver_keys() {
        while (machine.keyboard().has_queued())
            machine.poll();
        machine.poll();
    }
    bool window_open() { return pg().header.INHOT == 1; }

    Handlers handlers;
};

}  // namespace tsr
