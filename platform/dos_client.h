// A C++ program's side of INT 21h: file, directory, drive and process calls made with
// registers, as a DOS program makes them, with names and data passed through a buffer in the
// program's own memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/interrupts.h"
#include "platform/memory.h"

namespace platform {

class Machine;

class DosClient {
  public:
    // The buffer holds two path names, the disk transfer area of directory searches, and from
    // offset 200h on the data of transfers; it needs at least kMinBufferBytes.
    static constexpr uint16_t kNameBytes = 0x80;
    static constexpr uint16_t kDtaOffset = 2 * kNameBytes;
    static constexpr uint16_t kDataOffset = 0x200;
    static constexpr uint16_t kMinBufferBytes = kDataOffset + 0x200;
    // Not from DOS: a name that cannot be passed (too long for a path, or holding a NUL).
    static constexpr uint16_t kBadName = 0xFFFF;

    // A call's outcome: a DOS error code (0 = success) and the value it returned.
    struct Result {
        uint16_t error = 0;
        uint32_t value = 0;
        bool ok() const { return error == 0; }
    };
    enum class Access : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };

    struct Found {
        std::string name;
        uint8_t attributes = 0;
        uint32_t size = 0;
        uint16_t date = 0, time = 0;
    };

    DosClient(Machine& machine, FarPtr buffer, uint16_t buffer_bytes);

    Result open(std::string_view name, Access access);              // AH=3Dh
    Result create(std::string_view name, uint16_t attributes = 0);  // AH=3Ch
    Result close(uint16_t handle);                                  // AH=3Eh
    // Reads up to into.size() bytes, in as many transfers as the buffer needs; value = bytes.
    Result read(uint16_t handle, std::span<uint8_t> into);  // AH=3Fh
    // Writes all bytes unless DOS takes fewer; value = bytes written.
    Result write(uint16_t handle, std::span<const uint8_t> bytes);  // AH=40h
    Result write(uint16_t handle, std::string_view text) {
        return write(handle, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    // Moves the file pointer; value = the new position.
    Result seek(uint16_t handle, int32_t offset, uint8_t from);  // AH=42h
    Result remove(std::string_view name);                        // AH=41h
    Result rename(std::string_view from, std::string_view to);   // AH=56h
    Result attributes(std::string_view name);                    // AH=43h AL=0
    Result make_directory(std::string_view name);                // AH=39h
    Result remove_directory(std::string_view name);              // AH=3Ah
    Result change_directory(std::string_view name);              // AH=3Bh
    // "DVAN\NOTES" for C:\DVAN\NOTES (no drive, no leading backslash); drive 0 = current.
    std::optional<std::string> current_directory(int drive = 0);  // AH=47h
    int current_drive();                                          // AH=19h, 0 = A
    void select_drive(int drive);                                 // AH=0Eh
    Result device_information(uint16_t handle);                   // AH=44h AL=0
    Result duplicate(uint16_t handle);                            // AH=45h
    Result force_duplicate(uint16_t handle, uint16_t onto);       // AH=46h
    // Directory search through the buffer's disk transfer area.
    Result find_first(std::string_view pattern, uint16_t attributes, Found& found);  // AH=4Eh
    Result find_next(Found& found);                                                  // AH=4Fh
    // Runs a program as a child (AH=4Bh AL=0) with the command tail given; value = its return
    // code as function 4Dh gives it.
    Result exec(std::string_view program, std::string_view tail);

    bool exists(std::string_view name);
    Machine& machine() { return machine_; }

  private:
    // Puts a NUL-ended name at a name slot; false when it does not fit or holds a NUL.
    bool put_name(int slot, std::string_view name);
    FarPtr name_at(int slot) const { return buffer_ + static_cast<uint16_t>(slot * kNameBytes); }
    FarPtr dta() const { return buffer_ + kDtaOffset; }
    FarPtr data() const { return buffer_ + kDataOffset; }
    uint16_t data_bytes() const { return static_cast<uint16_t>(buffer_bytes_ - kDataOffset); }
    Result call(Regs& regs);
    // A call with a name in DS:DX; `out` receives the registers it returned.
    Result with_name(uint16_t ax, std::string_view name, uint16_t cx = 0, Regs* out = nullptr);
    Result with_handle(uint16_t ax, uint16_t handle, uint16_t cx = 0, Regs* out = nullptr);
    void use_own_dta();
    Found found_from_dta() const;

    Machine& machine_;
    FarPtr buffer_;
    uint16_t buffer_bytes_;
};

}  // namespace platform
