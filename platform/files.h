// The DOS file system over host directories: DOS names, drive letters mapped to host
// directories, path resolution that never leaves a drive's directory, the system file table
// and the INT 21h file, directory and search functions.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/interrupts.h"

namespace platform {

class Machine;
class Dos;

// ---- DOS names ---------------------------------------------------------------------------

// A name component as a program typed it, made into the DOS form: upper case, the base cut to
// 8 and the extension to 3 characters as DOS cuts them. Empty when a character is not allowed
// in a file name (wildcards included) or there is more than one dot.
std::optional<std::string> dos_name_from_typed(std::string_view typed);
// A host directory entry's name in DOS form; only names that already fit 8.3 (in any case)
// are visible to DOS.
std::optional<std::string> dos_name_from_host(std::string_view host);

// The 11-character directory form of a name ("FOO     TXT"), with "*" filled out with "?".
using SearchTemplate = std::array<char, 11>;
std::optional<SearchTemplate> search_template(std::string_view pattern);
bool template_matches(const SearchTemplate& pattern, std::string_view dos_name);

// The character devices, found by name in every directory, with or without an extension.
enum class Device : uint8_t { Con, Aux, Prn, Nul };
std::optional<Device> device_named(std::string_view dos_name);
std::string_view device_name(Device device);

// ---- host file times ---------------------------------------------------------------------

// Host times stand for the machine's date and time read as UTC, so that a file's time does
// not depend on the host's time zone.
std::time_t host_time(Date date, TimeOfDay time);
// The directory-entry date and time words of a host time: date = (year - 1980) << 9 |
// month << 5 | day, time = hour << 11 | minute << 5 | second / 2.
struct DosStamp {
    uint16_t date = 0;
    uint16_t time = 0;
};
DosStamp dos_stamp(std::time_t host);

// ---- drives and paths --------------------------------------------------------------------

// A path as DOS understands it, made absolute: the drive (0 = A), the directories from the
// root, and the last component (empty when the path names a directory itself).
struct DosPath {
    int drive = 0;
    std::vector<std::string> directories;
    std::string name;

    // "C:\DVAN\NOTES.DOC", or "C:\DVAN" when the name is empty.
    std::string text() const;
};

// A visible entry of a host directory.
struct DirEntry {
    std::string dos_name;
    std::filesystem::path host;  // with symbolic links inside the drive followed
    bool directory = false;
    bool read_only = false;
    bool refused = false;  // a link that leaves the drive, or a host object that is no file
    uint32_t size = 0;
    std::time_t modified = 0;
};

// What a path names on its drive.
struct Located {
    enum class Kind { Missing, File, Directory, Device };
    Kind kind = Kind::Missing;
    DosPath path;
    std::filesystem::path host;  // the entry, or where a new one is created
    Device device = Device::Nul;
    bool read_only = false;
};

template <class T>
struct DosResult {
    uint16_t error = 0;  // a DOS error code; 0 = success
    T value{};
};

class Drives {
  public:
    static constexpr int kDrives = 26;
    static constexpr int kDefaultLastDrive = 5;  // A: to E:, as DOS reports without LASTDRIVE
    static constexpr std::size_t kMaxPath = 128;
    static constexpr std::size_t kMaxCurrentDirectory = 63;

    // Host side. The directory must exist (failure of construction otherwise), except for a
    // removable drive, whose directory is its diskette and may be missing (not ready).
    void map(char letter, const std::filesystem::path& host_directory, bool removable = false);
    // A removable drive with its door open (or no diskette) is not ready.
    void set_ready(char letter, bool ready);

    bool mapped(int drive) const;
    bool ready(int drive) const;
    int current() const { return current_; }
    void set_current(int drive) { current_ = drive; }
    // LASTDRIVE: the number of drive letters DOS answers function 0Eh with.
    int last_drive() const;
    const std::filesystem::path& root(int drive) const { return drives_[drive].root; }

    // The current directory of a drive, without drive or leading backslash ("DVAN\SUB").
    std::string current_directory(int drive) const;
    void set_current_directory(int drive, std::vector<std::string> directories) {
        drives_[drive].current = std::move(directories);
    }

    // Makes a path absolute, lexically: "." and ".." are applied and ".." above the root is
    // an error, as is a name with a character DOS does not allow. With wildcards the last
    // component may hold "?" and "*" and is kept as typed (upper case).
    DosResult<DosPath> parse(std::string_view text, bool wildcards = false) const;
    // Finds a parsed path on its host directory, component by component and case-blind.
    // Errors: path not found, access denied (a refused link on the way), drive not ready.
    DosResult<Located> locate(const DosPath& path) const;

    // The visible entries of a host directory, sorted by DOS name.
    std::vector<DirEntry> list(const std::filesystem::path& directory, int drive) const;
    std::optional<DirEntry> find(const std::filesystem::path& directory, int drive,
                                 std::string_view dos_name) const;

  private:
    struct Drive {
        std::filesystem::path root;  // canonical; empty = not mapped
        bool removable = false;
        bool ready = true;
        std::vector<std::string> current;
    };
    bool inside(int drive, const std::filesystem::path& canonical) const;

    std::array<Drive, kDrives> drives_;
    int current_ = 2;  // C:
};

// ---- the system file table ---------------------------------------------------------------

// One open file or device, shared by every handle duplicated or inherited from the handle
// that opened it.
struct OpenFile {
    enum class Kind { Free, File, Device };
    Kind kind = Kind::Free;
    Device device = Device::Nul;
    int fd = -1;
    int drive = 0;
    uint32_t position = 0;
    uint8_t access = 0;  // 0 read, 1 write, 2 read and write
    bool inherit = true;
    bool written = false;
    uint16_t references = 0;
};

// ---- the file services -------------------------------------------------------------------

class FileServices {
  public:
    static constexpr int kSystemFiles = 40;
    static constexpr uint8_t kUnusedHandle = 0xFF;
    static constexpr uint32_t kSectorBytes = 512;
    // A disk transfer moves at most a track at a time, so a long copy is many BIOS calls.
    static constexpr uint32_t kSectorsPerTransfer = 18;
    // The largest file a FAT16 disk can hold.
    static constexpr uint32_t kMaxFileBytes = 0x7FFFFFFF;

    FileServices(Machine& machine, Dos& dos);
    ~FileServices();
    FileServices(const FileServices&) = delete;
    FileServices& operator=(const FileServices&) = delete;

    Drives& drives() { return drives_; }
    const Drives& drives() const { return drives_; }

    // INT 21h functions: arguments in the registers, results in AX with CF clear, or the
    // error code in AX with CF set.
    void select_drive(Regs& regs);       // AH=0Eh
    void current_drive(Regs& regs);      // AH=19h
    void make_directory(Regs& regs);     // AH=39h
    void remove_directory(Regs& regs);   // AH=3Ah
    void change_directory(Regs& regs);   // AH=3Bh
    void create(Regs& regs);             // AH=3Ch
    void open(Regs& regs);               // AH=3Dh
    void close(Regs& regs);              // AH=3Eh
    void read(Regs& regs);               // AH=3Fh
    void write(Regs& regs);              // AH=40h
    void remove(Regs& regs);             // AH=41h
    void seek(Regs& regs);               // AH=42h
    void attributes(Regs& regs);         // AH=43h
    void device_control(Regs& regs);     // AH=44h
    void duplicate(Regs& regs);          // AH=45h
    void force_duplicate(Regs& regs);    // AH=46h
    void current_directory(Regs& regs);  // AH=47h
    void find_first(Regs& regs);         // AH=4Eh
    void find_next(Regs& regs);          // AH=4Fh
    void rename(Regs& regs);             // AH=56h

    // Handles of a process: the first process gets CON, CON, CON, AUX and PRN; a child gets
    // its parent's inheritable handles; an ending process closes all of its own.
    void open_standard_handles(uint16_t psp);
    void inherit_handles(uint16_t parent_psp, uint16_t child_psp);
    void close_all(uint16_t psp);

    // Byte transfers through a handle of the current process, as functions 3Fh and 40h do
    // them; the console functions use them so that redirected input and output work.
    DosResult<uint16_t> read_handle(uint16_t handle, FarPtr to, uint16_t count);
    DosResult<uint16_t> write_handle(uint16_t handle, FarPtr from, uint16_t count);
    // Whether a handle of the current process is the console device.
    bool is_console(uint16_t handle) const;

  private:
    struct Search {
        std::filesystem::path directory;
        int drive;
    };

    uint8_t* handle_table(uint16_t psp) const;
    DosResult<uint8_t> file_of(uint16_t handle) const;  // system file table index
    DosResult<uint16_t> free_handle() const;
    DosResult<uint8_t> free_file() const;
    void release(uint8_t index);
    DosResult<uint16_t> open_located(const Located& where, uint8_t access, bool inherit,
                                     bool truncate, bool read_only);
    DosResult<Located> locate_text(FarPtr text, bool wildcards = false);
    DosResult<Located> locate_path(const DosPath& path);
    std::string read_path(FarPtr text, bool& too_long) const;
    void disk_time(int drive, uint32_t bytes, bool writing);
    uint16_t device_write(Device device, FarPtr from, uint16_t count, uint16_t& done);
    DosResult<uint16_t> device_read(Device device, FarPtr to, uint16_t count);
    void copy_to_memory(FarPtr to, const uint8_t* from, uint16_t count);
    void copy_from_memory(uint8_t* to, FarPtr from, uint16_t count) const;
    void stamp(int fd);
    uint16_t search(FarPtr dta);
    uint16_t search_index(const std::filesystem::path& directory, int drive);

    Machine& machine_;
    Dos& dos_;
    Drives drives_;
    std::array<OpenFile, kSystemFiles> files_;
    std::vector<Search> searches_;  // directories that a search record in some DTA refers to
    std::vector<uint8_t> buffer_;   // one transfer's bytes on their way to or from the host
};

}  // namespace platform
