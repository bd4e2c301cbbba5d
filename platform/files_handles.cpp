// Handles: each process's table of 20 handles in its PSP, pointing into the system file
// table; create, open, close, read, write, seek, duplicate and device control; the disk time
// that transfers take and the critical errors of a removable drive and of the printer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos.h"
#include "platform/machine.h"

namespace platform {

namespace {

// Access codes from the low three bits of AL on open; codes 3 to 7 are refused.
constexpr uint8_t kAccessRead = 0;
constexpr uint8_t kAccessWrite = 1;
constexpr uint8_t kAccessBoth = 2;
constexpr uint8_t kAccessMask = 0x07;
// Bit 7 of the open mode keeps the handle out of child processes.
constexpr uint8_t kNoInherit = 0x80;
constexpr uint16_t kAttributeReadOnly = 0x01;
constexpr uint16_t kAttributeVolume = 0x08;
constexpr uint16_t kAttributeDirectory = 0x10;
// Bit 80h marks a device; for a file, 40h means not written yet and the low bits hold the drive.
constexpr uint16_t kDeviceInfoDevice = 0x0080;
constexpr uint16_t kDeviceInfoNotWritten = 0x0040;
constexpr uint8_t kSeekFromStart = 0, kSeekFromEnd = 2;

// missing is the code for ENOENT, since open reports FileNotFound and create PathNotFound;
// anything not listed becomes AccessDenied.
uint16_t error_from_errno(int error, uint16_t missing) {
    switch (error) {
        case ENOENT:
            return missing;
        case ENOTDIR:
            return dos_error::PathNotFound;
        case EMFILE:
        case ENFILE:
            return dos_error::TooManyOpenFiles;
        default:
            return dos_error::AccessDenied;
    }
}

uint16_t device_information(Device device) {
    switch (device) {
        case Device::Con:
            return kDeviceInfoDevice | 0x53;  // input, output, fast console, not EOF
        case Device::Nul:
            return kDeviceInfoDevice | 0x44;  // the null device, not EOF
        default:
            // AUX and PRN get only the device and not-EOF bits.
            return kDeviceInfoDevice | 0x40;
    }
}

}  // namespace

FileServices::FileServices(Machine& machine, Dos& dos)
    : machine_(machine), dos_(dos), buffer_(0x10000) {}

FileServices::~FileServices() {
    // Every host descriptor is closed whatever its reference count, and written files first take
    // the emulated time.
    for (auto& file : files_) {
        if (file.kind != OpenFile::Kind::File) continue;
        if (file.written) stamp(file.fd);
        ::close(file.fd);
    }
}

// ---- handle tables -----------------------------------------------------------------------

uint8_t* FileServices::handle_table(uint16_t psp_segment) const {
    // The far pointer is read from the PSP, offset at HandleTable and segment two bytes later, so
    // a table moved elsewhere is followed; each of its kHandleCount bytes is a system file index
    // or kUnusedHandle.
    Memory& mem = machine_.memory();
    FarPtr table{mem.peek16(psp_segment, psp::HandleTable + 2),
                 mem.peek16(psp_segment, psp::HandleTable)};
    return mem.span(table.segment, table.offset, psp::kHandleCount).data();
}

DosResult<uint8_t> FileServices::file_of(uint16_t handle) const {
    if (handle >= psp::kHandleCount) return {dos_error::InvalidHandle};
    uint8_t index = handle_table(dos_.current_psp())[handle];
    // Any byte that is not the index of a system file in use, kUnusedHandle included, is an
    // invalid handle.
    if (index >= kSystemFiles || files_[index].kind == OpenFile::Kind::Free)
        return {dos_error::InvalidHandle};
    return {0, index};
}

DosResult<uint16_t> FileServices::free_handle() const {
    const uint8_t* table = handle_table(dos_.current_psp());
    // The lowest free number is chosen, so after handle 3 closes the next open gets 3 again.
    for (uint16_t h = 0; h < psp::kHandleCount; ++h)
        if (table[h] == kUnusedHandle) return {0, h};
    return {dos_error::TooManyOpenFiles};
}

DosResult<uint8_t> FileServices::free_file() const {
    for (uint8_t i = 0; i < kSystemFiles; ++i)
        if (files_[i].kind == OpenFile::Kind::Free) return {0, i};
    return {dos_error::TooManyOpenFiles};
}

void FileServices::release(uint8_t index) {
    OpenFile& file = files_[index];
    // Shared entries stay open until their last reference goes; then a written file is stamped
    // before its descriptor closes, closing PRN ends the print job, and the slot returns to Free.
    if (--file.references > 0) return;
    if (file.kind == OpenFile::Kind::File) {
        if (file.written) stamp(file.fd);
        ::close(file.fd);
    } else if (file.device == Device::Prn) {
        machine_.printer().end_job();
    }
    file = OpenFile{};
}

bool FileServices::is_console(uint16_t handle) const {
    auto index = file_of(handle);
    return index.error == 0 && files_[index.value].kind == OpenFile::Kind::Device &&
           files_[index.value].device == Device::Con;
}

void FileServices::open_standard_handles(uint16_t psp_segment) {
    uint8_t* table = handle_table(psp_segment);
    // Takes fresh system file slots on each call: one console entry behind handles 0 to 2 with
    // three references, then AUX for both directions and PRN for writing only.
    std::fill_n(table, psp::kHandleCount, kUnusedHandle);
    auto open_device = [&](Device device, uint8_t access, uint16_t references) {
        uint8_t index = free_file().value;
        files_[index] = {OpenFile::Kind::Device, device, -1, 0, 0, access, true, false, references};
        return index;
    };
    uint8_t console = open_device(Device::Con, kAccessBoth, 3);
    table[0] = table[1] = table[2] = console;  // standard input, output and error
    table[3] = open_device(Device::Aux, kAccessBoth, 1);
    table[4] = open_device(Device::Prn, kAccessWrite, 1);
}

void FileServices::inherit_handles(uint16_t parent_psp, uint16_t child_psp) {
    const uint8_t* parent = handle_table(parent_psp);
    uint8_t* child = handle_table(child_psp);
    for (uint16_t h = 0; h < psp::kHandleCount; ++h) {
        uint8_t index = parent[h];
        // A handle passes only when it is open and inheritable; each one passed adds a reference,
        // so the file stays open until both processes close it, and the rest are unused in the
        // child.
        bool passes = index < kSystemFiles && files_[index].kind != OpenFile::Kind::Free &&
                      files_[index].inherit;
        child[h] = passes ? index : kUnusedHandle;
        if (passes) ++files_[index].references;
    }
}

void FileServices::close_all(uint16_t psp_segment) {
    uint8_t* table = handle_table(psp_segment);
    for (uint16_t h = 0; h < psp::kHandleCount; ++h) {
        // The entry is cleared before release, so the table never points at a slot that has been
        // freed.
        uint8_t index = std::exchange(table[h], kUnusedHandle);
        if (index < kSystemFiles && files_[index].kind != OpenFile::Kind::Free) release(index);
    }
}

// ---- paths -------------------------------------------------------------------------------

std::string FileServices::read_path(FarPtr text, bool& too_long) const {
    // At most kMaxPath+1 bytes are read; a longer result means no terminator came within kMaxPath
    // bytes.
    std::string path = machine_.memory().string_at(text, Drives::kMaxPath + 1);
    too_long = path.size() > Drives::kMaxPath;
    return path;
}

DosResult<Located> FileServices::locate_path(const DosPath& path) {
    DosResult<Located> found;
    // The lookup runs inside dos_.with_critical_errors for the path's drive, and its error code is
    // what that call receives.
    dos_.with_critical_errors({false, path.drive}, [&] {
        found = drives_.locate(path);
        return found.error;
    });
    // Finding a file reads a directory sector; the devices are known without the disk.
    if (found.error == 0 && found.value.kind != Located::Kind::Device)
        disk_time(path.drive, kSectorBytes, false);
    return found;
}

// A path longer than kMaxPath gives PathNotFound before it is parsed.
DosResult<Located> FileServices::locate_text(FarPtr text, bool wildcards) {
    bool too_long;
    std::string path = read_path(text, too_long);
    if (too_long) return {dos_error::PathNotFound};
    auto parsed = drives_.parse(path, wildcards);
    if (parsed.error) return {parsed.error};
    return locate_path(parsed.value);
}

// ---- transfers ---------------------------------------------------------------------------

void FileServices::disk_time(int drive, uint32_t bytes, bool writing) {
    // The disk BIOS moves the sectors while interrupts run, so time passes and a resident
    // program sees the disk busy.
    constexpr uint8_t kFirstHardDisk = 0x80;
    // Drives 0 and 1 are the diskettes with DL 00h and 01h; later drives are hard disks from 80h,
    // so C is 80h and D 81h.
    constexpr int kDiskettes = 2;
    // Rounded up to whole sectors: 1 byte costs one sector, 513 bytes two, and 0 bytes none.
    uint32_t sectors = (bytes + kSectorBytes - 1) / kSectorBytes;
    while (sectors > 0) {
        // Each INT 13h request moves at most kSectorsPerTransfer sectors from cylinder 0, sector 1
        // with ES at seg::Dos; the registers it returns are not examined.
        uint32_t now = std::min(sectors, kSectorsPerTransfer);
        Regs r;
        r.set_ah(writing ? 0x03 : 0x02);  // AH=02h read, AH=03h write sectors
        r.set_al(static_cast<uint8_t>(now));
        r.cx = 0x0001;
        r.set_dl(
            static_cast<uint8_t>(drive < kDiskettes ? drive : kFirstHardDisk + drive - kDiskettes));
        r.es = seg::Dos;
        machine_.int86(0x13, r);
        sectors -= now;
    }
}

void FileServices::copy_to_memory(FarPtr to, const uint8_t* from, uint16_t count) {
    Memory& mem = machine_.memory();
    // The fast path needs the whole range inside one segment and inside memory, so offset FFF0h
    // with count 20h takes the slower write.
    if (uint32_t{to.offset} + count <= 0x10000 && to.linear() + count <= Memory::kSize) {
        if (count) std::memcpy(mem.span(to.segment, to.offset, count).data(), from, count);
        return;
    }
    mem.write(to, {from, count});  // a transfer that wraps at the end of its segment
}

void FileServices::copy_from_memory(uint8_t* to, FarPtr from, uint16_t count) const {
    const Memory& mem = machine_.memory();
    // The same test as copy_to_memory, with reading in place of writing.
    if (uint32_t{from.offset} + count <= 0x10000 && from.linear() + count <= Memory::kSize) {
        if (count) std::memcpy(to, mem.span(from.segment, from.offset, count).data(), count);
        return;
    }
    mem.read(from, {to, count});
}

void FileServices::stamp(int fd) {
    TimeOfDay now = time_from_ticks(machine_.clock().ticks());
    timespec times[2];
    // Access and modification times come from the emulated clock, hundredths turned into
    // nanoseconds: 37 hundredths give 370,000,000 ns.
    times[0].tv_sec = times[1].tv_sec = host_time(machine_.clock().date(), now);
    times[0].tv_nsec = times[1].tv_nsec = now.hundredths * 10'000'000L;
    ::futimens(fd, times);
}

DosResult<uint16_t> FileServices::device_read(Device device, FarPtr to, uint16_t count) {
    // Only the console has input; its count comes from console_read.
    if (device == Device::Con) return {0, dos_.console_read(to, count)};
    return {0, 0};  // NUL, AUX and PRN have nothing to read
}

// done is both the count so far and the place to resume, so a retried print goes on from the
// refused character; NUL and AUX take every byte at once without output.
uint16_t FileServices::device_write(Device device, FarPtr from, uint16_t count, uint16_t& done) {
    Memory& mem = machine_.memory();
    if (device == Device::Con) {
        for (; done < count; ++done)
            dos_.console_output(mem.peek8(from + done));
        return 0;
    }
    if (device != Device::Prn) {
        done = count;
        return 0;
    }
    // A character the printer refuses is a critical error; Retry sends it again.
    return dos_.with_critical_errors({true, 0, Device::Prn, true}, [&]() -> uint16_t {
        for (; done < count; ++done) {
            Regs r;
            r.set_ah(0x00);  // AH=00h print a character
            r.set_al(mem.peek8(from + done));
            r.dx = 0;
            machine_.int86(0x17, r);
            // Out of paper is tested first, then timeout, then I/O error, so a status with several
            // bits set reports the first of these.
            if (r.ah() & Printer::kOutOfPaper) return dos_error::OutOfPaper;
            if (r.ah() & Printer::kTimeout) return dos_error::NotReady;
            if (r.ah() & Printer::kIoError) return dos_error::WriteFault;
        }
        return 0;
    });
}

DosResult<uint16_t> FileServices::read_handle(uint16_t handle, FarPtr to, uint16_t count) {
    auto index = file_of(handle);
    if (index.error) return {index.error};
    OpenFile& file = files_[index.value];
    // Write-only handles cannot read; devices go to device_read; files are tested for readiness
    // first.
    if (file.access == kAccessWrite) return {dos_error::AccessDenied};
    if (file.kind == OpenFile::Kind::Device) return device_read(file.device, to, count);

    uint16_t error = dos_.with_critical_errors({false, file.drive}, [&] {
        return drives_.ready(file.drive) ? uint16_t{0} : dos_error::NotReady;
    });
    if (error) return {error};
    ssize_t got;
    // pread at the entry's own position leaves the host offset unused, so handles sharing an entry
    // share one position; EINTR is retried, and at or past the end fewer bytes, or none, come
    // back.
    do {
        got = ::pread(file.fd, buffer_.data(), count, static_cast<off_t>(file.position));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return {dos_error::AccessDenied};
    // Disk time is charged only for the bytes actually read.
    disk_time(file.drive, static_cast<uint32_t>(got), false);
    copy_to_memory(to, buffer_.data(), static_cast<uint16_t>(got));
    file.position += static_cast<uint32_t>(got);
    return {0, static_cast<uint16_t>(got)};
}

DosResult<uint16_t> FileServices::write_handle(uint16_t handle, FarPtr from, uint16_t count) {
    auto index = file_of(handle);
    if (index.error) return {index.error};
    OpenFile& file = files_[index.value];
    if (file.access == kAccessRead) return {dos_error::AccessDenied};
    if (file.kind == OpenFile::Kind::Device) {
        uint16_t done = 0;
        uint16_t error = device_write(file.device, from, count, done);
        return {error, done};
    }

    uint16_t error = dos_.with_critical_errors({false, file.drive, Device::Nul, true}, [&] {
        return drives_.ready(file.drive) ? uint16_t{0} : dos_error::NotReady;
    });
    if (error) return {error};
    // Marked written even for the truncating form, so closing stamps the time.
    file.written = true;
    if (count == 0) {  // a write of nothing sets the file's length to the file pointer
        // ftruncate also extends the file with zeros when the pointer lies past its end.
        if (::ftruncate(file.fd, static_cast<off_t>(file.position)) != 0)
            return {dos_error::AccessDenied};
        return {0, 0};
    }
    // What does not fit on the disk is not written; the count tells how much was.
    uint16_t fits =
        file.position >= kMaxFileBytes
            ? 0
            : static_cast<uint16_t>(std::min<uint32_t>(count, kMaxFileBytes - file.position));
    copy_from_memory(buffer_.data(), from, fits);
    disk_time(file.drive, fits, true);
    uint16_t done = 0;
    // Partial writes are continued; an error or a zero write stops the loop, and the shorter count
    // is returned without an error.
    while (done < fits) {
        ssize_t put = ::pwrite(file.fd, buffer_.data() + done, fits - done,
                               static_cast<off_t>(file.position) + done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done = static_cast<uint16_t>(done + put);
    }
    file.position += done;
    return {0, done};
}

// ---- INT 21h functions -------------------------------------------------------------------

DosResult<uint16_t> FileServices::open_located(const Located& where, uint8_t access, bool inherit,
                                               bool create, bool read_only) {
    // A handle and a system file slot are both taken before the host file is touched, so running
    // out of either leaves the disk unchanged.
    auto handle = free_handle();
    if (handle.error) return handle;
    auto index = free_file();
    if (index.error) return {index.error};
    OpenFile file;
    file.access = access;
    file.inherit = inherit;
    file.drive = where.path.drive;
    file.references = 1;
    if (where.kind == Located::Kind::Device) {
        file.kind = OpenFile::Kind::Device;
        file.device = where.device;
    } else {
        // locate has already resolved links, so a link found at the final name now is refused by
        // the host (ELOOP, reported as AccessDenied); O_CLOEXEC keeps descriptors out of host
        // child processes.
        int flags = O_CLOEXEC | O_NOFOLLOW;
        // Create always opens read-write and empties an existing file, whatever access is given.
        if (create)
            flags |= O_RDWR | O_CREAT | O_TRUNC;
        else
            flags |= access == kAccessRead ? O_RDONLY : access == kAccessWrite ? O_WRONLY : O_RDWR;
        // The mode applies only when the host creates the file, and the host's umask still narrows
        // it.
        int fd = ::open(where.host.c_str(), flags, read_only ? 0444 : 0644);
        if (fd < 0)
            return {error_from_errno(errno,
                                     create ? dos_error::PathNotFound : dos_error::FileNotFound)};
        if (create && read_only) ::fchmod(fd, 0444);  // also when an existing file was emptied
        file.kind = OpenFile::Kind::File;
        file.fd = fd;
        file.written = create;  // a created file takes the time of its creation
    }
    files_[index.value] = file;
    // The handle entry is written last, after the slot is filled.
    handle_table(dos_.current_psp())[handle.value] = index.value;
    return handle;
}

void FileServices::create(Regs& r) {
    auto done = [&](DosResult<uint16_t> result) {
        r.ax = result.error ? result.error : result.value;
        r.set_cf(result.error != 0);
    };
    // Volume and directory bits are refused; other attribute bits besides read-only are not kept.
    if (r.cx & (kAttributeVolume | kAttributeDirectory)) return done({dos_error::AccessDenied});
    auto where = locate_text({r.ds, r.dx});
    if (where.error)
        return done(
            {where.error == dos_error::FileNotFound ? dos_error::PathNotFound : where.error});
    const Located& w = where.value;
    if (w.kind == Located::Kind::Directory || (w.kind == Located::Kind::File && w.read_only))
        return done({dos_error::AccessDenied});
    // A created handle is read-write and inheritable.
    done(open_located(w, kAccessBoth, true, true, r.cx & kAttributeReadOnly));
}

void FileServices::open(Regs& r) {
    auto done = [&](DosResult<uint16_t> result) {
        r.ax = result.error ? result.error : result.value;
        r.set_cf(result.error != 0);
    };
    // Bits 3 to 6 of AL are ignored; bit 7 alone decides inheritance.
    uint8_t access = r.al() & kAccessMask;
    if (access > kAccessBoth) return done({dos_error::InvalidAccess});
    auto where = locate_text({r.ds, r.dx});
    if (where.error) return done({where.error});
    const Located& w = where.value;
    if (w.kind == Located::Kind::Missing) return done({dos_error::FileNotFound});
    if (w.kind == Located::Kind::Directory || (w.read_only && access != kAccessRead))
        return done({dos_error::AccessDenied});
    done(open_located(w, access, !(r.al() & kNoInherit), false, false));
}

void FileServices::close(Regs& r) {
    auto index = file_of(r.bx);
    if (index.error) {
        r.ax = index.error;
        r.set_cf(true);
        return;
    }
    // The entry is cleared before release, as close_all does.
    handle_table(dos_.current_psp())[r.bx] = kUnusedHandle;
    release(index.value);
}

void FileServices::read(Regs& r) {
    auto result = read_handle(r.bx, {r.ds, r.dx}, r.cx);
    r.ax = result.error ? result.error : result.value;
    r.set_cf(result.error != 0);
}

void FileServices::write(Regs& r) {
    auto result = write_handle(r.bx, {r.ds, r.dx}, r.cx);
    r.ax = result.error ? result.error : result.value;
    r.set_cf(result.error != 0);
}

void FileServices::seek(Regs& r) {
    auto fail = [&](uint16_t error) {
        r.ax = error;
        r.set_cf(true);
    };
    auto index = file_of(r.bx);
    if (index.error) return fail(index.error);
    // AL 00h moves from the start, 01h from the current position, 02h from the end.
    if (r.al() > kSeekFromEnd) return fail(dos_error::InvalidFunction);
    OpenFile& file = files_[index.value];
    if (file.kind == OpenFile::Kind::Device) {
        // Devices have no position; DX:AX is reported as 0.
        r.ax = r.dx = 0;
        return;
    }
    int64_t base = file.position;
    if (r.al() == kSeekFromStart) {
        base = 0;
    } else if (r.al() == kSeekFromEnd) {
        struct stat st {};
        if (::fstat(file.fd, &st) != 0) return fail(dos_error::AccessDenied);
        base = st.st_size;
    }
    // The offset is signed for moves from here and from the end; DOS keeps 32 bits of the sum.
    int64_t offset = r.al() == kSeekFromStart
                         ? int64_t{uint32_t{r.cx} << 16 | r.dx}
                         : int64_t{static_cast<int32_t>(uint32_t{r.cx} << 16 | r.dx)};
    // From position 1 a move of FFFFh:FFFEh (-2) gives FFFFFFFFh.
    file.position = static_cast<uint32_t>(base + offset);
    // The new position comes back in DX:AX.
    r.dx = static_cast<uint16_t>(file.position >> 16);
    r.ax = static_cast<uint16_t>(file.position);
}

void FileServices::device_control(Regs& r) {
    auto index = file_of(r.bx);
    if (index.error) {
        r.ax = index.error;
        r.set_cf(true);
        return;
    }
    const OpenFile& file = files_[index.value];
    switch (r.al()) {
        case 0x00:  // AL=00h device information in DX
            // A file on drive C that was never written gives 42h; once written, 02h.
            r.dx = file.kind == OpenFile::Kind::Device
                       ? device_information(file.device)
                       : static_cast<uint16_t>(file.drive |
                                               (file.written ? 0 : kDeviceInfoNotWritten));
            r.ax = r.dx;
            break;
        default:
            r.ax = dos_error::InvalidFunction;
            r.set_cf(true);
            break;
    }
}

// The copy is the lowest free handle and shares the entry, and with it the file position, of the
// original.
void FileServices::duplicate(Regs& r) {
    auto index = file_of(r.bx);
    auto handle = index.error ? DosResult<uint16_t>{index.error} : free_handle();
    if (handle.error) {
        r.ax = handle.error;
        r.set_cf(true);
        return;
    }
    handle_table(dos_.current_psp())[handle.value] = index.value;
    ++files_[index.value].references;
    r.ax = handle.value;
}

void FileServices::force_duplicate(Regs& r) {
    auto index = file_of(r.bx);
    if (index.error || r.cx >= psp::kHandleCount) {
        r.ax = dos_error::InvalidHandle;
        r.set_cf(true);
        return;
    }
    // Duplicating a handle onto itself changes nothing.
    if (r.cx == r.bx) return;
    // The target handle is closed first if it is open: this is how output is redirected.
    if (auto old = file_of(r.cx); old.error == 0) release(old.value);
    // The target now shares the source's entry and position.
    handle_table(dos_.current_psp())[r.cx] = index.value;
    ++files_[index.value].references;
}

}  // namespace platform
