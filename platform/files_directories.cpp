// Directory entries: drives and current directories, making and removing directories,
// deleting and renaming files, and file attributes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos.h"
#include "platform/machine.h"

namespace platform {

namespace {

// Bits of a DOS attribute byte; of these only read-only has a host counterpart, the owner's write
// permission, so the others are only reported or refused here.
constexpr uint16_t kAttributeReadOnly = 0x01;
constexpr uint16_t kAttributeVolume = 0x08;
constexpr uint16_t kAttributeDirectory = 0x10;
constexpr uint16_t kAttributeArchive = 0x20;
constexpr uint16_t kCurrentDirectoryDone = 0x0100;  // what function 47h leaves in AX

// Returns a result the DOS way: on failure carry is set and AX holds the error code, on success
// carry is clear and AX holds value; answer(r, 0) clears carry and zeroes AX, while answer(r, 5)
// sets carry with AX=5.
void answer(Regs& r, uint16_t error, uint16_t value = 0) {
    r.set_cf(error != 0);
    r.ax = error ? error : value;
}

// Names that a function creates: a bad name there means the path cannot be made.
uint16_t as_path_error(uint16_t error) {
    // Only FileNotFound is changed, and every other code passes through; parse gives FileNotFound
    // when the last component is not a valid DOS name, and a creating function reports that as
    // PathNotFound.
    return error == dos_error::FileNotFound ? dos_error::PathNotFound : error;
}

}  // namespace

// An unmapped drive in DL is ignored without an error, and AL reports the number of drive letters
// either way.
void FileServices::select_drive(Regs& r) {
    if (drives_.mapped(r.dl())) drives_.set_current(r.dl());
    r.set_al(static_cast<uint8_t>(drives_.last_drive()));
}

// AL gets the zero-based drive number, 0 for A.
void FileServices::current_drive(Regs& r) {
    r.set_al(static_cast<uint8_t>(drives_.current()));
}

void FileServices::make_directory(Regs& r) {
    auto where = locate_text({r.ds, r.dx});
    if (where.error) return answer(r, as_path_error(where.error));
    const Located& w = where.value;
    // The name must not resolve to anything yet: an existing file, directory or device name gives
    // AccessDenied.
    if (w.kind != Located::Kind::Missing) return answer(r, dos_error::AccessDenied);
    // A host ENOENT is reported as PathNotFound; every other mkdir failure is AccessDenied.
    if (::mkdir(w.host.c_str(), 0755) != 0)
        return answer(r, errno == ENOENT ? dos_error::PathNotFound : dos_error::AccessDenied);
    // Charged as one sector written for the new directory entry.
    disk_time(w.path.drive, kSectorBytes, true);
    // The directory's access and modification times come from the emulated clock and date rather
    // than the host's, in whole seconds; a failing utimensat does not change the answer.
    TimeOfDay now = time_from_ticks(machine_.clock().ticks());
    timespec times[2] = {{host_time(machine_.clock().date(), now), 0},
                         {host_time(machine_.clock().date(), now), 0}};
    ::utimensat(AT_FDCWD, w.host.c_str(), times, AT_SYMLINK_NOFOLLOW);
    answer(r, 0);
}

void FileServices::remove_directory(Regs& r) {
    auto where = locate_text({r.ds, r.dx});
    if (where.error) return answer(r, as_path_error(where.error));
    const Located& w = where.value;
    // A file or a missing name gives PathNotFound here, not AccessDenied.
    if (w.kind != Located::Kind::Directory) return answer(r, dos_error::PathNotFound);
    // Builds the path below the drive root in the backslash-joined form that current_directory
    // returns, so the two compare as strings; directories {SUB} with name DATA give SUB\DATA.
    std::vector<std::string> named = w.path.directories;
    if (!w.path.name.empty()) named.push_back(w.path.name);
    if (named.empty()) return answer(r, dos_error::AccessDenied);  // the root
    std::string text;
    for (const auto& d : named)
        text += (text.empty() ? "" : "\\") + d;
    // Only an exact match is refused; a parent of the current directory reaches rmdir, which fails
    // because that parent is not empty.
    if (text == drives_.current_directory(w.path.drive))
        return answer(r, dos_error::CurrentDirectory);
    // A directory that still holds anything, even entries DOS cannot see, stays.
    if (::rmdir(w.host.c_str()) != 0) return answer(r, dos_error::AccessDenied);
    disk_time(w.path.drive, kSectorBytes, true);
    answer(r, 0);
}

void FileServices::change_directory(Regs& r) {
    auto where = locate_text({r.ds, r.dx});
    if (where.error) return answer(r, as_path_error(where.error));
    const Located& w = where.value;
    if (w.kind != Located::Kind::Directory) return answer(r, dos_error::PathNotFound);
    // The full component list becomes the current directory of the target's own drive, which need
    // not be the current drive.
    std::vector<std::string> directories = w.path.directories;
    if (!w.path.name.empty()) directories.push_back(w.path.name);
    // Each component counts its length plus one separator, so {ABC, DEF} counts 8 for the stored
    // text ABC\DEF of 7; the bound therefore refuses stored text longer than kMaxCurrentDirectory,
    // and the root counts 0.
    std::size_t length = 0;
    for (const auto& d : directories)
        length += d.size() + 1;
    if (length > Drives::kMaxCurrentDirectory + 1) return answer(r, dos_error::PathNotFound);
    drives_.set_current_directory(w.path.drive, std::move(directories));
    answer(r, 0);
}

void FileServices::current_directory(Regs& r) {
    // DL is 0 for the current drive or 1 for A, so a nonzero DL is shifted down by one to a drive
    // index.
    int drive = r.dl() == 0 ? drives_.current() : r.dl() - 1;
    if (!drives_.mapped(drive)) return answer(r, dos_error::InvalidDrive);
    // The text has no drive letter and no leading backslash and is NUL-terminated at DS:SI; for
    // the root only the NUL is written.
    std::string text = drives_.current_directory(drive);
    Memory& mem = machine_.memory();
    for (uint16_t i = 0; i < text.size(); ++i)
        mem.poke8(r.ds, static_cast<uint16_t>(r.si + i), static_cast<uint8_t>(text[i]));
    mem.poke8(r.ds, static_cast<uint16_t>(r.si + text.size()), 0);
    answer(r, 0, kCurrentDirectoryDone);
}

void FileServices::remove(Regs& r) {
    auto where = locate_text({r.ds, r.dx});
    // Unlike the creating functions, lookup errors pass through unchanged.
    if (where.error) return answer(r, where.error);
    const Located& w = where.value;
    if (w.kind == Located::Kind::Missing) return answer(r, dos_error::FileNotFound);
    // Only plain files that are not read-only are deleted; directories and device names give
    // AccessDenied.
    if (w.kind != Located::Kind::File || w.read_only) return answer(r, dos_error::AccessDenied);
    if (::unlink(w.host.c_str()) != 0) return answer(r, dos_error::AccessDenied);
    disk_time(w.path.drive, kSectorBytes, true);
    answer(r, 0);
}

// The source comes from DS:DX and the target from ES:DI; a directory may be renamed, but a device
// or a path with no name, such as a drive root, may not.
void FileServices::rename(Regs& r) {
    auto from = locate_text({r.ds, r.dx});
    if (from.error) return answer(r, from.error);
    const Located& source = from.value;
    if (source.kind == Located::Kind::Missing) return answer(r, dos_error::FileNotFound);
    if (source.kind == Located::Kind::Device || source.path.name.empty())
        return answer(r, dos_error::AccessDenied);

    bool too_long;
    // The target is read, parsed and located step by step, as locate_text does, so that its drive
    // can be compared with the source's before any lookup.
    std::string text = read_path({r.es, r.di}, too_long);
    if (too_long) return answer(r, dos_error::PathNotFound);
    auto parsed = drives_.parse(text);
    if (parsed.error) return answer(r, as_path_error(parsed.error));
    if (parsed.value.drive != source.path.drive) return answer(r, dos_error::NotSameDevice);
    auto to = locate_path(parsed.value);
    if (to.error) return answer(r, as_path_error(to.error));
    // The host rename would replace an existing target, so any existing target, file or directory,
    // is refused before it runs.
    if (to.value.kind != Located::Kind::Missing) return answer(r, dos_error::AccessDenied);
    if (::rename(source.host.c_str(), to.value.host.c_str()) != 0)
        return answer(r, dos_error::AccessDenied);
    disk_time(source.path.drive, kSectorBytes, true);
    answer(r, 0);
}

void FileServices::attributes(Regs& r) {
    // AL 00h gets and AL 01h sets; any other AL is InvalidFunction before the name is read.
    if (r.al() > 0x01) return answer(r, dos_error::InvalidFunction);
    auto where = locate_text({r.ds, r.dx});
    if (where.error) return answer(r, where.error);
    const Located& w = where.value;
    if (w.kind == Located::Kind::Missing || w.kind == Located::Kind::Device)
        return answer(r, dos_error::FileNotFound);
    if (r.al() == 0x00) {  // AL=00h get: CX
        // A directory gives 10h; a file gives 20h, plus 01h when read-only, so a read-only file
        // gives 21h; the value goes to both CX and AX.
        r.cx =
            w.kind == Located::Kind::Directory
                ? kAttributeDirectory
                : static_cast<uint16_t>(kAttributeArchive | (w.read_only ? kAttributeReadOnly : 0));
        return answer(r, 0, r.cx);
    }
    // AL=01h set from CX: only read-only means anything to the host.
    if (w.kind == Located::Kind::Directory || (r.cx & (kAttributeVolume | kAttributeDirectory)))
        return answer(r, dos_error::AccessDenied);
    struct stat st {};
    if (::stat(w.host.c_str(), &st) != 0) return answer(r, dos_error::FileNotFound);
    // Setting read-only clears all three write bits; clearing it adds back only the owner's, the
    // bit that list reads as read-only; so 0644 with CX=01h becomes 0444, and 0444 with CX=00h
    // becomes 0644.
    mode_t mode = (r.cx & kAttributeReadOnly) ? st.st_mode & ~mode_t{0222} : st.st_mode | S_IWUSR;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits of st_mode.
    if (::chmod(w.host.c_str(), mode & 07777) != 0) return answer(r, dos_error::AccessDenied);
    answer(r, 0);
}

}  // namespace platform
