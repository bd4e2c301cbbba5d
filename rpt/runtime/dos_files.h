// DVANRPT's file services: DOS handles through INT 21h, with names and data passed through
// buffers in the program's data segment, and the run-time error number of a failed call.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/dos_client.h"
#include "platform/dos_error.h"
#include "platform/machine.h"
#include "rpt/runtime/critical_error.h"
#include "rpt/runtime/program_image.h"

namespace rpt {

// DOS error codes: the platform's, a few more that a DOS may return, and two of the
// program's own.
namespace dos_error {
using namespace platform::dos_error;
inline constexpr uint16_t DataError = 0x17;
inline constexpr uint16_t SeekError = 0x19;
inline constexpr uint16_t SectorNotFound = 0x1B;
inline constexpr uint16_t SharingViolation = 0x20;
inline constexpr uint16_t LockViolation = 0x21;
inline constexpr uint16_t CannotMake = 0x52;
// Not from DOS: the name cannot be passed (too long, or holds a NUL).
inline constexpr uint16_t BadName = platform::DosClient::kBadName;
// Not from DOS: a write moved fewer bytes than asked, which on a disk means it is full.
inline constexpr uint16_t ShortWrite = 0xFFFE;
}  // namespace dos_error

// Run-time error numbers of file and device failures.
namespace run_error {
inline constexpr int OutOfMemory = 7;
inline constexpr int DeviceTimeout = 24;
inline constexpr int DeviceFault = 25;
inline constexpr int OutOfPaper = 27;
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIoError = 57;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int BadFileName = 64;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int DiskMediaError = 72;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
}  // namespace run_error

class DosFiles {
  public:
    // A call's outcome: a DOS error code (0 = success) and the value it returned (a handle,
    // a byte count).
    struct Result {
        uint16_t error = 0;
        uint16_t value = 0;
        bool ok() const { return error == 0; }
    };
    enum class Access : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };

    DosFiles(platform::Machine& machine, const ProgramSegments& segments,
             CriticalErrorHandler& critical_errors);

    Result Open(std::string_view name, Access access);  // AH=3Dh
    Result Create(std::string_view name);               // AH=3Ch, truncates
    // Appends up to `max_bytes` (at most one transfer block) to `into`; value = bytes read.
    Result Read(uint16_t handle, std::string& into, uint16_t max_bytes);  // AH=3Fh
    // Writes up to one transfer block; value = bytes written. Fewer than asked is ShortWrite.
    Result Write(uint16_t handle, std::string_view bytes);      // AH=40h
    Result Close(uint16_t handle);                              // AH=3Eh
    Result Delete(std::string_view name);                       // AH=41h
    Result Rename(std::string_view from, std::string_view to);  // AH=56h
    // Whether a file of this name exists (AH=4Eh find first, normal files).
    bool Exists(std::string_view name);

    bool IsOpen(uint16_t handle) const { return open_.contains(handle); }
    // Closes every handle the program has open, as at its end.
    void CloseAll();

    // The run-time error number of the call that just failed with `dos_error`.
    int ErrorNumber(uint16_t dos_error);
    // Stops the program with the run-time error of a failed call.
    [[noreturn]] void Fail(uint16_t dos_error);

  private:
    // A fresh call: the critical error of an earlier one must not explain this one's failure.
    platform::DosClient& Calls() {
        critical_errors_.Take();
        return client_;
    }
    static Result From(platform::DosClient::Result r) {
        return {r.error, static_cast<uint16_t>(r.value)};
    }

    platform::DosClient client_;
    CriticalErrorHandler& critical_errors_;
    std::set<uint16_t> open_;
};

}  // namespace rpt
