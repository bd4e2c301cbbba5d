// The tick service. Both halves run with interrupts enabled once the BIOS has counted the tick
// and acknowledged the interrupt controller, so the next tick may land inside either of them.
#include "tsr/monitor/tick_service.h"

#include "platform/bda.h"
#include "tsr/monitor/call_timer.h"
#include "tsr/monitor/line.h"
#include "tsr/monitor/note_timer.h"
#include "tsr/monitor/popup_switch.h"
#include "tsr/monitor/vectors.h"

namespace tsr {

namespace {

constexpr int8_t kMonoText = 7;
constexpr int8_t kLastCgaText = 3;
constexpr int8_t kFirstExtendedText = 0x36;
constexpr int8_t kLastExtendedText = 0x39;

void SamplingHalf(Resident& r) {
    CodeSegment& pg = r.code();
    if (pg.INT8_SAMPLE_BUSY != 0) return;
    pg.INT8_SAMPLE_BUSY = 1;
    r.machine().interrupts().sti();
    // While a pop-up is wanted the line is left alone: the change is taken after it.
    if (pg.POPFLAG != 1 && CHECK_TEXT_MODE(r)) CHECK_GCA(r);
    pg.INT8_SAMPLE_BUSY = 0;
}

void PopupHalf(Resident& r) {
    CodeSegment& pg = r.code();
    if (static_cast<int8_t>(pg.INT8_POPUP_BUSY) > 0) return;
    pg.INT8_POPUP_BUSY = 1;
    r.machine().interrupts().sti();
    // An unsafe moment leaves the request for the next tick.
    if (pg.POPFLAG == 1 && CHECK_HARD(r)) OpenRequestedPopup(r);
    pg.INT8_POPUP_BUSY = 0;
}

}  // namespace

bool CHECK_TEXT_MODE(const Resident& r) {
    const auto mode =
        static_cast<int8_t>(r.memory().peek8(platform::bda::kSegment, platform::bda::VideoMode));
    return mode == kMonoText || mode <= kLastCgaText ||
           (mode >= kFirstExtendedText && mode <= kLastExtendedText);
}

void INT8(Resident& r, platform::Regs& regs) {
    r.machine().interrupts().call(PRIORINT(r, vec::Timer), regs);
    r.code().LAST_INT = kLastIntTimer;
    SamplingHalf(r);
    PopupHalf(r);
}

void INT1C(Resident& r, platform::Regs& regs) {
    r.machine().interrupts().call(PRIORINT(r, vec::UserTick), regs);
}

void OpenRequestedPopup(Resident& r) {
    CodeSegment& pg = r.code();
    if (!CHECK_TEXT_MODE(r)) {
        // Abandoned: the finished call stays held in the call timer for a later pop-up.
        pg.POPFLAG = 0;
    } else {
        if (!MOVE_PGROUP_TO_DGROUP(r)) return;  // a window is still open: next time
        RESET_PGROUP_TIMER(r);
        pg.POPFLAG = 0;
        pg.header.INHOT = 1;
        POPUP3(r);
        pg.header.INHOT = 0;
    }
    release_note_timer(r);
    hook2(r);
}

}  // namespace tsr
