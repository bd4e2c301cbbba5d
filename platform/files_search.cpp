// Find first and find next: the search record in the disk transfer area, matching names
// against the 11-character template, and the entry found.
#include <sys/stat.h>

#include "platform/dos.h"
#include "platform/machine.h"

namespace platform {

namespace {

// The 43 bytes of a search in the DTA: DOS's own part first, then the entry found.
namespace dta {
// These are offsets into the record at the DTA. find_next gets no path, so everything needed to
// resume is kept here: the template, the attributes asked for, the next listing index to try and
// the directory's index in searches_.
inline constexpr uint16_t Drive = 0;
inline constexpr uint16_t Template = 1;  // 11 bytes
inline constexpr uint16_t SearchAttributes = 12;
inline constexpr uint16_t NextEntry = 13;
inline constexpr uint16_t Directory = 15;  // which searched directory, counted from 1
inline constexpr uint16_t Attributes = 21;
inline constexpr uint16_t Time = 22;
inline constexpr uint16_t Date = 24;
inline constexpr uint16_t Size = 26;
inline constexpr uint16_t Name = 30;  // 13 bytes, NUL-ended
inline constexpr uint16_t kNameBytes = 13;
}  // namespace dta

constexpr uint8_t kAttributeReadOnly = 0x01;
constexpr uint8_t kAttributeVolume = 0x08;
constexpr uint8_t kAttributeDirectory = 0x10;
constexpr uint8_t kAttributeArchive = 0x20;

}  // namespace

// This returns a 1-based index that fits the record's 16-bit field, so 0 stays free and search
// treats it as no search. The same directory and drive reuse one slot, so repeated searches don't
// grow the list.
uint16_t FileServices::search_index(const std::filesystem::path& directory, int drive) {
    for (std::size_t i = 0; i < searches_.size(); ++i)
        if (searches_[i].directory == directory && searches_[i].drive == drive)
            return static_cast<uint16_t>(i + 1);
    searches_.push_back({directory, drive});
    return static_cast<uint16_t>(searches_.size());
}

// The whole record must be written before search runs, because search reads every field back from
// memory. Errors come back as AX with CF set.
void FileServices::find_first(Regs& r) {
    auto fail = [&](uint16_t error) {
        r.ax = error;
        r.set_cf(true);
    };
    bool too_long;
    std::string text = read_path({r.ds, r.dx}, too_long);
    if (too_long) return fail(dos_error::PathNotFound);
    auto parsed = drives_.parse(text, true);
    if (parsed.error) return fail(parsed.error);
    auto pattern = search_template(parsed.value.name);
    if (!pattern) return fail(dos_error::FileNotFound);
    // The directory to list is the parsed path with its name part removed.
    DosPath directory = parsed.value;
    directory.name.clear();
    auto where = locate_path(directory);
    if (where.error) return fail(where.error);

    Memory& mem = machine_.memory();
    FarPtr record = dos_.dta();
    mem.poke8(record + dta::Drive, static_cast<uint8_t>(directory.drive));
    for (uint16_t i = 0; i < pattern->size(); ++i)
        mem.poke8(record + static_cast<uint16_t>(dta::Template + i),
                  static_cast<uint8_t>((*pattern)[i]));
    // CL holds the attributes the program asks for.
    mem.poke8(record + dta::SearchAttributes, r.cl());
    mem.poke16(record + dta::NextEntry, 0);
    mem.poke16(record + dta::Directory, search_index(where.value.host, directory.drive));
    if (uint16_t error = search(record)) return fail(error);
}

// This works from the current DTA alone, so a program can keep several searches going by switching
// the DTA between calls.
void FileServices::find_next(Regs& r) {
    if (uint16_t error = search(dos_.dta())) {
        r.ax = error;
        r.set_cf(true);
    }
}

// Returns 0 with the next matching entry written into the record, or a DOS error.
uint16_t FileServices::search(FarPtr record) {
    Memory& mem = machine_.memory();
    uint16_t which = mem.peek16(record + dta::Directory);
    // A record that find_first never set up, or one with an index out of range, ends as no more
    // files.
    if (which == 0 || which > searches_.size()) return dos_error::NoMoreFiles;
    const Search& place = searches_[which - 1];
    SearchTemplate pattern;
    for (uint16_t i = 0; i < pattern.size(); ++i)
        pattern[i] =
            static_cast<char>(mem.peek8(record + static_cast<uint16_t>(dta::Template + i)));
    uint8_t wanted = mem.peek8(record + dta::SearchAttributes);
    // Only a request of exactly 0x08 asks for the label alone; 0x18 and other values list as
    // usual.
    if (wanted == kAttributeVolume) return dos_error::NoMoreFiles;  // the disks have no label

    uint16_t error = dos_.with_critical_errors({false, place.drive}, [&] {
        return drives_.ready(place.drive) ? uint16_t{0} : dos_error::NotReady;
    });
    if (error) return error;
    // The listing is rebuilt on every call and NextEntry indexes into it. The resume point
    // therefore holds only while the directory's contents and order stay the same.
    std::vector<DirEntry> entries;
    // The root gets no "." or ".." entries.
    if (place.directory != drives_.root(place.drive)) {
        // A subdirectory begins with its own entry and its parent's, both dated as it is.
        struct stat st {};
        ::stat(place.directory.c_str(), &st);
        for (const char* name : {".", ".."}) {
            DirEntry entry{name, place.directory, true};
            entry.modified = st.st_mtime;
            entries.push_back(std::move(entry));
        }
    }
    for (auto& entry : drives_.list(place.directory, place.drive))
        if (!entry.refused) entries.push_back(std::move(entry));

    for (uint16_t i = mem.peek16(record + dta::NextEntry); i < entries.size(); ++i) {
        const DirEntry& entry = entries[i];
        // Directories appear only when the directory bit is asked for. The other requested bits
        // are not tested, so files always appear.
        if (entry.directory && !(wanted & kAttributeDirectory)) continue;
        if (!template_matches(pattern, entry.dos_name)) continue;
        DosStamp stamp = dos_stamp(entry.modified);
        // A directory gets 0x10 alone. A file gets the archive bit, plus 0x01 if it is read-only.
        uint8_t attributes = entry.directory
                                 ? kAttributeDirectory
                                 : static_cast<uint8_t>(kAttributeArchive |
                                                        (entry.read_only ? kAttributeReadOnly : 0));
        // Storing i + 1 makes the next call start just past this entry.
        mem.poke16(record + dta::NextEntry, static_cast<uint16_t>(i + 1));
        mem.poke8(record + dta::Attributes, attributes);
        mem.poke16(record + dta::Time, stamp.time);
        mem.poke16(record + dta::Date, stamp.date);
        // The 32-bit size is stored as the low word, then the high word.
        mem.poke16(record + dta::Size, static_cast<uint16_t>(entry.size));
        mem.poke16(record + static_cast<uint16_t>(dta::Size + 2),
                   static_cast<uint16_t>(entry.size >> 16));
        // Clearing all 13 bytes first leaves the name NUL-ended, so a 12-character "NAME1234.EXT"
        // still has one zero byte after it.
        mem.fill(record + dta::Name, dta::kNameBytes, 0);
        for (uint16_t c = 0; c < entry.dos_name.size(); ++c)
            mem.poke8(record + static_cast<uint16_t>(dta::Name + c),
                      static_cast<uint8_t>(entry.dos_name[c]));
        return 0;
    }
    // Parking the index at the end means further find_next calls on this record scan nothing more
    // of this listing.
    mem.poke16(record + dta::NextEntry, static_cast<uint16_t>(entries.size()));
    return dos_error::NoMoreFiles;
}

}  // namespace platform
