// A headless machine with one copy of DVANTSR loaded, and small helpers to set its clock and
// line and read its data segment.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "tsr/monitor/format.h"
#include "tsr/monitor/resident.h"
#include "tsr/window/video.h"

namespace tsr {

class ResidentTest : public ::testing::Test {
  protected:
    static constexpr uint16_t kPsp = 0x2000;

    ResidentTest() : resident(machine, Segments::AfterPsp(kPsp)) {
        resident.LoadImage();
        SetOutputArea(resident);
    }

    ResidentData& dg() { return resident.data(); }
    CodeSegment& pg() { return resident.code(); }

    // The BIOS clock as the tick interrupt leaves it.
    void set_clock(uint32_t ticks, bool midnight = false) {
        machine.memory().poke32(platform::bda::kSegment, platform::bda::TickCount, ticks);
        machine.memory().poke8(platform::bda::kSegment, platform::bda::MidnightFlag, midnight);
    }
    bool midnight_flag() {
        return machine.memory().peek8(platform::bda::kSegment, platform::bda::MidnightFlag) != 0;
    }

    // INT 10h AH=00h, then the video state as the note window takes it when it opens.
    void set_mode(uint8_t mode) {
        platform::Regs regs;
        regs.ax = mode;
        machine.int86(0x10, regs);
        VIDINIT(resident);
    }
    platform::CursorPos cursor() { return machine.screen().cursor(); }
    std::string row_text(int row) { return machine.screen().row_text(row); }

    std::string text_at(uint16_t offset) { return resident.string_at(offset); }
    std::string text_at(const char* field) { return text_at(resident.offset_of(field)); }

    platform::Machine machine;
    Resident resident;
};

}  // namespace tsr
