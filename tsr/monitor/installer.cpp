// The installer. Its texts, defaults and argument list belong to the start-up only and are not
// kept resident: the texts pass through the scratch area, the arguments lie in the resident
// stack, which nothing uses before the copy is resident.
#include "tsr/monitor/installer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "platform/dos.h"
#include "tsr/monitor/convert.h"
#include "tsr/monitor/format.h"
#include "tsr/monitor/note_timer.h"
#include "tsr/monitor/params.h"
#include "tsr/monitor/popup_switch.h"
#include "tsr/monitor/tones.h"
#include "tsr/monitor/vectors.h"
#include "tsr/window/cursor.h"
#include "tsr/window/output.h"
#include "tsr/window/video.h"

namespace tsr {

namespace {

// The defaults block of the program file.
constexpr std::string_view FINAME = "Dialvane";
constexpr std::string_view FVION = "1.1 ";
constexpr std::string_view FHOTKEYA = "!";
constexpr std::string_view kNotice = "Dialvane(TM) Copyright (C) 1991 Quorva. All rights reserved.";

constexpr std::string_view kOldDos = "requires dos 3.1 or greater";
constexpr std::string_view kReport = "%s hotkey=%02x=%s %04x parag.";
constexpr std::string_view kCannot = "CANNOT";
constexpr std::string_view kFailure = "%04x FAILURE";
constexpr std::string_view kUninstalled = "UNINSTALLED";
constexpr std::string_view kWillNotFit = " will not fit ";
constexpr std::string_view kBanner = "%s%s";

constexpr uint8_t kSeparator = 0x20;  // this and every byte below it, taken as signed
constexpr uint16_t kMaxTail = 127;
constexpr uint8_t kHotKeyBeepHz = 100;
constexpr std::size_t kLabelChars = 10;
constexpr std::size_t kLabelAt = 4;  // after "ALT-"
constexpr std::size_t kHotKeyDigits = 2;
constexpr uint8_t kFailureLow = 0x32;
constexpr uint8_t kStayResident = 0x31;  // TR: the return code of an installation
constexpr uint16_t kParagraphsPerKb = 64;

uint16_t Length(const Resident& r, uint16_t text) {
    uint16_t n = 0;
    while (r.peek(static_cast<uint16_t>(text + n)) != 0)
        ++n;
    return n;
}

void Say(Resident& r, std::string_view text, std::initializer_list<uint16_t> args = {}) {
    DataText format(r, text);
    TTPRINTF(r, format, args);
}

// CR LF through the BIOS teletype, which scrolls at the bottom of the screen.
void NewLine(Resident& r) {
    for (uint8_t c : {'\r', '\n'}) {
        platform::Regs regs;
        regs.ax = static_cast<uint16_t>(0x0E00 | c);  // AH=0Eh teletype output
        regs.set_bh(static_cast<uint8_t>(r.data().video.CURPAG));
        r.int86(vec::Video, regs);
    }
}

// A copy that does not stay resident leaves its memory behind it: without its signature, so
// that no later start can take those bytes for a resident copy.
void BreakSignature(Resident& r) {
    r.poke(1, 0);
}

// ZAPIFBLANK and ADVWHILENONB over the text at `at`: each run of separators becomes NULs and
// each token is listed.
void Split(const Resident& r, uint16_t at, Arguments& args) {
    bool in_token = false;
    for (;; ++at) {
        const uint8_t c = r.peek(at);
        if (c == 0) break;
        if (static_cast<int8_t>(c) <= static_cast<int8_t>(kSeparator)) {
            r.poke(at, 0);
            in_token = false;
        } else if (!in_token && args.argc < kMaxArguments) {
            args.argv[args.argc++] = at;
            in_token = true;
        }
    }
}

bool FirstTokenIsRemoval(const Resident& r, const Arguments& args) {
    return args.argc > 1 && r.peek(args.argv[1]) == 'u';
}

// The resident copy's IVT still in force everywhere, given back, its block released.
void Remove(Resident& r, Resident& resident) {
    NewLine(r);
    CLR2END(r);
    VectorEntry* ivt = resident.code().IVT;
    for (const VectorEntry* entry = ivt; entry->number != 0; ++entry) {
        platform::Regs regs;
        regs.ax = static_cast<uint16_t>(0x3500 | entry->number);  // AH=35h get a vector
        regs = Int21(r, regs);
        if (platform::FarPtr{regs.es, regs.bx} != platform::FarPtr(entry->handler)) {
            Say(r, kCannot);  // a program loaded later has taken it over
            return;
        }
    }
    GiveBack(r, ivt);
    platform::Regs regs;
    regs.ax = 0x4900;  // AH=49h free the block at ES
    regs.es = resident.segments().psp;
    regs = Int21(r, regs);
    if (regs.cf()) {
        // The copy keeps running: its handlers go back in, so nothing is left half removed.
        TakeOver(r, ivt);
        Say(r, kFailure, {static_cast<uint16_t>((regs.flags & 0xFF) << 8 | kFailureLow)});
        NewLine(r);
        return;
    }
    resident.poke(1, 0);
    Say(r, kUninstalled);
}

void ReportAndRemove(Resident& r, const Arguments& args) {
    const Xfr& xfr = r.data().XFR;
    Resident resident(r.machine(), {xfr.psp_segment, xfr.code_segment, xfr.data_segment});
    row_up(r);
    CLR2END(r);
    ResidentData& dg = r.data();
    Say(r, kReport,
        {r.offset_of(dg.INAME), dg.id.MHOTKEY, r.offset_of(dg.id.CHOT), resident.data().PARAG});
    if (FirstTokenIsRemoval(r, args)) Remove(r, resident);
}

// INSTAL: the vectors taken over with interrupts disabled, the environment given back, and
// the end that keeps TRAMT paragraphs.
[[noreturn]] void INSTAL(Resident& r) {
    platform::Interrupts& ints = r.machine().interrupts();
    CodeSegment& pg = r.code();
    ints.cli();
    TakeOver(r, pg.IVT);
    pg.header.CSHOT = r.data().id.MHOTKEY;
    r.set_after_sample(&hook2);
    platform::Regs regs;
    regs.ax = 0x4900;  // AH=49h free the environment block
    regs.es = r.memory().peek16(r.segments().psp, platform::psp::Environment);
    Int21(r, regs);
    ints.sti();
    regs = {};
    regs.ax = 0x3100 | kStayResident;  // AH=31h end, keeping DX paragraphs resident
    regs.dx = r.data().TRAMT;
    Int21(r, regs);
    throw std::logic_error("DOS returned from terminate and stay resident");
}

void Install(Resident& r, const Arguments& args) {
    ResidentData& dg = r.data();
    uint16_t next = 1;
    if (args.argc > next && r.peek(args.argv[next]) == '=') {
        dg.PARAG = CONVH_I(r, static_cast<uint16_t>(args.argv[next] + 1)).value;
        ++next;
    }

    // The hot key: two hexadecimal digits, then the label shown after "ALT-".
    const bool has_hot_key = args.argc > next;
    const uint16_t token = has_hot_key ? args.argv[next] : 0;
    const uint16_t token_length = has_hot_key ? Length(r, token) : 0;
    char* label = dg.id.CHOT + kLabelAt;
    if (!has_hot_key) {
        std::memcpy(label, FHOTKEYA.data(), FHOTKEYA.size());
        label[FHOTKEYA.size()] = '\0';
    } else {
        // A token of fewer than two characters has an empty label and is read as it is.
        const uint16_t from = std::min<uint16_t>(token_length, kHotKeyDigits);
        const auto chars = std::min<std::size_t>(token_length - from, kLabelChars);
        for (std::size_t i = 0; i < chars; ++i)
            label[i] = static_cast<char>(r.peek(static_cast<uint16_t>(token + from + i)));
        label[chars] = '\0';
        r.poke(static_cast<uint16_t>(token + from), 0);
        dg.id.MHOTKEY = static_cast<uint8_t>(CONVH_I(r, token).value);
        BEEP(r, kHotKeyBeepHz);
        ++next;
    }

    // The values, in table order, each replacing its text whole; a longer one is cut to fit.
    Parameters& params = dg.params;
    for (std::size_t i = 0; i < kParamCount && next < args.argc; ++i, ++next) {
        const uint16_t value = args.argv[next];
        const auto chars = std::min<std::size_t>(Length(r, value), kValueTextBytes - 1);
        for (std::size_t c = 0; c < chars; ++c)
            params.value_text[i][c] = static_cast<char>(r.peek(static_cast<uint16_t>(value + c)));
        params.value_text[i][chars] = '\0';
    }

    // Counted wide: a large reserve must not wrap into a small number that seems to fit.
    const uint32_t keep = uint32_t{r.ds()} + dg.EAM / 16 + 1 + dg.PARAG - r.segments().psp;
    bool fits = keep <= dg.XFR.memory_paragraphs;
    if (fits) {
        // The total memory is not the free memory: DOS must be able to give the block this size.
        platform::Regs regs;
        regs.ax = 0x4A00;  // AH=4Ah resize the block at ES to BX paragraphs
        regs.es = r.segments().psp;
        regs.bx = static_cast<uint16_t>(keep);
        fits = !Int21(r, regs).cf();
    }
    if (!fits) {
        Say(r, kWillNotFit);
        return;
    }
    dg.TRAMT = static_cast<uint16_t>(keep);

    const ParamTables tables = ResidentTables(r);
    FIXPARM(r, tables.record, tables.values, tables.labels);

    Say(r, kBanner, {r.offset_of(dg.INAME), r.offset_of(dg.VION)});
    NewLine(r);
    Say(r, kNotice);
    INITADD(r);  // MAININIT
    INSTAL(r);
}

}  // namespace

void IFAC(Resident& r) {
    // "c", a blank and the command tail, at the bottom of the resident stack.
    ResidentData& dg = r.data();
    const uint16_t text = r.offset_of(dg.stack);
    const uint16_t psp = r.segments().psp;
    const uint8_t tail_length =
        std::min<uint8_t>(r.memory().peek8(psp, platform::psp::CommandTail), kMaxTail);
    uint16_t at = text;
    r.poke(at++, 'c');
    if (tail_length > 0) {
        r.poke(at++, ' ');
        for (uint16_t i = 0; i < tail_length; ++i)
            r.poke(at++, r.memory().peek8(
                             psp, static_cast<uint16_t>(platform::psp::CommandTail + 1 + i)));
    }
    r.poke(at, 0);
    Arguments args;
    Split(r, text, args);
    MAIN(r, args);
    BreakSignature(r);
}

void MAIN(Resident& r, const Arguments& args) {
    ResidentData& dg = r.data();
    ICAP(r);  // probe the display

    std::memcpy(dg.id.PROGID + 1, kProgId + 1, kProgIdBytes - 1);
    std::memcpy(dg.INAME, FINAME.data(), FINAME.size());
    dg.INAME[FINAME.size()] = ' ';
    dg.INAME[FINAME.size() + 1] = '\0';
    std::memcpy(dg.VION, FVION.data(), FVION.size());
    dg.VION[FVION.size()] = ' ';
    dg.VION[FVION.size() + 1] = '\0';
    dg.id.MHOTKEY = kDefaultHotKey;
    SetOutputArea(r);

    if (GET_VER_NO(r) < kDos310) {
        Say(r, kOldDos);
        return;
    }
    if (FINDME(r))
        ReportAndRemove(r, args);
    else
        Install(r, args);
}

bool FINDME(Resident& r) {
    ResidentData& dg = r.data();
    platform::Regs regs;
    r.int86(vec::MemorySize, regs);  // INT 12h: kilobytes
    dg.XFR.memory_paragraphs = static_cast<uint16_t>(regs.ax * kParagraphsPerKb);

    const platform::Memory& mem = r.memory();
    for (uint16_t s = 0; s < r.ds(); ++s) {
        if (std::memcmp(mem.span(s, 0, kProgIdBytes).data(), dg.id.PROGID, kProgIdBytes) != 0)
            continue;
        const auto& found = mem.overlay<IdentityHeader>(s, 0);
        const auto& header = mem.overlay<CodeHeader>(found.code_segment, 0);
        dg.XFR.code_segment = header.code_segment;
        dg.XFR.data_segment = header.data_segment;
        dg.XFR.psp_segment = header.PXP;
        std::memcpy(dg.id.PROGID, found.PROGID, kProgIdBytes + 1);
        dg.id.MHOTKEY = found.MHOTKEY;
        std::memcpy(dg.id.CHOT, found.CHOT, sizeof(found.CHOT));
        return true;
    }
    return false;
}

}  // namespace tsr
