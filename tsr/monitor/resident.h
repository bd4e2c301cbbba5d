// One copy of DVANTSR: a view of its code and data segments in machine memory, through which
// every routine reads and writes its state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "tsr/monitor/layout.h"
#include "tsr/monitor/texts.h"

namespace tsr {

// Where a copy lies: its PSP, its code and its data.
struct Segments {
    uint16_t psp = 0;
    uint16_t code = 0;
    uint16_t data = 0;

    // The program image as DOS loads it: the PSP's 256 bytes, the code, then the data.
    static constexpr Segments AfterPsp(uint16_t psp) {
        return {psp, static_cast<uint16_t>(psp + kPspParagraphs),
                static_cast<uint16_t>(psp + kPspParagraphs + kCodeParagraphs)};
    }
};

class Resident {
  public:
    // Runs after every sample step; the tick service sets it to redraw the status line.
    using SampleHook = void (*)(Resident&);

    // Binds to a copy already in memory; nothing is written.
    Resident(platform::Machine& machine, Segments segments);
    Resident(const Resident&) = delete;
    Resident& operator=(const Resident&) = delete;

    // Lays down the program image, as loading the program file would: every constant, text,
    // table and initial value of both segments.
    void LoadImage();

    platform::Machine& machine() const { return machine_; }
    platform::Memory& memory() const { return machine_.memory(); }
    const Segments& segments() const { return segments_; }
    uint16_t ds() const { return segments_.data; }

    CodeSegment& code() const { return memory().overlay<CodeSegment>(segments_.code, 0); }
    ResidentData& data() const { return memory().overlay<ResidentData>(segments_.data, 0); }

    // The data-segment offset of a field of the data segment.
    uint16_t offset_of(const void* field) const;
    // The data-segment offset of one of the program's own texts.
    uint16_t text(Text t) const;
    // The screen-save pool: PARAG paragraphs kept beyond the resident area, from EAM on.
    struct Pool {
        uint16_t offset;
        uint32_t bytes;
    };
    Pool screen_save_pool() const { return {data().EAM, uint32_t{data().PARAG} * 16}; }
    // Where a handler's code lies.
    platform::FarPtr entry_point(Entry e) const;

    // Data-segment bytes and texts.
    uint8_t peek(uint16_t off) const { return memory().peek8(segments_.data, off); }
    void poke(uint16_t off, uint8_t v) const { memory().poke8(segments_.data, off, v); }
    uint16_t peek16(uint16_t off) const { return memory().peek16(segments_.data, off); }
    void poke16(uint16_t off, uint16_t v) const { memory().poke16(segments_.data, off, v); }
    std::string string_at(uint16_t off, std::size_t max_length = 0xFFFF) const {
        return memory().string_at({segments_.data, off}, max_length);
    }
    // Writes the text and its NUL.
    void put_string(uint16_t off, std::string_view text) const;

    // A software interrupt with DS and ES addressing the data segment, as the resident code
    // issues every service call.
    void int86(uint8_t n, platform::Regs& regs) const;

    SampleHook after_sample() const { return after_sample_; }
    void set_after_sample(SampleHook hook) { after_sample_ = hook; }

  private:
    friend class DataText;

    platform::Machine& machine_;
    Segments segments_;
    uint16_t scratch_used_ = 0;
    SampleHook after_sample_ = nullptr;
};

// Host text handed to the resident routines: copied into the scratch area of the data segment
// for as long as the object lives. Texts nest: the newest must go first.
class DataText {
  public:
    DataText(Resident& resident, std::string_view text);  // throws when the scratch area is full
    ~DataText();
    DataText(const DataText&) = delete;
    DataText& operator=(const DataText&) = delete;

    uint16_t offset() const { return offset_; }
    operator uint16_t() const { return offset_; }

  private:
    Resident& resident_;
    uint16_t offset_;
    uint16_t previous_used_;
};

}  // namespace tsr
