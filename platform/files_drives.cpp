// Drive letters over host directories: paths made absolute, then found component by
// component, case-blind, without ever leaving the drive's directory.
#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>

#include "platform/dos_error.h"
#include "platform/files.h"

namespace platform {

namespace {

// Maps a letter of either case to 0 to 25; any other character throws, so a bad letter given to
// map or set_ready stops at once instead of indexing outside drives_.
int drive_index(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') throw std::invalid_argument("no such drive letter");
    return letter - 'A';
}

// Both slash forms count as separators.
bool separator(char c) {
    return c == '\\' || c == '/';
}

// A canonical path has every link and dot component resolved; an empty result stands for a path
// that does not exist or cannot be resolved.
std::filesystem::path canonical_or_empty(const std::filesystem::path& p) {
    std::error_code ec;
    auto result = std::filesystem::canonical(p, ec);
    return ec ? std::filesystem::path{} : result;
}

}  // namespace

// Drive 2 with nothing below it gives C:\, while {SUB} with name FILE.TXT gives C:\SUB\FILE.TXT;
// only the bare root gets a trailing backslash.
std::string DosPath::text() const {
    std::string s{static_cast<char>('A' + drive), ':'};
    for (const auto& d : directories)
        s += "\\" + d;
    if (!name.empty()) s += "\\" + name;
    if (s.size() == 2) s += "\\";
    return s;
}

// A fixed drive's directory must exist now; a removable one may be mapped to a directory that does
// not exist yet, kept as an absolute normalised path that ready checks later.
void Drives::map(char letter, const std::filesystem::path& host_directory, bool removable) {
    Drive& drive = drives_[drive_index(letter)];
    std::filesystem::path root = canonical_or_empty(host_directory);
    std::error_code ec;
    if (root.empty() || !std::filesystem::is_directory(root, ec)) {
        if (!removable)
            throw std::invalid_argument("drive directory " + host_directory.string() +
                                        " does not exist");
        root = std::filesystem::absolute(host_directory).lexically_normal();
    }
    // Mapping again resets the drive to ready, with its current directory at the root.
    drive = Drive{root, removable, true, {}};
}

void Drives::set_ready(char letter, bool ready) {
    drives_[drive_index(letter)].ready = ready;
}

bool Drives::mapped(int drive) const {
    return drive >= 0 && drive < kDrives && !drives_[drive].root.empty();
}

// A drive is ready only when it is mapped, not marked not ready and its root is a directory at
// this moment, so a removable drive's directory may appear and vanish.
bool Drives::ready(int drive) const {
    if (!mapped(drive) || !drives_[drive].ready) return false;
    std::error_code ec;
    return std::filesystem::is_directory(drives_[drive].root, ec);
}

// The result is never below kDefaultLastDrive; a mapped drive d raises it to at least d+1, so
// mapping Z gives 26.
int Drives::last_drive() const {
    int last = kDefaultLastDrive;
    for (int d = 0; d < kDrives; ++d)
        if (mapped(d)) last = std::max(last, d + 1);
    return last;
}

// Components are joined by backslashes with no leading one, so the root gives an empty string;
// drive must be a valid index, as it is not checked here.
std::string Drives::current_directory(int drive) const {
    std::string s;
    for (const auto& d : drives_[drive].current)
        s += (s.empty() ? "" : "\\") + d;
    return s;
}

// Starts on the current drive and takes a drive prefix if present; unless the rest starts with a
// separator, the drive's current directory is taken as the starting point, and then one component
// is consumed on each turn of the loop.
DosResult<DosPath> Drives::parse(std::string_view text, bool wildcards) const {
    DosPath path{current_, {}, {}};
    if (text.size() >= 2 && text[1] == ':') {
        char letter = text[0];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        // A prefix that is not a letter gives PathNotFound, as does an unmapped drive below.
        if (letter < 'A' || letter > 'Z') return {dos_error::PathNotFound};
        path.drive = letter - 'A';
        text.remove_prefix(2);
    }
    if (!mapped(path.drive)) return {dos_error::PathNotFound};
    if (!text.empty() && separator(text.front()))
        text.remove_prefix(1);
    else
        path.directories = drives_[path.drive].current;

    while (true) {
        std::size_t end = 0;
        while (end < text.size() && !separator(text[end]))
            ++end;
        std::string_view component = text.substr(0, end);
        bool last = end == text.size();
        // .. can also climb out of directories inherited from the current directory, but never
        // above the root.
        if (component == "..") {
            if (path.directories.empty()) return {dos_error::PathNotFound};  // above the root
            path.directories.pop_back();
        } else if (component.empty() || component == ".") {
            if (component.empty() && !last) return {dos_error::PathNotFound};  // "\\"
        } else if (last) {
            // With wildcards the last component is kept as typed, upper-cased, once
            // search_template accepts it; otherwise it must convert to a DOS name; a bad last
            // component gives FileNotFound and a bad middle one PathNotFound.
            if (wildcards) {
                if (!search_template(component)) return {dos_error::FileNotFound};
                for (char c : component)
                    path.name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A')
                                                             : c);
            } else {
                auto name = dos_name_from_typed(component);
                if (!name) return {dos_error::FileNotFound};
                path.name = *name;
            }
        } else {
            auto name = dos_name_from_typed(component);
            if (!name) return {dos_error::PathNotFound};
            path.directories.push_back(*name);
        }
        if (last) break;
        text.remove_prefix(end + 1);
    }
    return {0, std::move(path)};
}

// Compares whole path elements, so the file is inside when every element of the root leads its
// path; a root /d/c therefore does not contain /d/cd.
bool Drives::inside(int drive, const std::filesystem::path& canonical) const {
    // A diskette directory may have appeared after the drive was mapped.
    const auto root = canonical_or_empty(drives_[drive].root);
    if (root.empty()) return false;
    return std::mismatch(root.begin(), root.end(), canonical.begin(), canonical.end()).first ==
           root.end();
}

// Host names with no DOS form are skipped, while links leading elsewhere and special files are
// kept but marked refused, so a lookup reports AccessDenied instead of a missing name; an
// unreadable directory gives an empty list, as the iterator starts at its end when ec is set.
std::vector<DirEntry> Drives::list(const std::filesystem::path& directory, int drive) const {
    std::vector<DirEntry> entries;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(directory, ec)) {
        auto dos_name = dos_name_from_host(item.path().filename().string());
        if (!dos_name) continue;
        DirEntry entry{*dos_name, item.path()};
        struct stat st {};
        // An entry whose lstat fails, such as one deleted after it was listed, is skipped.
        if (::lstat(item.path().c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            // A link is followed only when it ends inside this drive.
            auto target = canonical_or_empty(item.path());
            // A link is refused when it dangles, leaves the drive or cannot be stat'ed; otherwise
            // st now describes the target and host becomes the resolved path.
            if (target.empty() || !inside(drive, target) || ::stat(target.c_str(), &st) != 0)
                entry.refused = true;
            else
                entry.host = target;
        }
        if (!entry.refused) {
            if (S_ISDIR(st.st_mode)) {
                entry.directory = true;
            } else if (S_ISREG(st.st_mode)) {
                // Sizes that do not fit the 32-bit DOS field are clamped to 0xFFFFFFFF.
                entry.size = static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
                // Read-only follows the owner's write bit only, matching the attribute functions.
                entry.read_only = (st.st_mode & S_IWUSR) == 0;
            } else {
                entry.refused = true;  // pipes, sockets and device nodes are not files
            }
            entry.modified = st.st_mtime;
        }
        entries.push_back(std::move(entry));
    }
    // Two host names that differ only in case are one DOS name: the first in byte order wins.
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
        // Sorting by DOS name and then by host path puts the byte-order first host name at the
        // head of each group, and unique keeps the first entry of each run.
        return a.dos_name != b.dos_name ? a.dos_name < b.dos_name : a.host < b.host;
    });
    entries.erase(
        std::unique(entries.begin(), entries.end(),
                    [](const DirEntry& a, const DirEntry& b) { return a.dos_name == b.dos_name; }),
        entries.end());
    return entries;
}

std::optional<DirEntry> Drives::find(const std::filesystem::path& directory, int drive,
                                     std::string_view dos_name) const {
    // The whole directory is listed again for each lookup, so each component of a path costs one
    // full listing.
    for (auto& entry : list(directory, drive))
        if (entry.dos_name == dos_name) return entry;
    return std::nullopt;
}

// Walks the directories from the drive root, matching each component by DOS name so that host case
// does not matter and links out of the drive are refused; a removable drive that is not ready
// gives NotReady, a fixed one PathNotFound.
DosResult<Located> Drives::locate(const DosPath& path) const {
    if (!mapped(path.drive)) return {dos_error::PathNotFound};
    if (!ready(path.drive))
        return {drives_[path.drive].removable ? dos_error::NotReady : dos_error::PathNotFound};
    Located where;
    where.path = path;
    std::filesystem::path directory = drives_[path.drive].root;
    for (const auto& component : path.directories) {
        auto entry = find(directory, path.drive, component);
        if (!entry) return {dos_error::PathNotFound};
        if (entry->refused) return {dos_error::AccessDenied};
        if (!entry->directory) return {dos_error::PathNotFound};
        directory = entry->host;
    }
    // An empty name means the path is itself a directory, such as the root.
    if (path.name.empty()) {
        where.kind = Located::Kind::Directory;
        where.host = directory;
        return {0, std::move(where)};
    }
    // A device name is recognised in any directory before the disk is searched, so it hides a file
    // of the same name.
    if (auto device = device_named(path.name)) {
        where.kind = Located::Kind::Device;
        where.device = *device;
        return {0, std::move(where)};
    }
    auto entry = find(directory, path.drive, path.name);
    // A missing name is not an error: host is set to where the DOS name would go, so a file
    // created there gets the upper-case DOS name on the host.
    if (!entry) {
        where.host = directory / path.name;
        return {0, std::move(where)};
    }
    if (entry->refused) return {dos_error::AccessDenied};
    where.kind = entry->directory ? Located::Kind::Directory : Located::Kind::File;
    where.host = entry->host;
    where.read_only = entry->read_only;
    return {0, std::move(where)};
}

}  // namespace platform
