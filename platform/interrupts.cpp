// Interrupt dispatch and the 8259 controller.
#include "platform/interrupts.h"

#include <stdexcept>

#include "platform/bda.h"

namespace platform {

// Only three command forms are understood; any other byte is ignored.
void Pic::write_command(uint8_t value) {
    if (value == 0x20) {  // non-specific EOI: ends the highest-priority line in service
        for (int line = 0; line < 8; ++line) {
            if (isr_ & bit(line)) {
                isr_ &= ~bit(line);
                return;
            }
        }
    } else if ((value & 0xF8) == 0x60) {  // specific EOI
        // Commands 0x60 to 0x67 name the line in their low three bits.
        isr_ &= ~bit(value & 7);
    } else if (value == 0x0A || value == 0x0B) {  // OCW3: choose the register a read returns
        read_isr_ = value == 0x0B;
    }
}

Interrupts::Interrupts(Memory& memory, Ports& ports) : memory_(memory) {
    // Every vector starts at a ROM IRET, so an interrupt with no handler just returns.
    for (int n = 0; n < 256; ++n)
        set_vector(static_cast<uint8_t>(n), {seg::Rom, rom::Iret});
    command_port_ = ports.attach(
        port::PicCommand, [this] { return pic_.read_command(); },
        [this](uint8_t v) { pic_.write_command(v); });
    mask_port_ = ports.attach(
        port::PicMask, [this] { return pic_.mask(); }, [this](uint8_t v) { pic_.write_mask(v); });
}

Interrupts::Registration Interrupts::place(FarPtr address, InterruptHandler handler) {
    // Handlers are keyed by linear address, so any segment:offset pair for the same byte reaches
    // the same handler. Placing a handler at an address again replaces the earlier one.
    handlers_[address.linear()] = std::move(handler);
    return Registration(this, address.linear());
}

FarPtr Interrupts::vector(uint8_t n) const {
    // Each IVT entry is 4 bytes: the offset word, then the segment word.
    return {memory_.peek16(seg::Ivt, static_cast<uint16_t>(n * 4 + 2)),
            memory_.peek16(seg::Ivt, static_cast<uint16_t>(n * 4))};
}

void Interrupts::set_vector(uint8_t n, FarPtr address) {
    memory_.poke16(seg::Ivt, static_cast<uint16_t>(n * 4), address.offset);
    memory_.poke16(seg::Ivt, static_cast<uint16_t>(n * 4 + 2), address.segment);
}

// A vector that points at no placed handler runs nothing, but IF is still restored.
void Interrupts::call(FarPtr handler, Regs& regs) {
    auto it = handlers_.find(handler.linear());
    bool saved_if = if_;
    if (it != handlers_.end()) {
        // A runaway chain (a handler that calls itself through its own vector) would
        // otherwise exhaust the host stack.
        if (depth_ >= 200) throw std::runtime_error("interrupt handlers nested too deeply");
        ++depth_;
        // IF is cleared for the handler, as an INT does. Afterwards it is restored from its value
        // before the call, which overrides any IF the handler left in regs.
        regs.set_flag(flag::IF, false);
        if_ = false;
        try {
            it->second(regs);
        } catch (...) {
            // On an exception, depth and IF are put back before it propagates.
            --depth_;
            if_ = saved_if;
            throw;
        }
        --depth_;
    }
    if_ = saved_if;
    regs.set_flag(flag::IF, saved_if);
}

void Interrupts::deliver_pending() {
    // Each delivered IRQ runs with IF clear and gets its own fresh Regs. Once it returns, IF is
    // set again and the next pending line is tried.
    while (if_) {
        int line = pic_.deliverable();
        if (line < 0) return;
        pic_.acknowledge(line);
        Regs regs;
        int86(static_cast<uint8_t>(kIrqBase + line), regs);
    }
}

}  // namespace platform
