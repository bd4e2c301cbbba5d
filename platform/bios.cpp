// Power-on contents of the ROM and the BIOS data area, and the system services.
#include "platform/bios.h"

#include "platform/bda.h"
#include "platform/machine.h"

namespace platform {

SystemBios::SystemBios(Machine& machine) : machine_(machine) {
    Memory& mem = machine.memory();
    mem.poke8(seg::Rom, rom::Iret, 0xCF);
    mem.poke8(seg::Rom, kModelByteAt, kModel);
    mem.poke16(bda::kSegment, bda::MemorySizeKb, (seg::EndOfRam >> 6));
    // Colour adapter, one diskette drive, game port present.
    mem.poke16(bda::kSegment, bda::EquipmentWord, 0x1021);

    auto& ints = machine.interrupts();
    int11_ = ints.place({seg::Rom, rom::Equipment}, [this](Regs& r) { equipment(r); });
    int12_ = ints.place({seg::Rom, rom::MemorySize}, [this](Regs& r) { memory_size(r); });
    int13_ = ints.place({seg::Rom, rom::Disk}, [this](Regs& r) { disk(r); });
    int15_ = ints.place({seg::Rom, rom::System}, [this](Regs& r) { system(r); });
    ints.set_vector(0x11, {seg::Rom, rom::Equipment});
    ints.set_vector(0x12, {seg::Rom, rom::MemorySize});
    ints.set_vector(0x13, {seg::Rom, rom::Disk});
    ints.set_vector(0x15, {seg::Rom, rom::System});
}

void SystemBios::equipment(Regs& r) {
    r.ax = machine_.memory().peek16(bda::kSegment, bda::EquipmentWord);
}

void SystemBios::memory_size(Regs& r) {
    r.ax = machine_.memory().peek16(bda::kSegment, bda::MemorySizeKb);
}

void SystemBios::disk(Regs& r) {
    switch (r.ah()) {
        case 0x02:  // AH=02h read sectors
        case 0x03:  // AH=03h write sectors
            // The controller works while interrupts run: the timer keeps ticking during a
            // transfer and a resident program sees the disk BIOS busy.
            machine_.interrupts().sti();
            machine_.delay(uint64_t{r.al()} * kPitClocksPerSector);
            r.set_ah(0);
            r.set_cf(false);
            break;
        default:  // reset, status and the rest succeed at once
            r.set_ah(0);
            r.set_cf(false);
            break;
    }
}

void SystemBios::system(Regs& r) {
    switch (r.ah()) {
        case 0x84:  // AH=84h joystick
            machine_.gameport().joystick_service(r);
            break;
        case 0x86: {  // AH=86h wait CX:DX microseconds
            uint64_t micros = uint64_t{r.cx} << 16 | r.dx;
            machine_.interrupts().sti();
            machine_.delay(micros * kPitHz / 1'000'000);
            r.set_cf(false);
            break;
        }
        default:  // not supported on this machine
            r.set_ah(0x86);
            r.set_cf(true);
            break;
    }
}

}  // namespace platform
