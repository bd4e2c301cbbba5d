// The terminal host: the machine follows the wall clock, the user's keys reach the keyboard,
// and the screen is redrawn at a steady frame rate.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/host.h"
#include "platform/terminal/line_sources.h"
#include "platform/terminal/renderer.h"

namespace platform::terminal {

class TerminalHost : public HostEvents {
  public:
    // `line_source` may be null: F12 then toggles button 1 of the game port (the phone).
    TerminalHost(Machine& machine, Renderer& renderer, HostLineSource* line_source,
                 std::string printer_target);
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    void check(Machine& machine) override;
    void idle(Machine& machine) override;
    void delay(Machine& machine, uint64_t pit_clocks) override;
    void on_tick(Machine& machine, uint64_t tick) override;

    // Draws now, whatever the frame clock says (at start and before leaving).
    void draw_now(Machine& machine);

  private:
    using Clock = std::chrono::steady_clock;

    // Lets virtual time catch up with the wall clock.
    void sync(Machine& machine);
    void pump_input(Machine& machine);
    void maybe_draw(Machine& machine);
    void wait_for_input(Clock::time_point until);
    void stop_if_asked();
    uint64_t wall_pit_clocks() const;
    Clock::time_point wall_time_of(uint64_t pit_clocks) const;

    Machine& machine_;
    Renderer& renderer_;
    HostLineSource* line_source_;
    std::string printer_target_;
    Clock::time_point started_;
    uint64_t base_pit_clocks_;
    Clock::time_point last_input_check_{};
    Clock::time_point last_frame_{};
    Clock::time_point last_bell_{};
    bool power_off_ = false;
};

// Installs handlers so that SIGINT, SIGTERM and SIGHUP end the machine cleanly and a crash
// still gives the terminal back in a usable state.
void install_signal_handlers();

}  // namespace platform::terminal
