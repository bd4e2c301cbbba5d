// File services through INT 21h.
#include "rpt/runtime/dos_files.h"

#include <algorithm>

#include "rpt/runtime/run_error.h"

namespace rpt {

namespace {
constexpr uint8_t kDos = 0x21;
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

DosFiles::DosFiles(platform::Machine& machine, const ProgramSegments& segments,
                   CriticalErrorHandler& critical_errors)
    : machine_(machine), data_(segments.data), critical_errors_(critical_errors) {}

bool DosFiles::PutName(uint16_t offset, std::string_view name) {
    if (name.size() >= data::NameBytes || name.find('\0') != std::string_view::npos) return false;
    auto buffer = machine_.memory().span(data_, offset, data::NameBytes);
    std::copy(name.begin(), name.end(), buffer.begin());
    buffer[name.size()] = 0;
    return true;
}

DosFiles::Result DosFiles::Call(platform::Regs& regs) {
    regs.ds = data_;
    regs.es = data_;
    critical_errors_.Take();
    machine_.int86(kDos, regs);
    if (regs.cf()) return {regs.ax == 0 ? dos_error::GeneralFailure : regs.ax, 0};
    return {0, regs.ax};
}

DosFiles::Result DosFiles::Open(std::string_view name, Access access) {
    if (!PutName(data::FileName, name)) return {dos_error::BadName, 0};
    platform::Regs regs;
    regs.set_ah(0x3D);  // AH=3Dh open a file, AL = access
    regs.set_al(static_cast<uint8_t>(access));
    regs.dx = data::FileName;
    Result result = Call(regs);
    if (result.ok()) open_.insert(result.value);
    return result;
}

DosFiles::Result DosFiles::Create(std::string_view name) {
    if (!PutName(data::FileName, name)) return {dos_error::BadName, 0};
    platform::Regs regs;
    regs.set_ah(0x3C);  // AH=3Ch create or truncate a file
    regs.cx = kNormalFile;
    regs.dx = data::FileName;
    Result result = Call(regs);
    if (result.ok()) open_.insert(result.value);
    return result;
}

DosFiles::Result DosFiles::Read(uint16_t handle, std::string& into, uint16_t max_bytes) {
    platform::Regs regs;
    regs.set_ah(0x3F);  // AH=3Fh read from a handle
    regs.bx = handle;
    regs.cx = std::min(max_bytes, data::TransferBytes);
    regs.dx = data::Transfer;
    Result result = Call(regs);
    if (!result.ok()) return result;
    const auto bytes = machine_.memory().span(data_, data::Transfer, result.value);
    into.append(bytes.begin(), bytes.end());
    return result;
}

DosFiles::Result DosFiles::Write(uint16_t handle, std::string_view bytes) {
    const auto count =
        static_cast<uint16_t>(std::min<std::size_t>(bytes.size(), data::TransferBytes));
    auto buffer = machine_.memory().span(data_, data::Transfer, count);
    std::copy(bytes.begin(), bytes.begin() + count, buffer.begin());
    platform::Regs regs;
    regs.set_ah(0x40);  // AH=40h write to a handle
    regs.bx = handle;
    regs.cx = count;
    regs.dx = data::Transfer;
    Result result = Call(regs);
    if (result.ok() && result.value < count) return {dos_error::ShortWrite, result.value};
    return result;
}

DosFiles::Result DosFiles::Close(uint16_t handle) {
    open_.erase(handle);
    platform::Regs regs;
    regs.set_ah(0x3E);  // AH=3Eh close a handle
    regs.bx = handle;
    return Call(regs);
}

DosFiles::Result DosFiles::Delete(std::string_view name) {
    if (!PutName(data::FileName, name)) return {dos_error::BadName, 0};
    platform::Regs regs;
    regs.set_ah(0x41);  // AH=41h delete a file
    regs.dx = data::FileName;
    return Call(regs);
}

DosFiles::Result DosFiles::Rename(std::string_view from, std::string_view to) {
    if (!PutName(data::FileName, from) || !PutName(data::SecondName, to))
        return {dos_error::BadName, 0};
    platform::Regs regs;
    regs.set_ah(0x56);  // AH=56h rename DS:DX to ES:DI
    regs.dx = data::FileName;
    regs.di = data::SecondName;
    return Call(regs);
}

bool DosFiles::Exists(std::string_view name) {
    if (!PutName(data::FileName, name)) return false;
    // Find first fills the disk transfer area; the program keeps its own, so the command
    // tail in the PSP stays whole.
    platform::Regs regs;
    regs.set_ah(0x1A);  // AH=1Ah set the disk transfer address
    regs.dx = data::FindBuffer;
    Call(regs);
    regs = {};
    regs.set_ah(0x4E);  // AH=4Eh find the first matching file
    regs.cx = kNormalFile;
    regs.dx = data::FileName;
    return Call(regs).ok();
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
