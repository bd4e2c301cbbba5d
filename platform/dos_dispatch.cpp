// INT 21h: the dispatcher with the InDOS flag, the small services (version, vectors, DTA,
// PSP, Ctrl-Break, date and time, extended error), critical errors through INT 24h, and the
// default handlers DOS puts on INT 20h, 23h, 24h, 28h and 2Fh.
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"

namespace platform {

namespace {

constexpr uint8_t kOemMicrosoft = 0xFF;
constexpr uint8_t kBootDrive = 3;  // C:
constexpr uint16_t kFirstDosYear = 1980;
constexpr uint16_t kLastDosYear = 2099;
constexpr uint16_t kReleaseTimeSlice = 0x1680;

// INT 24h AH: bit 0 writing, bits 1-2 the disk area (3 = data), bit 3 Fail and bit 4 Retry
// allowed, bit 7 not a disk.
constexpr uint8_t kCriticalWriting = 0x01;
constexpr uint8_t kCriticalDataArea = 0x06;
constexpr uint8_t kCriticalFailAllowed = 0x08;
constexpr uint8_t kCriticalRetryAllowed = 0x10;
constexpr uint8_t kCriticalNotDisk = 0x80;
constexpr uint16_t kDiskHeader = 4;  // the block device's header follows the four devices

constexpr std::string_view kCriticalTexts[] = {"Write protect",
                                               "Unknown unit",
                                               "Not ready",
                                               "Unknown command",
                                               "Data",
                                               "Bad request structure length",
                                               "Seek",
                                               "Unknown media type",
                                               "Sector not found",
                                               "Printer out of paper",
                                               "Write fault",
                                               "Read fault",
                                               "General failure"};

// Raises InDOS for the length of one INT 21h call and puts it back however the call ends.
class InDosScope {
  public:
    explicit InDosScope(Memory& memory) : memory_(memory), saved_(value()) {
        memory_.poke8(seg::Dos, dos_data::InDos, static_cast<uint8_t>(saved_ + 1));
    }
    ~InDosScope() { memory_.poke8(seg::Dos, dos_data::InDos, saved_); }
    InDosScope(const InDosScope&) = delete;
    InDosScope& operator=(const InDosScope&) = delete;

  private:
    uint8_t value() const { return memory_.peek8(seg::Dos, dos_data::InDos); }
    Memory& memory_;
    uint8_t saved_;
};

// A day number is valid when the day before it rolls over into it.
bool valid_date(uint16_t year, uint8_t month, uint8_t day) {
    if (year < kFirstDosYear || year > kLastDosYear || month < 1 || month > 12 || day < 1)
        return false;
    return day == 1 ||
           Date{year, month, static_cast<uint8_t>(day - 1)}.next_day() == Date{year, month, day};
}

}  // namespace

Dos::Dos(Machine& machine) : machine_(machine), files_(machine, *this) {
    auto& ints = machine.interrupts();
    auto at = [](uint16_t offset) { return FarPtr{seg::Dos, offset}; };
    int20_ = ints.place(at(dos_data::Terminate), [this](Regs&) { end_program({}); });
    int21_ = ints.place(at(dos_data::Services), [this](Regs& r) { services(r); });
    int23_ = ints.place(at(dos_data::Break), [this](Regs& r) { default_break(r); });
    int24_ =
        ints.place(at(dos_data::CriticalError), [this](Regs& r) { default_critical_error(r); });
    int28_ = ints.place(at(dos_data::Idle), [this](Regs&) {
        // The end of the idle chain: the machine has nothing to do until something happens.
        machine_.interrupts().sti();
        machine_.idle();
    });
    int2f_ = ints.place(at(dos_data::Multiplex), [this](Regs& r) {
        if (r.ax != kReleaseTimeSlice) return;
        machine_.interrupts().sti();
        machine_.idle();
        r.set_al(0);
    });
    ints.set_vector(0x20, at(dos_data::Terminate));
    ints.set_vector(0x21, at(dos_data::Services));
    ints.set_vector(0x22, at(dos_data::ExecReturn));
    ints.set_vector(0x23, at(dos_data::Break));
    ints.set_vector(0x24, at(dos_data::CriticalError));
    ints.set_vector(0x28, at(dos_data::Idle));
    ints.set_vector(0x2F, at(dos_data::Multiplex));
    lay_out_dos_memory();
}

Dos::~Dos() = default;

void Dos::lay_out_dos_memory() {
    Memory& mem = machine_.memory();
    mem.poke8(seg::Dos, dos_data::ErrorMode, 0);
    mem.poke8(seg::Dos, dos_data::InDos, 0);

    // Device headers: next pointer, attributes, strategy, interrupt, name. INT 24h handlers
    // find the name of a failing device here through BP:SI.
    constexpr uint16_t kCharacterDevice = 0x8000;
    constexpr Device kDevices[] = {Device::Con, Device::Aux, Device::Prn, Device::Nul};
    for (uint16_t i = 0; i <= kDiskHeader; ++i) {
        uint16_t header =
            static_cast<uint16_t>(dos_data::DeviceHeaders + i * dos_data::kDeviceHeaderBytes);
        bool last = i == kDiskHeader;
        mem.poke16(seg::Dos, header, last ? 0xFFFF : header + dos_data::kDeviceHeaderBytes);
        mem.poke16(seg::Dos, header + 2, last ? 0xFFFF : seg::Dos);
        mem.poke16(seg::Dos, header + 4, last ? 0 : kCharacterDevice);
        std::string name = last ? std::string(1, static_cast<char>(Drives::kDrives))
                                : std::string(device_name(kDevices[i]));
        name.resize(8, last ? '\0' : ' ');
        for (uint16_t c = 0; c < 8; ++c)
            mem.poke8(seg::Dos, static_cast<uint16_t>(header + dos_data::kDeviceNameAt + c),
                      static_cast<uint8_t>(name[c]));
    }

    // The master environment and the first process.
    constexpr std::string_view kEnvironment("COMSPEC=C:\\COMMAND.COM\0\0", 24);
    mem.fill({kRootEnvironment, 0}, kRootEnvironmentBytes, 0);
    for (uint16_t i = 0; i < kEnvironment.size(); ++i)
        mem.poke8(kRootEnvironment, i, static_cast<uint8_t>(kEnvironment[i]));
    build_psp(kRootPsp, Process::kPspParagraphs, kRootPsp, kRootEnvironment, {}, {}, {});
    mem.poke16(kRootPsp, psp::MemoryTop, seg::EndOfRam);
    files_.open_standard_handles(kRootPsp);

    // One free block from the first free paragraph to the end of conventional memory.
    mem.poke8(seg::FirstFree, mcb::Signature, mcb::kLast);
    mem.poke16(seg::FirstFree, mcb::Owner, mcb::kFree);
    mem.poke16(seg::FirstFree, mcb::Size, seg::EndOfRam - seg::FirstFree - 1);
}

void Dos::set_version(uint8_t major, uint8_t minor) {
    major_ = major;
    minor_ = minor;
}

uint8_t Dos::in_dos() const {
    return machine_.memory().peek8(seg::Dos, dos_data::InDos);
}

void Dos::set_in_dos(uint8_t value) {
    machine_.memory().poke8(seg::Dos, dos_data::InDos, value);
}

void Dos::end_program(ProgramEnd end) {
    // Outside any program there is nothing to end: the call simply returns.
    if (running_ > 0) throw end;
}

void Dos::record_error(uint16_t error) {
    ErrorDetail detail = error_detail(error);
    extended_error_ = {error,
                       static_cast<uint16_t>(detail.error_class << 8 | detail.action),
                       static_cast<uint16_t>(detail.locus << 8),
                       0,
                       0,
                       0,
                       0,
                       0};
}

// ---- INT 21h -----------------------------------------------------------------------------

void Dos::services(Regs& r) {
    InDosScope in_dos_scope(machine_.memory());
    machine_.interrupts().sti();
    r.set_cf(false);
    uint8_t function = r.ah();
    if (function == 0x0C) {  // AH=0Ch flush the keyboard buffer, then run function AL
        flush_keyboard();
        function = r.al();
        if (function != 0x01 && function != 0x06 && function != 0x07 && function != 0x08 &&
            function != 0x0A) {
            r.set_al(0);
            return;
        }
    }
    if (break_checking_ && function > 0x0C) check_break();

    switch (function) {
        case 0x01:  // AH=01h read a character with echo
            r.set_al(read_input(true));
            break;
        case 0x02:  // AH=02h write a character
            check_break();
            write_output(r.dl());
            break;
        case 0x06:  // AH=06h direct console input (DL=FFh) or output
            direct_console(r);
            break;
        case 0x07:  // AH=07h read a character, no echo, no Ctrl-C check
            r.set_al(read_input(false, false));
            break;
        case 0x08:  // AH=08h read a character, no echo
            r.set_al(read_input(false));
            break;
        case 0x09:  // AH=09h write a string ended by "$"
            check_break();
            write_string({r.ds, r.dx});
            r.set_al('$');
            break;
        case 0x0A:  // AH=0Ah buffered line input
            buffered_input({r.ds, r.dx});
            break;
        case 0x0B:  // AH=0Bh is input waiting?
            r.set_al(input_waiting() ? 0xFF : 0x00);
            break;
        case 0x0E:  // AH=0Eh select the current drive
            files_.select_drive(r);
            break;
        case 0x19:  // AH=19h current drive
            files_.current_drive(r);
            break;
        case 0x1A:  // AH=1Ah set the disk transfer address
            dta_ = {r.ds, r.dx};
            break;
        case 0x25:  // AH=25h set an interrupt vector
            machine_.interrupts().set_vector(r.al(), {r.ds, r.dx});
            break;
        case 0x2A:  // AH=2Ah get the date
        case 0x2B:  // AH=2Bh set the date
        case 0x2C:  // AH=2Ch get the time
        case 0x2D:  // AH=2Dh set the time
            date_and_time(r);
            break;
        case 0x2F: {  // AH=2Fh get the disk transfer address
            r.es = dta_.segment;
            r.bx = dta_.offset;
            break;
        }
        case 0x30:  // AH=30h DOS version: AL major, AH minor
            r.ax = static_cast<uint16_t>(minor_ << 8 | major_);
            r.bx = kOemMicrosoft << 8;
            r.cx = 0;
            break;
        case 0x31:  // AH=31h end the program, keeping DX paragraphs resident
            end_program({Termination::Resident, r.al(), r.dx});
            break;
        case 0x33:  // AH=33h Ctrl-Break checking
            break_state(r);
            break;
        case 0x34:  // AH=34h address of the InDOS flag
            r.es = seg::Dos;
            r.bx = dos_data::InDos;
            break;
        case 0x35: {  // AH=35h get an interrupt vector
            FarPtr vector = machine_.interrupts().vector(r.al());
            r.es = vector.segment;
            r.bx = vector.offset;
            break;
        }
        case 0x39:  // AH=39h make a directory
            files_.make_directory(r);
            break;
        case 0x3A:  // AH=3Ah remove a directory
            files_.remove_directory(r);
            break;
        case 0x3B:  // AH=3Bh change the current directory
            files_.change_directory(r);
            break;
        case 0x3C:  // AH=3Ch create a file
            files_.create(r);
            break;
        case 0x3D:  // AH=3Dh open a file
            files_.open(r);
            break;
        case 0x3E:  // AH=3Eh close a handle
            files_.close(r);
            break;
        case 0x3F:  // AH=3Fh read from a handle
            files_.read(r);
            break;
        case 0x40:  // AH=40h write to a handle
            files_.write(r);
            break;
        case 0x41:  // AH=41h delete a file
            files_.remove(r);
            break;
        case 0x42:  // AH=42h move the file pointer
            files_.seek(r);
            break;
        case 0x43:  // AH=43h get or set file attributes
            files_.attributes(r);
            break;
        case 0x44:  // AH=44h device control
            files_.device_control(r);
            break;
        case 0x45:  // AH=45h duplicate a handle
            files_.duplicate(r);
            break;
        case 0x46:  // AH=46h make a handle refer to another's file
            files_.force_duplicate(r);
            break;
        case 0x47:  // AH=47h current directory
            files_.current_directory(r);
            break;
        case 0x48:  // AH=48h allocate memory
        case 0x49:  // AH=49h free memory
        case 0x4A:  // AH=4Ah resize a memory block
            memory_function(r);
            break;
        case 0x4B:  // AH=4Bh load and run a program
            exec(r);
            break;
        case 0x4C:  // AH=4Ch end the program with return code AL
            end_program({Termination::Normal, r.al()});
            break;
        case 0x4D:  // AH=4Dh return code of the last child: AH how it ended, AL the code
            r.ax = last_exit_;
            last_exit_ = 0;
            break;
        case 0x4E:  // AH=4Eh find the first matching file
            files_.find_first(r);
            break;
        case 0x4F:  // AH=4Fh find the next matching file
            files_.find_next(r);
            break;
        case 0x50:  // AH=50h set the current PSP
            current_psp_ = r.bx;
            break;
        case 0x51:  // AH=51h get the current PSP
        case 0x62:  // AH=62h get the current PSP
            r.bx = current_psp_;
            break;
        case 0x56:  // AH=56h rename a file
            files_.rename(r);
            break;
        case 0x59:  // AH=59h extended error information
            r.ax = extended_error_[0];
            r.bx = extended_error_[1];
            r.cx = extended_error_[2];
            r.dx = extended_error_[3];
            r.si = extended_error_[4];
            r.di = extended_error_[5];
            r.ds = extended_error_[6];
            r.es = extended_error_[7];
            break;
        case 0x5D:  // AH=5Dh, AL=0Ah set the extended error information from DS:DX
            if (r.al() != 0x0A) {
                r.ax = dos_error::InvalidFunction;
                r.set_cf(true);
                break;
            }
            for (uint16_t i = 0; i < extended_error_.size(); ++i)
                extended_error_[i] =
                    machine_.memory().peek16(r.ds, static_cast<uint16_t>(r.dx + 2 * i));
            break;
        default:
            r.ax = dos_error::InvalidFunction;
            r.set_cf(true);
            break;
    }
    if (r.cf()) record_error(r.ax);
}

void Dos::break_state(Regs& r) {
    switch (r.al()) {
        case 0x00:  // AL=00h get: DL
            r.set_dl(break_checking_ ? 1 : 0);
            break;
        case 0x01:  // AL=01h set from DL
            break_checking_ = r.dl() != 0;
            break;
        case 0x02: {  // AL=02h exchange with DL
            bool old = break_checking_;
            break_checking_ = r.dl() != 0;
            r.set_dl(old ? 1 : 0);
            break;
        }
        case 0x05:  // AL=05h boot drive, 1 = A:
            r.set_dl(kBootDrive);
            break;
        default:
            r.set_al(0xFF);
            break;
    }
}

void Dos::date_and_time(Regs& r) {
    Clock& clock = machine_.clock();
    switch (r.ah()) {
        case 0x2A: {  // AH=2Ah date: CX year, DH month, DL day, AL weekday
            Date d = clock.date();
            r.cx = d.year;
            r.set_dh(d.month);
            r.set_dl(d.day);
            r.set_al(d.weekday());
            break;
        }
        case 0x2B:  // AH=2Bh set the date from CX, DH, DL: AL=0, or FFh when invalid
            if (!valid_date(r.cx, r.dh(), r.dl())) {
                r.set_al(0xFF);
                break;
            }
            clock.set_date({r.cx, r.dh(), r.dl()});
            r.set_al(0);
            break;
        case 0x2C: {  // AH=2Ch time: CH hour, CL minute, DH second, DL hundredths
            TimeOfDay t = time_from_ticks(clock.ticks());
            r.set_ch(t.hour);
            r.set_cl(t.minute);
            r.set_dh(t.second);
            r.set_dl(t.hundredths);
            break;
        }
        case 0x2D:  // AH=2Dh set the time from CH, CL, DH, DL: AL=0, or FFh when invalid
            if (r.ch() > 23 || r.cl() > 59 || r.dh() > 59 || r.dl() > 99) {
                r.set_al(0xFF);
                break;
            }
            clock.set(clock.date(), {r.ch(), r.cl(), r.dh(), r.dl()});
            r.set_al(0);
            break;
        default:
            break;
    }
}

// ---- critical errors ---------------------------------------------------------------------

CriticalAnswer Dos::raise_critical(const CriticalSource& source, uint16_t error) {
    Memory& mem = machine_.memory();
    Regs r;
    uint8_t flags = kCriticalFailAllowed | kCriticalRetryAllowed;
    if (source.writing) flags |= kCriticalWriting;
    flags |= source.device ? kCriticalNotDisk : kCriticalDataArea;
    r.set_ah(flags);
    r.set_al(source.device ? 0 : static_cast<uint8_t>(source.drive));
    r.di = dos_error::critical_code(error);
    uint16_t header = source.device ? static_cast<uint16_t>(source.name) : kDiskHeader;
    r.bp = seg::Dos;
    r.si = static_cast<uint16_t>(dos_data::DeviceHeaders + header * dos_data::kDeviceHeaderBytes);

    // While the handler runs DOS counts as not busy, and the critical-error flag says why.
    uint8_t saved_in_dos = in_dos();
    uint8_t saved_mode = mem.peek8(seg::Dos, dos_data::ErrorMode);
    struct Restore {
        Dos& dos;
        Memory& mem;
        uint8_t in_dos, mode;
        ~Restore() {
            dos.set_in_dos(in_dos);
            mem.poke8(seg::Dos, dos_data::ErrorMode, mode);
        }
    } restore{*this, mem, saved_in_dos, saved_mode};
    mem.poke8(seg::Dos, dos_data::ErrorMode, 1);
    set_in_dos(saved_in_dos ? static_cast<uint8_t>(saved_in_dos - 1) : 0);
    machine_.int86(0x24, r);

    auto answer = static_cast<CriticalAnswer>(r.al());
    if (answer == CriticalAnswer::Retry) return answer;
    if (answer == CriticalAnswer::Abort) end_program({Termination::CriticalError, 0});
    return CriticalAnswer::Fail;  // Ignore is not offered, so it counts as Fail
}

void Dos::default_critical_error(Regs& r) {
    Memory& mem = machine_.memory();
    uint8_t code = static_cast<uint8_t>(r.di);
    std::string message = "\r\n";
    message +=
        kCriticalTexts[code < std::size(kCriticalTexts) ? code : std::size(kCriticalTexts) - 1];
    message += r.ah() & kCriticalWriting ? " writing " : " reading ";
    if (r.ah() & kCriticalNotDisk) {
        std::string name =
            mem.string_at({r.bp, static_cast<uint16_t>(r.si + dos_data::kDeviceNameAt)}, 8);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        message += "device " + name;
    } else {
        message += "drive ";
        message.push_back(static_cast<char>('A' + r.al()));
    }
    message += "\r\nAbort, Retry, Fail?";
    for (char c : message)
        teletype(static_cast<uint8_t>(c));

    for (;;) {
        Regs key;
        key.set_ah(0x00);  // AH=00h wait for a key
        machine_.int86(0x16, key);
        char c = static_cast<char>(key.al());
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        CriticalAnswer answer;
        if (c == 'A')
            answer = CriticalAnswer::Abort;
        else if (c == 'R')
            answer = CriticalAnswer::Retry;
        else if (c == 'F')
            answer = CriticalAnswer::Fail;
        else
            continue;
        for (char e : std::string{c, '\r', '\n'})
            teletype(static_cast<uint8_t>(e));
        r.set_al(static_cast<uint8_t>(answer));
        return;
    }
}

void Dos::default_break(Regs&) {
    end_program({Termination::CtrlC, 0});
}

}  // namespace platform
