// The memory arena: a chain of memory control blocks in machine memory from the first free
// paragraph to the end of conventional memory, allocated first fit.
#include "platform/dos.h"
#include "platform/machine.h"

namespace platform {

namespace {

struct Block {
    uint16_t mcb;
    uint8_t signature;
    uint16_t owner;
    uint16_t size;
    uint16_t segment() const { return static_cast<uint16_t>(mcb + 1); }
    uint16_t next() const { return static_cast<uint16_t>(mcb + 1 + size); }
    bool last() const { return signature == mcb::kLast; }
    bool free() const { return owner == mcb::kFree; }
};

Block read_block(const Memory& mem, uint16_t at) {
    return {at, mem.peek8(at, mcb::Signature), mem.peek16(at, mcb::Owner),
            mem.peek16(at, mcb::Size)};
}

void write_block(Memory& mem, const Block& b) {
    mem.poke8(b.mcb, mcb::Signature, b.signature);
    mem.poke16(b.mcb, mcb::Owner, b.owner);
    mem.poke16(b.mcb, mcb::Size, b.size);
}

bool intact(const Block& b) {
    return b.signature == mcb::kMiddle || b.signature == mcb::kLast;
}

// Cuts a block to `paragraphs`, making the rest a free block of its own.
void split(Memory& mem, Block& b, uint16_t paragraphs) {
    if (b.size <= paragraphs) return;
    Block rest{static_cast<uint16_t>(b.mcb + 1 + paragraphs), b.signature, mcb::kFree,
               static_cast<uint16_t>(b.size - paragraphs - 1)};
    write_block(mem, rest);
    b.signature = mcb::kMiddle;
    b.size = paragraphs;
    write_block(mem, b);
}

}  // namespace

void Dos::merge_free(uint16_t at) {
    Memory& mem = machine_.memory();
    Block b = read_block(mem, at);
    while (b.free() && !b.last()) {
        Block next = read_block(mem, b.next());
        if (!intact(next) || !next.free()) break;
        b.size = static_cast<uint16_t>(b.size + next.size + 1);
        b.signature = next.signature;
    }
    write_block(mem, b);
}

DosResult<uint16_t> Dos::allocate(uint16_t paragraphs, uint16_t owner) {
    Memory& mem = machine_.memory();
    uint16_t largest = 0;
    for (uint16_t at = seg::FirstFree;;) {
        Block b = read_block(mem, at);
        if (!intact(b)) return {dos_error::ArenaTrashed};
        if (b.free()) {
            merge_free(at);
            b = read_block(mem, at);
            if (b.size >= paragraphs) {
                split(mem, b, paragraphs);
                b.owner = owner;
                write_block(mem, b);
                return {0, b.segment()};
            }
            largest = std::max(largest, b.size);
        }
        if (b.last()) return {dos_error::InsufficientMemory, largest};
        at = b.next();
    }
}

void Dos::merge_all_free() {
    Memory& mem = machine_.memory();
    for (uint16_t at = seg::FirstFree;;) {
        merge_free(at);
        Block b = read_block(mem, at);
        if (!intact(b) || b.last()) return;
        at = b.next();
    }
}

bool Dos::is_block(uint16_t segment) const {
    const Memory& mem = machine_.memory();
    for (uint16_t at = seg::FirstFree;;) {
        Block b = read_block(mem, at);
        if (!intact(b)) return false;
        if (b.segment() == segment) return true;
        if (b.last() || b.segment() > segment) return false;
        at = b.next();
    }
}

uint16_t Dos::release_block(uint16_t segment) {
    if (!is_block(segment)) return dos_error::InvalidBlock;
    set_owner(segment, mcb::kFree);
    merge_all_free();
    // Releasing the block of a program that stayed resident is how it is removed: its
    // handles close and its object goes once nothing of it runs any more.
    if (auto it = residents_.find(segment); it != residents_.end()) {
        files_.close_all(segment);
        retired_.push_back(std::move(it->second));
        residents_.erase(it);
    }
    return 0;
}

DosResult<uint16_t> Dos::resize(uint16_t segment, uint16_t paragraphs) {
    if (!is_block(segment)) return {dos_error::InvalidBlock};
    Memory& mem = machine_.memory();
    Block b = read_block(mem, static_cast<uint16_t>(segment - 1));
    if (paragraphs > b.size) {
        // Grow into the free blocks that follow, if together they are enough.
        uint32_t available = b.size;
        uint8_t signature = b.signature;
        for (Block next = b; signature != mcb::kLast;) {
            next = read_block(mem, next.next());
            if (!intact(next) || !next.free()) break;
            available += next.size + 1u;
            signature = next.signature;
        }
        if (available < paragraphs)
            return {dos_error::InsufficientMemory, static_cast<uint16_t>(available)};
        b.size = static_cast<uint16_t>(available);
        b.signature = signature;
        write_block(mem, b);
    }
    split(mem, b, paragraphs);
    if (!b.last()) merge_free(b.next());
    return {0, paragraphs};
}

void Dos::release_owned(uint16_t owner) {
    Memory& mem = machine_.memory();
    for (uint16_t at = seg::FirstFree;;) {
        Block b = read_block(mem, at);
        if (!intact(b)) return;
        if (b.owner == owner) mem.poke16(at, mcb::Owner, mcb::kFree);
        if (b.last()) break;
        at = b.next();
    }
    merge_all_free();
}

void Dos::set_owner(uint16_t segment, uint16_t owner) {
    machine_.memory().poke16(static_cast<uint16_t>(segment - 1), mcb::Owner, owner);
}

void Dos::memory_function(Regs& r) {
    DosResult<uint16_t> result;
    switch (r.ah()) {
        case 0x48:  // AH=48h allocate BX paragraphs: AX = segment, or BX = the largest free
            result = allocate(r.bx, current_psp_);
            break;
        case 0x49:  // AH=49h free the block at ES
            result.error = release_block(r.es);
            break;
        case 0x4A:  // AH=4Ah resize the block at ES to BX: or BX = the most it can have
            result = resize(r.es, r.bx);
            break;
        default:
            break;
    }
    if (result.error) {
        r.ax = result.error;
        r.set_cf(true);
        if (result.error == dos_error::InsufficientMemory) r.bx = result.value;
        return;
    }
    if (r.ah() == 0x48) r.ax = result.value;
}

}  // namespace platform
