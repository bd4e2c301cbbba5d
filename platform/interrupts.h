// The processor's interrupt machinery: registers, the vector table as real far pointers,
// C++ handlers registered at far addresses, the interrupt flag and the 8259 interrupt
// controller.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

#include "platform/memory.h"
#include "platform/ports.h"

namespace platform {

namespace flag {
inline constexpr uint16_t CF = 0x0001;
inline constexpr uint16_t ZF = 0x0040;
inline constexpr uint16_t IF = 0x0200;
}  // namespace flag

// The register set of an int86-style call.
struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, bp = 0;
    uint16_t ds = 0, es = 0;
    uint16_t flags = 0;

    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
    uint8_t al() const { return static_cast<uint8_t>(ax); }
    uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
    uint8_t bl() const { return static_cast<uint8_t>(bx); }
    uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
    uint8_t cl() const { return static_cast<uint8_t>(cx); }
    uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
    uint8_t dl() const { return static_cast<uint8_t>(dx); }
    void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | v << 8); }
    void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
    void set_bh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | v << 8); }
    void set_bl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
    void set_ch(uint8_t v) { cx = static_cast<uint16_t>((cx & 0x00FF) | v << 8); }
    void set_cl(uint8_t v) { cx = static_cast<uint16_t>((cx & 0xFF00) | v); }
    void set_dh(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00FF) | v << 8); }
    void set_dl(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00) | v); }

    bool cf() const { return flags & flag::CF; }
    bool zf() const { return flags & flag::ZF; }
    void set_cf(bool on) { set_flag(flag::CF, on); }
    void set_zf(bool on) { set_flag(flag::ZF, on); }
    void set_flag(uint16_t bit, bool on) {
        flags = static_cast<uint16_t>(on ? flags | bit : flags & ~bit);
    }
};

// The 8259 programmable interrupt controller: eight request lines, line 0 highest.
class Pic {
  public:
    void raise(int line) { irr_ |= bit(line); }
    uint8_t requests() const { return irr_; }
    uint8_t in_service() const { return isr_; }
    uint8_t mask() const { return imr_; }

    // The line the processor would be interrupted by now, or -1: the highest-priority
    // unmasked request above every line in service.
    int deliverable() const {
        uint8_t pending = irr_ & ~imr_;
        for (int line = 0; line < 8; ++line) {
            if (isr_ & bit(line)) return -1;
            if (pending & bit(line)) return line;
        }
        return -1;
    }
    // The processor's acknowledge cycle: the request moves into service.
    void acknowledge(int line) {
        irr_ &= ~bit(line);
        isr_ |= bit(line);
    }

    // Port 0x20 takes the non-specific EOI (0x20), a specific EOI (0x60 + line) and
    // OCW3 (0x0A: read requests, 0x0B: read in-service); port 0x21 is the mask.
    void write_command(uint8_t value);
    uint8_t read_command() const { return read_isr_ ? isr_ : irr_; }
    void write_mask(uint8_t value) { imr_ = value; }

  private:
    static constexpr uint8_t bit(int line) { return static_cast<uint8_t>(1u << line); }
    uint8_t irr_ = 0, isr_ = 0, imr_ = 0;
    bool read_isr_ = false;
};

using InterruptHandler = std::function<void(Regs&)>;

class Interrupts {
  public:
    // Hardware lines 0-7 arrive on vectors 8-0Fh.
    static constexpr uint8_t kIrqBase = 0x08;

    Interrupts(Memory& memory, Ports& ports);

    // Holds a handler at a far address; removes it when destroyed.
    class Registration {
      public:
        Registration() = default;
        Registration(Interrupts* owner, uint32_t linear) : owner_(owner), linear_(linear) {}
        Registration(Registration&& o) noexcept
            : owner_(std::exchange(o.owner_, nullptr)), linear_(o.linear_) {}
        Registration& operator=(Registration&& o) noexcept {
            if (this != &o) {
                release();
                owner_ = std::exchange(o.owner_, nullptr);
                linear_ = o.linear_;
            }
            return *this;
        }
        ~Registration() { release(); }

      private:
        void release() {
            if (owner_) owner_->handlers_.erase(linear_);
            owner_ = nullptr;
        }
        Interrupts* owner_ = nullptr;
        uint32_t linear_ = 0;
    };

    // Places C++ code at a far address. Code at an address with no handler is an IRET.
    [[nodiscard]] Registration place(FarPtr address, InterruptHandler handler);
    bool has_handler(FarPtr address) const { return handlers_.contains(address.linear()); }

    FarPtr vector(uint8_t n) const;
    void set_vector(uint8_t n, FarPtr address);

    // INT n: the flags are pushed, IF is cleared for the handler, and IRET restores IF.
    // Results come back in the registers, including CF and ZF.
    void int86(uint8_t n, Regs& regs) { call(vector(n), regs); }
    // A call "as an interrupt" through a saved far pointer (PUSHF; CALL FAR).
    void call(FarPtr handler, Regs& regs);

    bool enabled() const { return if_; }
    void cli() { if_ = false; }
    void sti() { if_ = true; }

    Pic& pic() { return pic_; }
    const Pic& pic() const { return pic_; }
    void raise_irq(int line) { pic_.raise(line); }

    // Delivers every hardware interrupt the controller and the interrupt flag let through.
    // Called only at poll points.
    void deliver_pending();

  private:
    Memory& memory_;
    std::unordered_map<uint32_t, InterruptHandler> handlers_;
    Pic pic_;
    bool if_ = true;
    int depth_ = 0;
    Ports::Attachment command_port_, mask_port_;
};

}  // namespace platform
