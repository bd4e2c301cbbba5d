// File services through INT 21h.
#include "rpt/runtime/dos_files.h"

#include <algorithm>
#include <span>

#include "rpt/runtime/run_error.h"

namespace rpt {

namespace {
constexpr uint16_t kNormalFile = 0x0000;  // attribute for create and find first

// What the critical-error handler saw, as a run-time error number.
int CriticalErrorNumber(const CriticalErrorReport& report) {
    switch (report.code) {
        case 0x00:
            return run_error::PermissionDenied;  // write-protected disk
        case 0x02:  // not ready: a drive, or a printer that is off line
            return report.on_disk ? run_error::DiskNotReady : run_error::DeviceTimeout;
        case 0x04:  // data error (CRC)
        case 0x06:  // seek error
        case 0x07:  // unknown media
        case 0x08:
            return run_error::DiskMediaError;  // sector not found
        case 0x09:
            return run_error::OutOfPaper;
        case 0x0A:
            return run_error::DeviceFault;  // write fault
        default:
            return run_error::DeviceIoError;  // read fault, general failure
    }
}
}  // namespace

// The data segment's buffers lie as the DOS calls of C++ programs expect them: the two names,
// the disk transfer area, then the transfer block.
static_assert(data::FileName == 0 && data::SecondName == platform::DosClient::kNameBytes &&
              data::FindBuffer == platform::DosClient::kDtaOffset &&
              data::Transfer == platform::DosClient::kDataOffset);

DosFiles::DosFiles(platform::Machine& machine, const ProgramSegments& segments,
                   CriticalErrorHandler& critical_errors)
    : client_(machine, {segments.data, data::FileName}, data::End),
      critical_errors_(critical_errors) {}

DosFiles::Result DosFiles::Open(std::string_view name, Access access) {
    Result result = From(Calls().open(name, static_cast<platform::DosClient::Access>(access)));
    if (result.ok()) open_.insert(result.value);
    return result;
}

DosFiles::Result DosFiles::Create(std::string_view name) {
    Result result = From(Calls().create(name, kNormalFile));
    if (result.ok()) open_.insert(result.value);
    return result;
}

DosFiles::Result DosFiles::Read(uint16_t handle, std::string& into, uint16_t max_bytes) {
    const std::size_t before = into.size();
    into.resize(before + std::min(max_bytes, data::TransferBytes));
    auto tail = std::span(reinterpret_cast<uint8_t*>(into.data()) + before, into.size() - before);
    Result result = From(Calls().read(handle, tail));
    into.resize(before + result.value);
    return result;
}

DosFiles::Result DosFiles::Write(uint16_t handle, std::string_view bytes) {
    const auto count = std::min<std::size_t>(bytes.size(), data::TransferBytes);
    Result result = From(Calls().write(handle, bytes.substr(0, count)));
    if (result.ok() && result.value < count) return {dos_error::ShortWrite, result.value};
    return result;
}

DosFiles::Result DosFiles::Close(uint16_t handle) {
    open_.erase(handle);
    return From(Calls().close(handle));
}

DosFiles::Result DosFiles::Delete(std::string_view name) {
    return From(Calls().remove(name));
}

DosFiles::Result DosFiles::Rename(std::string_view from, std::string_view to) {
    return From(Calls().rename(from, to));
}

bool DosFiles::Exists(std::string_view name) {
    // The search uses the program's own disk transfer area, so the command tail in the PSP
    // stays whole.
    return Calls().exists(name);
}

void DosFiles::CloseAll() {
    while (!open_.empty())
        Close(*open_.begin());
}

int DosFiles::ErrorNumber(uint16_t dos_error) {
    // A critical error that the handler answered with Fail says best what went wrong: the
    // device it happened on tells a printer that is off line from a drive that is not ready.
    if (const auto report = critical_errors_.Take()) return CriticalErrorNumber(*report);
    switch (dos_error) {
        case dos_error::FileNotFound:
        case dos_error::NoMoreFiles:
            return run_error::FileNotFound;
        case dos_error::PathNotFound:
            return run_error::PathNotFound;
        case dos_error::TooManyOpenFiles:
            return run_error::TooManyFiles;
        case dos_error::AccessDenied:
        case dos_error::LockViolation:
        case dos_error::WriteProtect:
            return run_error::PermissionDenied;
        case dos_error::InvalidHandle:
            return run_error::BadFileNameOrNumber;
        case dos_error::InsufficientMemory:
            return run_error::OutOfMemory;
        case dos_error::InvalidDrive:
            return run_error::DeviceUnavailable;
        case dos_error::NotReady:
            return run_error::DiskNotReady;
        case dos_error::DataError:
        case dos_error::SeekError:
        case dos_error::SectorNotFound:
            return run_error::DiskMediaError;
        case dos_error::OutOfPaper:
            return run_error::OutOfPaper;
        case dos_error::WriteFault:
            return run_error::DeviceFault;
        case dos_error::ReadFault:
        case dos_error::GeneralFailure:
            return run_error::DeviceIoError;
        case dos_error::SharingViolation:
        case dos_error::CannotMake:
            return run_error::PathFileAccessError;
        case dos_error::FileExists:
            return run_error::FileAlreadyExists;
        case dos_error::BadName:
            return run_error::BadFileName;
        case dos_error::ShortWrite:
            return run_error::DiskFull;
        case dos_error::FailOnInt24:
            return run_error::DeviceIoError;
        default:
            return run_error::PathFileAccessError;
    }
}

void DosFiles::Fail(uint16_t dos_error) {
    throw RunError(ErrorNumber(dos_error));
}

}  // namespace rpt
