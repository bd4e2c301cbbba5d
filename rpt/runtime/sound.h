// The console bell and speaker tones.
#pragma once

#include "platform/machine.h"

namespace rpt {

class Sound {
  public:
    explicit Sound(platform::Machine& machine) : machine_(machine) {}

    // The bell character written to the console through DOS (INT 21h AH=06h).
    void Bell();
    // A tone of `frequency_hz` for `duration_ticks` BIOS clock ticks (18.2 a second; a
    // fraction of a tick is allowed) from timer channel 2 through the speaker gate.
    void Tone(int frequency_hz, double duration_ticks);

  private:
    uint32_t BiosTicks() const;
    void WaitMicroseconds(uint32_t micros);

    platform::Machine& machine_;
};

}  // namespace rpt
