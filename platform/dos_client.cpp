// INT 21h calls made by C++ programs.
#include "platform/dos_client.h"

#include <algorithm>
#include <stdexcept>

#include "platform/dos_error.h"
#include "platform/machine.h"

namespace platform {

// The buffer holds two 0x80-byte name slots, the disk transfer area at 0x100 and data from 0x200,
// so kMinBufferBytes is 0x400. A smaller buffer throws, which keeps data_bytes() at 0x200 or more
// and stops it from wrapping below zero.
DosClient::DosClient(Machine& machine, FarPtr buffer, uint16_t buffer_bytes)
    : machine_(machine), buffer_(buffer), buffer_bytes_(buffer_bytes) {
    if (buffer_bytes < kMinBufferBytes) throw std::invalid_argument("DOS call buffer too small");
}

bool DosClient::put_name(int slot, std::string_view name) {
    // A name must be shorter than a slot so its closing NUL fits: 127 characters end with the NUL
    // at offset 127. An embedded NUL would cut the name short for DOS, so such a name is refused.
    if (name.size() >= kNameBytes || name.find('\0') != std::string_view::npos) return false;
    Memory& mem = machine_.memory();
    FarPtr at = name_at(slot);
    for (size_t i = 0; i < name.size(); ++i)
        mem.poke8(at + static_cast<uint16_t>(i), static_cast<uint8_t>(name[i]));
    mem.poke8(at + static_cast<uint16_t>(name.size()), 0);
    return true;
}

DosClient::Result DosClient::call(Regs& r) {
    machine_.int86(0x21, r);
    // A set carry flag means AX holds the DOS error. A zero AX is turned into GeneralFailure so
    // that ok() can never report success for a failed call. On success the value is AX, such as a
    // new handle.
    if (r.cf()) return {r.ax ? r.ax : dos_error::GeneralFailure, 0};
    return {0, r.ax};
}

DosClient::Result DosClient::with_name(uint16_t ax, std::string_view name, uint16_t cx, Regs* out) {
    // Every named call uses slot 0, so it overwrites the name left by the previous call.
    if (!put_name(0, name)) return {kBadName, 0};
    Regs r;
    r.ax = ax;
    r.cx = cx;
    r.ds = name_at(0).segment;
    r.dx = name_at(0).offset;
    Result result = call(r);
    // The full registers are copied out so that attributes() can read CX from them.
    if (out) *out = r;
    return result;
}

DosClient::Result DosClient::open(std::string_view name, Access access) {
    // AL carries the access mode, so ReadWrite gives AX=3D02h.
    return with_name(static_cast<uint16_t>(0x3D00 | static_cast<uint8_t>(access)), name);
}

DosClient::Result DosClient::create(std::string_view name, uint16_t attributes) {
    return with_name(0x3C00, name, attributes);
}

DosClient::Result DosClient::with_handle(uint16_t ax, uint16_t handle, uint16_t cx, Regs* out) {
    Regs r;
    r.ax = ax;
    r.bx = handle;
    r.cx = cx;
    Result result = call(r);
    if (out) *out = r;
    return result;
}

DosClient::Result DosClient::close(uint16_t handle) {
    return with_handle(0x3E00, handle);
}

DosClient::Result DosClient::read(uint16_t handle, std::span<uint8_t> into) {
    uint32_t total = 0;
    while (total < into.size()) {
        // Each transfer is capped by the data area. With a 0x400-byte buffer, reading 0x500 bytes
        // takes chunks of 0x200, 0x200 and 0x100.
        uint16_t chunk = static_cast<uint16_t>(std::min<size_t>(data_bytes(), into.size() - total));
        Regs r;
        r.ax = 0x3F00;
        r.bx = handle;
        r.cx = chunk;
        r.ds = data().segment;
        r.dx = data().offset;
        Result got = call(r);
        // On an error the bytes already copied are still reported in value, next to the error
        // code.
        if (!got.ok()) return {got.error, total};
        auto bytes = machine_.memory().span(data().segment, data().offset, got.value);
        std::copy(bytes.begin(), bytes.end(), into.begin() + total);
        total += got.value;
        if (got.value < chunk) break;  // the end of the file, or a line from a device
    }
    return {0, total};
}

DosClient::Result DosClient::write(uint16_t handle, std::span<const uint8_t> bytes) {
    uint32_t total = 0;
    // The do-while makes one call even for an empty span, with CX=0. DOS treats a zero-length
    // write as truncating the file at its pointer.
    do {
        uint16_t chunk =
            static_cast<uint16_t>(std::min<size_t>(data_bytes(), bytes.size() - total));
        auto to = machine_.memory().span(data().segment, data().offset, chunk);
        // The bytes are copied into the data area first, because DOS reads them from DS:DX.
        std::copy(bytes.begin() + total, bytes.begin() + total + chunk, to.begin());
        Regs r;
        r.ax = 0x4000;
        r.bx = handle;
        r.cx = chunk;
        r.ds = data().segment;
        r.dx = data().offset;
        Result put = call(r);
        if (!put.ok()) return {put.error, total};
        total += put.value;
        if (put.value < chunk) break;  // the disk is full
    } while (total < bytes.size());
    return {0, total};
}

DosClient::Result DosClient::seek(uint16_t handle, int32_t offset, uint8_t from) {
    Regs r;
    r.ax = static_cast<uint16_t>(0x4200 | from);
    r.bx = handle;
    // The signed offset is split into CX high and DX low. For example, -1 gives CX=FFFFh and
    // DX=FFFFh.
    r.cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
    r.dx = static_cast<uint16_t>(offset);
    machine_.int86(0x21, r);
    if (r.cf()) return {r.ax, 0};
    // The new position is rebuilt from DX:AX, so DX=1 and AX=0 give 65536.
    return {0, uint32_t{r.dx} << 16 | r.ax};
}

DosClient::Result DosClient::remove(std::string_view name) {
    return with_name(0x4100, name);
}

DosClient::Result DosClient::rename(std::string_view from, std::string_view to) {
    // Both names must be in place at once: the old name is in slot 0 for DS:DX and the new name is
    // in slot 1 for ES:DI.
    if (!put_name(0, from) || !put_name(1, to)) return {kBadName, 0};
    Regs r;
    r.ax = 0x5600;
    r.ds = name_at(0).segment;
    r.dx = name_at(0).offset;
    r.es = name_at(1).segment;
    r.di = name_at(1).offset;
    return call(r);
}

DosClient::Result DosClient::attributes(std::string_view name) {
    Regs r;
    Result result = with_name(0x4300, name, 0, &r);
    // On success DOS returns the attributes in CX, which become the value.
    return result.ok() ? Result{0, r.cx} : result;
}

DosClient::Result DosClient::make_directory(std::string_view name) {
    return with_name(0x3900, name);
}

DosClient::Result DosClient::remove_directory(std::string_view name) {
    return with_name(0x3A00, name);
}

DosClient::Result DosClient::change_directory(std::string_view name) {
    return with_name(0x3B00, name);
}

std::optional<std::string> DosClient::current_directory(int drive) {
    Regs r;
    r.ax = 0x4700;
    // DL is 0 for the current drive or 1 for A. The path comes back at DS:SI in the data area and
    // is read as up to 64 bytes.
    r.dx = static_cast<uint16_t>(drive);
    r.ds = data().segment;
    r.si = data().offset;
    machine_.int86(0x21, r);
    if (r.cf()) return std::nullopt;
    return machine_.memory().string_at(data(), 64);
}

int DosClient::current_drive() {
    Regs r;
    r.ax = 0x1900;
    machine_.int86(0x21, r);
    // AL is 0 for A, unlike the 1-based drive numbers of function 47h.
    return r.al();
}

void DosClient::select_drive(int drive) {
    Regs r;
    r.ax = 0x0E00;
    r.dx = static_cast<uint16_t>(drive);
    machine_.int86(0x21, r);
}

DosClient::Result DosClient::device_information(uint16_t handle) {
    Regs r;
    Result result = with_handle(0x4400, handle, 0, &r);
    return result.ok() ? Result{0, r.dx} : result;
}

DosClient::Result DosClient::duplicate(uint16_t handle) {
    return with_handle(0x4500, handle);
}

DosClient::Result DosClient::force_duplicate(uint16_t handle, uint16_t onto) {
    return with_handle(0x4600, handle, onto);
}

void DosClient::use_own_dta() {
    // The search state lives in the disk transfer area, which may have been moved since.
    Regs r;
    // The disk transfer area is set before every search, because find_next resumes from the state
    // that find_first left there.
    r.ax = 0x1A00;
    r.ds = dta().segment;
    r.dx = dta().offset;
    machine_.int86(0x21, r);
}

DosClient::Found DosClient::found_from_dta() const {
    const Memory& mem = machine_.memory();
    FarPtr d = dta();
    Found f;
    // These are fixed DTA offsets: 15h attribute, 16h time, 18h date, 1Ah and 1Ch the low and high
    // size words, and 1Eh the name, up to 13 bytes.
    f.attributes = mem.peek8(d + 0x15);
    f.time = mem.peek16(d + 0x16);
    f.date = mem.peek16(d + 0x18);
    f.size = uint32_t{mem.peek16(d + 0x1A)} | uint32_t{mem.peek16(d + 0x1C)} << 16;
    f.name = mem.string_at(d + 0x1E, 13);
    return f;
}

DosClient::Result DosClient::find_first(std::string_view pattern, uint16_t attributes,
                                        Found& found) {
    use_own_dta();
    Result result = with_name(0x4E00, pattern, attributes);
    if (result.ok()) found = found_from_dta();
    return result;
}

DosClient::Result DosClient::find_next(Found& found) {
    use_own_dta();
    Regs r;
    r.ax = 0x4F00;
    // No pattern is passed here, so find_first must have succeeded earlier for this call to mean
    // anything.
    Result result = call(r);
    if (result.ok()) found = found_from_dta();
    return result;
}

DosClient::Result DosClient::exec(std::string_view program, std::string_view tail) {
    // The tail limit of 126 leaves room for the count byte and the closing 0Dh within 128 bytes.
    if (!put_name(0, program) || tail.size() > 126) return {kBadName, 0};
    // The parameter block goes into the second name slot, the tail and two empty file
    // control blocks into the data area: the environment segment (0 = the parent's), then
    // the far addresses of the tail and of the control blocks.
    Memory& mem = machine_.memory();
    FarPtr block = name_at(1);
    FarPtr tail_at = data();
    // The control block sits 0x100 past the tail, beyond its 128 bytes, and the data area is
    // always at least 0x200 bytes long.
    FarPtr fcb = data() + 0x100;
    mem.poke8(tail_at, static_cast<uint8_t>(tail.size()));
    for (size_t i = 0; i < tail.size(); ++i)
        mem.poke8(tail_at + static_cast<uint16_t>(1 + i), static_cast<uint8_t>(tail[i]));
    // The carriage return follows the characters but is not counted in the length byte.
    mem.poke8(tail_at + static_cast<uint16_t>(1 + tail.size()), 0x0D);
    mem.fill(fcb, 0x10, 0);
    mem.poke16(block, 0);
    mem.poke16(block + 2, tail_at.offset);
    mem.poke16(block + 4, tail_at.segment);
    // The block pointers at offsets 6 and 10 both point at the same zeroed 16-byte area.
    for (uint16_t at : {6, 10}) {
        mem.poke16(block + at, fcb.offset);
        mem.poke16(block + static_cast<uint16_t>(at + 2), fcb.segment);
    }
    Regs r;
    r.ax = 0x4B00;
    r.ds = name_at(0).segment;
    r.dx = name_at(0).offset;
    r.es = block.segment;
    r.bx = block.offset;
    Result result = call(r);
    if (!result.ok()) return result;
    Regs code;
    code.ax = 0x4D00;
    machine_.int86(0x21, code);
    // Function 4Dh puts how the child ended in AH and its code in AL, so a normal exit with code 1
    // gives a value of 0001h.
    return {0, code.ax};
}

bool DosClient::exists(std::string_view name) {
    Found ignored;
    // A search with attribute 0 matches ordinary files only, not directories. It also overwrites
    // any search state held in the DTA.
    return find_first(name, 0, ignored).ok();
}

}  // namespace platform
