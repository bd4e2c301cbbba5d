// DVANTSR as a DOS program: EXEC gives it its block, in which it lays down its code and data
// segments and its handlers; the installer then ends it, or keeps it resident.
#pragma once

#include <array>
#include <optional>

#include "platform/machine.h"
#include "platform/program.h"
#include "tsr/monitor/resident.h"

namespace tsr {

inline constexpr std::string_view kProgramName = "DVANTSR";
// The program file: code, data, the paragraph that rounds the data up, and the default pool.
inline constexpr uint16_t kImageParagraphs =
    kCodeParagraphs + kDataParagraphs + 1 + kDefaultPoolParagraphs;

// The handlers of a copy, each at its entry point in the code segment, for as long as the
// registrations live.
using Handlers = std::array<platform::Interrupts::Registration, kEntryCount>;
Handlers PlaceHandlers(Resident& r);

class DvantsrProgram : public platform::Program {
  public:
    explicit DvantsrProgram(platform::Machine& machine) : machine_(machine) {}
    // The DOS keeps a resident copy's object, and so its handlers, until its block is freed.
    int run(platform::Process& self) override;

  private:
    platform::Machine& machine_;
    std::optional<Resident> resident_;
    Handlers handlers_;
};

// Makes DVANTSR a program the machine's DOS can start.
void RegisterDvantsr(platform::Dos& dos);

}  // namespace tsr
