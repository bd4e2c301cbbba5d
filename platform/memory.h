// The 1 MiB real-mode address space of the PC: segment:offset addressing, little-endian
// access, and packed structures laid over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace platform {

// A far pointer as the processor forms it; the linear address is segment * 16 + offset,
// wrapped at 1 MiB as on a machine without the A20 line.
struct FarPtr {
    uint16_t segment = 0;
    uint16_t offset = 0;

    constexpr uint32_t linear() const { return ((uint32_t{segment} << 4) + offset) & 0xFFFFF; }
    constexpr bool operator==(const FarPtr&) const = default;
    constexpr FarPtr operator+(uint16_t delta) const {
        return {segment, static_cast<uint16_t>(offset + delta)};
    }
};

// Little-endian words as they lie in memory: byte-aligned, so packed structures built from
// them have no padding and can be laid over any address.
struct Le16 {
    uint8_t bytes[2] = {};
    constexpr operator uint16_t() const { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
    constexpr Le16& operator=(uint16_t v) {
        bytes[0] = static_cast<uint8_t>(v);
        bytes[1] = static_cast<uint8_t>(v >> 8);
        return *this;
    }
};

struct Le32 {
    uint8_t bytes[4] = {};
    constexpr operator uint32_t() const {
        return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
               uint32_t{bytes[3]} << 24;
    }
    constexpr Le32& operator=(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
};

// A far pointer as it is stored in memory: offset word, then segment word.
struct LeFar {
    Le16 offset;
    Le16 segment;
    constexpr operator FarPtr() const { return {segment, offset}; }
    constexpr LeFar& operator=(FarPtr p) {
        offset = p.offset;
        segment = p.segment;
        return *this;
    }
};

static_assert(sizeof(Le16) == 2 && alignof(Le16) == 1);
static_assert(sizeof(Le32) == 4 && alignof(Le32) == 1);
static_assert(sizeof(LeFar) == 4 && alignof(LeFar) == 1);

// A structure that may be laid over machine memory: plain bytes, no padding, no alignment.
template <class T>
concept MemoryLayout = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T> &&
                       alignof(T) == 1;

class Memory {
  public:
    static constexpr uint32_t kSize = 0x100000;

    Memory() : bytes_(new unsigned char[kSize]()) {}

    uint8_t peek8(uint16_t seg, uint16_t off) const { return bytes_[FarPtr{seg, off}.linear()]; }
    uint16_t peek16(uint16_t seg, uint16_t off) const {
        return static_cast<uint16_t>(peek8(seg, off) | peek8(seg, off + 1) << 8);
    }
    uint32_t peek32(uint16_t seg, uint16_t off) const {
        return peek16(seg, off) | uint32_t{peek16(seg, off + 2)} << 16;
    }
    void poke8(uint16_t seg, uint16_t off, uint8_t v) { bytes_[FarPtr{seg, off}.linear()] = v; }
    void poke16(uint16_t seg, uint16_t off, uint16_t v) {
        poke8(seg, off, static_cast<uint8_t>(v));
        poke8(seg, off + 1, static_cast<uint8_t>(v >> 8));
    }
    void poke32(uint16_t seg, uint16_t off, uint32_t v) {
        poke16(seg, off, static_cast<uint16_t>(v));
        poke16(seg, off + 2, static_cast<uint16_t>(v >> 16));
    }

    uint8_t peek8(FarPtr p) const { return peek8(p.segment, p.offset); }
    uint16_t peek16(FarPtr p) const { return peek16(p.segment, p.offset); }
    void poke8(FarPtr p, uint8_t v) { poke8(p.segment, p.offset, v); }
    void poke16(FarPtr p, uint16_t v) { poke16(p.segment, p.offset, v); }

    // Bytes from seg:off onward. A span cannot wrap: asking past the end of the address space,
    // or past the end of the segment, is a programming error and throws.
    std::span<uint8_t> span(uint16_t seg, uint16_t off, std::size_t length) {
        check_span(seg, off, length);
        return {bytes_.get() + FarPtr{seg, off}.linear(), length};
    }
    std::span<const uint8_t> span(uint16_t seg, uint16_t off, std::size_t length) const {
        check_span(seg, off, length);
        return {bytes_.get() + FarPtr{seg, off}.linear(), length};
    }

    // Copies between memory and host buffers, byte by byte with the 1 MiB wrap.
    void read(FarPtr from, std::span<uint8_t> to) const {
        for (std::size_t i = 0; i < to.size(); ++i)
            to[i] = peek8(from + static_cast<uint16_t>(i));
    }
    void write(FarPtr to, std::span<const uint8_t> from) {
        for (std::size_t i = 0; i < from.size(); ++i)
            poke8(to + static_cast<uint16_t>(i), from[i]);
    }
    void fill(FarPtr at, std::size_t length, uint8_t value) {
        for (std::size_t i = 0; i < length; ++i)
            poke8(at + static_cast<uint16_t>(i), value);
    }

    // Lays a packed structure over seg:off. The structure must fit inside the segment, so a
    // program's data never silently wraps onto the start of its segment.
    template <MemoryLayout T>
    T& overlay(uint16_t seg, uint16_t off) {
        check_span(seg, off, sizeof(T));
        return *std::launder(reinterpret_cast<T*>(bytes_.get() + FarPtr{seg, off}.linear()));
    }
    template <MemoryLayout T>
    const T& overlay(uint16_t seg, uint16_t off) const {
        check_span(seg, off, sizeof(T));
        return *std::launder(reinterpret_cast<const T*>(bytes_.get() + FarPtr{seg, off}.linear()));
    }

    // Reads a NUL-ended string of at most max_length bytes.
    std::string string_at(FarPtr p, std::size_t max_length = 0xFFFF) const {
        std::string s;
        for (std::size_t i = 0; i < max_length; ++i) {
            uint8_t c = peek8(p + static_cast<uint16_t>(i));
            if (c == 0) break;
            s.push_back(static_cast<char>(c));
        }
        return s;
    }

  private:
    static void check_span(uint16_t seg, uint16_t off, std::size_t length) {
        if (off + length > 0x10000 || FarPtr{seg, off}.linear() + length > kSize)
            throw std::out_of_range("memory span leaves its segment");
    }

    std::unique_ptr<unsigned char[]> bytes_;
};

}  // namespace platform
