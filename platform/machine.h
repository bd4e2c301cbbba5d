// The whole PC: memory, ports, interrupts, the BIOS devices and services, and the clock of
// virtual time that advances only at poll points.
#pragma once

#include <cstdint>

#include "platform/bda.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/gameport.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace platform {

struct MachineOptions {
    Date date{1992, 6, 15};
    TimeOfDay time{9, 0, 0, 0};
};

class Machine {
  public:
    explicit Machine(const MachineOptions& options = {});
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Memory& memory() { return memory_; }
    Ports& ports() { return ports_; }
    Interrupts& interrupts() { return interrupts_; }
    Clock& clock() { return clock_; }
    Speaker& speaker() { return speaker_; }
    Keyboard& keyboard() { return keyboard_; }
    GamePort& gameport() { return gameport_; }
    Screen& screen() { return screen_; }
    Printer& printer() { return printer_; }
    Dos& dos() { return dos_; }
    const Memory& memory() const { return memory_; }
    const Screen& screen() const { return screen_; }

    void int86(uint8_t n, Regs& regs) { interrupts_.int86(n, regs); }

    // The host that feeds time and input; the built-in timeline unless replaced.
    Timeline& timeline() { return timeline_; }
    void set_host(HostEvents* host) { host_ = host ? host : &timeline_; }

    // Poll points: the only places where time passes and hardware interrupts arrive.
    // A program checks for input while it computes.
    void poll();
    // A program has nothing to do until an event arrives.
    void idle();
    // A device or a timed wait keeps the program for this long.
    void delay(uint64_t pit_clocks);
    // A counted busy-wait loop of the kind the programs use for tones and pauses.
    void busy_wait(uint64_t turns);
    // A foreground program computes for this many ticks.
    void run_for(uint64_t ticks) { delay(ticks * kPitClocksPerTick); }

    // Virtual time since power-on: timer input clocks, and timer interrupts raised.
    uint64_t now() const { return now_; }
    uint64_t ticks() const { return ticks_; }

    // Host side: let time pass, raising the timer interrupt at every tick boundary crossed and
    // delivering what can be delivered. Handlers may poll and move time further themselves.
    void advance(uint64_t pit_clocks);
    void advance_to_next_tick() { advance((ticks_ + 1) * kPitClocksPerTick - now_); }

  private:
    void service_devices();

    Memory memory_;
    Ports ports_;
    Interrupts interrupts_;
    SystemBios bios_;
    Clock clock_;
    Speaker speaker_;
    Keyboard keyboard_;
    GamePort gameport_;
    Screen screen_;
    Printer printer_;
    Dos dos_;
    Timeline timeline_;
    HostEvents* host_ = &timeline_;
    uint64_t now_ = 0;
    uint64_t ticks_ = 0;
};

}  // namespace platform
