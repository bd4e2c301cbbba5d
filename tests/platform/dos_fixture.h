// A machine with drive C: on a temporary host directory, and small helpers that call INT 21h
// with strings and buffers placed in machine memory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace platform::testing {

// A scratch area high in conventional memory for the strings and buffers of a call.
inline constexpr uint16_t kScratch = 0x9000;

class DosFixture : public ::testing::Test {
  public:
    DosFixture() {
        static int serial = 0;
        host_ = std::filesystem::temp_directory_path() /
                ("dialvane-dos-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(host_ / "c");
        dos.drives().map('C', host_ / "c");
    }
    ~DosFixture() override {
        std::error_code ec;
        std::filesystem::permissions(host_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(host_, ec);
    }

    // Host side of the drives.
    std::filesystem::path host(std::string_view relative) const { return host_ / relative; }
    void host_write(std::string_view relative, std::string_view content) {
        auto path = host(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string host_read(std::string_view relative) const {
        std::ifstream in(host(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Places bytes in the scratch area and returns where they lie.
    FarPtr put(std::string_view bytes, bool nul = true) {
        FarPtr at{kScratch, next_};
        for (uint16_t i = 0; i < bytes.size(); ++i)
            mem.poke8(at + i, static_cast<uint8_t>(bytes[i]));
        if (nul) mem.poke8(at + static_cast<uint16_t>(bytes.size()), 0);
        next_ = static_cast<uint16_t>(next_ + bytes.size() + 1);
        return at;
    }
    std::string get(FarPtr at, uint16_t length) const {
        std::string s;
        for (uint16_t i = 0; i < length; ++i)
            s.push_back(static_cast<char>(mem.peek8(at + i)));
        return s;
    }

    Regs int21(Regs r) {
        machine.int86(0x21, r);
        return r;
    }
    // A call with a path in DS:DX.
    Regs with_path(uint16_t ax, std::string_view path, uint16_t cx = 0) {
        FarPtr p = put(path);
        Regs r;
        r.ax = ax;
        r.cx = cx;
        r.ds = p.segment;
        r.dx = p.offset;
        return int21(r);
    }
    Regs open(std::string_view path, uint8_t mode = 0) { return with_path(0x3D00 | mode, path); }
    Regs create(std::string_view path, uint16_t attributes = 0) {
        return with_path(0x3C00, path, attributes);
    }
    Regs close(uint16_t handle) {
        Regs r;
        r.ax = 0x3E00;
        r.bx = handle;
        return int21(r);
    }
    Regs write(uint16_t handle, std::string_view bytes) {
        FarPtr p = put(bytes, false);
        Regs r;
        r.ax = 0x4000;
        r.bx = handle;
        r.cx = static_cast<uint16_t>(bytes.size());
        r.ds = p.segment;
        r.dx = p.offset;
        return int21(r);
    }
    // Reads up to `count` bytes; the bytes read come back in `text`.
    Regs read(uint16_t handle, uint16_t count, std::string& text) {
        FarPtr p = put(std::string(count, '\0'), false);
        Regs r;
        r.ax = 0x3F00;
        r.bx = handle;
        r.cx = count;
        r.ds = p.segment;
        r.dx = p.offset;
        r = int21(r);
        text = r.cf() ? std::string{} : get(p, r.ax);
        return r;
    }
    Regs seek(uint16_t handle, uint8_t method, int32_t offset) {
        Regs r;
        r.ax = static_cast<uint16_t>(0x4200 | method);
        r.bx = handle;
        r.cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
        r.dx = static_cast<uint16_t>(offset);
        return int21(r);
    }
    // Writes a whole file through DOS.
    void dos_write_file(std::string_view path, std::string_view content) {
        Regs r = create(path);
        ASSERT_FALSE(r.cf()) << path << " error " << r.ax;
        uint16_t handle = r.ax;
        ASSERT_FALSE(write(handle, content).cf());
        ASSERT_FALSE(close(handle).cf());
    }
    // Reads a whole (small) file through DOS; empty with the error code when it fails.
    std::string dos_read_file(std::string_view path, uint16_t* error = nullptr) {
        Regs r = open(path);
        if (error) *error = r.cf() ? r.ax : 0;
        if (r.cf()) return {};
        uint16_t handle = r.ax;
        std::string all, chunk;
        while (!read(handle, 512, chunk).cf() && !chunk.empty())
            all += chunk;
        close(handle);
        return all;
    }

    // Resets the scratch area between the steps of a long test.
    void reset_scratch() { next_ = 0; }

    std::filesystem::path host_;
    Machine machine;
    Memory& mem = machine.memory();
    Dos& dos = machine.dos();
    uint16_t next_ = 0;
};

// Everything the video BIOS is asked to write with the teletype function.
class TeletypeRecorder {
  public:
    explicit TeletypeRecorder(Machine& machine) : machine_(machine) {
        previous_ = machine.interrupts().vector(0x10);
        hook_ = machine.interrupts().place(kAt, [this](Regs& r) {
            if (r.ah() == 0x0E) text_.push_back(static_cast<char>(r.al()));
            machine_.interrupts().call(previous_, r);
        });
        machine.interrupts().set_vector(0x10, kAt);
    }
    ~TeletypeRecorder() { machine_.interrupts().set_vector(0x10, previous_); }
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

  private:
    static constexpr FarPtr kAt{0x8F00, 0x0010};
    Machine& machine_;
    FarPtr previous_;
    std::string text_;
    Interrupts::Registration hook_;
};

}  // namespace platform::testing
