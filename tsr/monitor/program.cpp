// The program entry: the image, the handlers at their entry points, then the installer.
#include "tsr/monitor/program.h"

#include <memory>
#include <string>

#include "tsr/monitor/busy_counters.h"
#include "tsr/monitor/hot_key.h"
#include "tsr/monitor/installer.h"
#include "tsr/monitor/popup_switch.h"
#include "tsr/monitor/tick_service.h"

namespace tsr {

namespace {

using Handler = void (*)(Resident&, platform::Regs&);

// Ties a handler to the code-segment entry point it is placed at.
struct Placed {
    Entry entry;
    Handler handler;
};
// One handler for each of the kEntryCount entries; the array index is also the slot in the
// returned Handlers.
constexpr std::array<Placed, kEntryCount> kHandlers = {{{Entry::INT5, INT5},
                                                        {Entry::INT8, INT8},
                                                        {Entry::INT9, INT9},
                                                        {Entry::INT10, INT10},
                                                        {Entry::INT13, INT13},
                                                        {Entry::INT1C, INT1C},
                                                        {Entry::INT28, INT28},
                                                        {Entry::INT1B, INT1B},
                                                        {Entry::INT23, INT23},
                                                        {Entry::INT24, INT24}}};

}  // namespace

// EXEC puts the program's memory right after its PSP, where the code segment begins.
static_assert(kPspParagraphs == platform::Process::kPspParagraphs);

// Each lambda captures r by reference, so the Resident must outlive the registrations.
// DvantsrProgram keeps both in the same object for that reason.
Handlers PlaceHandlers(Resident& r) {
    platform::Interrupts& ints = r.machine().interrupts();
    Handlers placed;
    for (std::size_t i = 0; i < kHandlers.size(); ++i) {
        const Handler handler = kHandlers[i].handler;
        placed[i] = ints.place(r.entry_point(kHandlers[i].entry),
                               [&r, handler](platform::Regs& regs) { handler(r, regs); });
    }
    return placed;
}

// The image is laid down before the handlers are placed, so every entry byte and vector table
// exists when IFAC installs. The return value is always 0.
int DvantsrProgram::run(platform::Process& self) {
    Resident& r = resident_.emplace(machine_, Segments::AfterPsp(self.psp()));
    r.LoadImage();
    handlers_ = PlaceHandlers(r);
    IFAC(r);
    return 0;
}

// DOS reserves kImageParagraphs for each start, and the factory makes a fresh DvantsrProgram every
// time.
void RegisterDvantsr(platform::Dos& dos) {
    dos.register_program(std::string(kProgramName), kImageParagraphs,
                         [](platform::Machine& machine) -> std::unique_ptr<platform::Program> {
                             return std::make_unique<DvantsrProgram>(machine);
                         });
}

}  // namespace tsr
