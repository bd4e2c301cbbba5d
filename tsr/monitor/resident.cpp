// Binding a copy of DVANTSR to its segments and laying down its program image.
#include "tsr/monitor/resident.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace tsr {

namespace {

using platform::FarPtr;

// The x86 IRET opcode; each entry byte holds it before PlaceHandlers attaches a handler there.
constexpr uint8_t kIret = 0xCF;

// The stored parameter texts, before the command line replaces any of them.
constexpr std::array<std::string_view, kParamCount> kDefaultValues = {
    "0", "11", "C", "\\dvan\\", "dialvane.doc", "0"};
// Same order as kDefaultValues, so label i and default i describe the same parameter.
constexpr std::array<Text, kParamCount> kLabels = {Text::LabelMinimum,  Text::LabelLine,
                                                   Text::LabelDrive,    Text::LabelDirectory,
                                                   Text::LabelFileName, Text::LabelDisplay};

// Copied with its NUL into id.CHOT.
constexpr std::string_view kHotKeyTemplate = "ALT-..........";

struct Hook {
    uint8_t number;
    Entry entry;
};
// The seven vectors in IVT, each paired with its entry point by LoadImage.
constexpr std::array<Hook, kIvtEntries> kIvtHooks = {{{0x05, Entry::INT5},
                                                      {0x08, Entry::INT8},
                                                      {0x09, Entry::INT9},
                                                      {0x10, Entry::INT10},
                                                      {0x13, Entry::INT13},
                                                      {0x1C, Entry::INT1C},
                                                      {0x28, Entry::INT28}}};
// The three handlers in IVT2 are taken over by POPUP3 only while the note window is open.
constexpr std::array<Hook, kIvt2Entries> kIvt2Hooks = {
    {{0x1B, Entry::INT1B}, {0x23, Entry::INT23}, {0x24, Entry::INT24}}};

// No length check is made: the destination must hold text.size() + 1 bytes.
void CopyText(char* to, std::string_view text) {
    std::memcpy(to, text.data(), text.size());
    to[text.size()] = '\0';
}

}  // namespace

Resident::Resident(platform::Machine& machine, Segments segments)
    : machine_(machine), segments_(segments) {
    // Both overlays must fit; a copy placed where its segments leave the address space is a
    // mistake of whoever placed it.
    (void)code();
    (void)data();
}

// Returns the byte distance from the data segment's start, and throws for any pointer outside
// ResidentData.
uint16_t Resident::offset_of(const void* field) const {
    auto base = reinterpret_cast<const uint8_t*>(&data());
    auto at = static_cast<const uint8_t*>(field);
    if (at < base || at >= base + sizeof(ResidentData))
        throw std::out_of_range("not a field of the data segment");
    return static_cast<uint16_t>(at - base);
}

uint16_t Resident::text(Text t) const {
    return static_cast<uint16_t>(offsetof(ResidentData, texts) + TextPoolOffset(t));
}

// The Entry value is the byte index into the code segment's entry area.
FarPtr Resident::entry_point(Entry e) const {
    return {segments_.code,
            static_cast<uint16_t>(offsetof(CodeSegment, entry) + static_cast<std::size_t>(e))};
}

void Resident::put_string(uint16_t off, std::string_view text) const {
    for (std::size_t i = 0; i < text.size(); ++i)
        poke(static_cast<uint16_t>(off + i), static_cast<uint8_t>(text[i]));
    poke(static_cast<uint16_t>(off + text.size()), 0);
}

// DS and ES are always set to the data segment, replacing whatever the caller put there.
void Resident::int86(uint8_t n, platform::Regs& regs) const {
    regs.ds = segments_.data;
    regs.es = segments_.data;
    machine_.int86(n, regs);
}

// Both segments are zero-filled first, so every field not set below starts at 0.
void Resident::LoadImage() {
    memory().fill({segments_.code, 0}, sizeof(CodeSegment), 0);
    memory().fill({segments_.data, 0}, sizeof(ResidentData), 0);

    CodeSegment& pg = code();
    pg.header.code_segment = segments_.code;
    pg.header.data_segment = segments_.data;
    pg.header.PXP = segments_.psp;
    pg.header.FIFOXEG = segments_.data;
    pg.header.FIFOPOT = static_cast<uint16_t>(sizeof(ResidentData));
    pg.header.CSHOT = kDefaultHotKey;
    pg.header.SHIFTM = platform::shift::Alt;
    pg.pgcooo.DGROUP_TIMER_AVAIL = 1;
    pg.pgcooo.PGROUP_TIMER_AVAIL = 1;
    // The line is assumed on-hook at load, so the first confirmed change is an off-hook.
    pg.line.LINE_STATE = kOnHook;
    // Mask and pattern are equal until appadj loads them from PDIG through trigger.
    pg.line.LINE_MASK = kDefaultLineBits;
    pg.line.ONHOOK_VALUE = kDefaultLineBits;
    for (std::size_t i = 0; i < kIvtHooks.size(); ++i) {
        pg.IVT[i].number = kIvtHooks[i].number;
        pg.IVT[i].handler = entry_point(kIvtHooks[i].entry);
    }
    for (std::size_t i = 0; i < kIvt2Hooks.size(); ++i) {
        pg.IVT2[i].number = kIvt2Hooks[i].number;
        pg.IVT2[i].handler = entry_point(kIvt2Hooks[i].entry);
    }
    // All entry bytes become IRET.
    std::fill(std::begin(pg.entry), std::end(pg.entry), kIret);

    ResidentData& dg = data();
    dg.id.PROGID[0] = kProgId[0];
    dg.id.code_segment = segments_.code;
    CopyText(dg.id.CHOT, kHotKeyTemplate);
    // Both marks start at the end of ResidentData.
    dg._TOP = static_cast<uint16_t>(sizeof(ResidentData));
    dg.EAM = static_cast<uint16_t>(sizeof(ResidentData));
    dg.AHOTKEY = offset_of(&dg.id.MHOTKEY);
    dg.PARAG = kDefaultPoolParagraphs;

    dg.timer.dcps = kTicksPerSecond;
    dg.timer.dcpm = kTicksPerMinute;
    dg.timer.dcph = kTicksPerHour;
    dg.timer.PT_AVAIL = 0xFF;

    Parameters& params = dg.params;
    for (std::size_t i = 0; i < kParamCount; ++i) {
        params.ANOX[i] = text(kLabels[i]);
        params.VALUEX[i] = offset_of(params.value_text[i]);
        // Stored padded with blanks to the full twelve characters.
        std::memset(params.value_text[i], ' ', kValueTextBytes - 1);
        // The default is copied over the blanks without its NUL. "11" becomes "11" and ten blanks,
        // with the terminator coming from the zero fill.
        std::memcpy(params.value_text[i], kDefaultValues[i].data(), kDefaultValues[i].size());
    }
    // PNORMATT colours a field at rest and PREADATT colours it while it is edited on the parameter
    // screen.
    params.PNORMATT = 0x0B;
    params.PREADATT = 0x1F;
    // The entry count that param and fixvalu loop over.
    params.__O = kParamCount;

    dg.out.flush = 1;

    VideoState& video = dg.video;
    video.CURPAG_SEG = platform::bda::kSegment;
    video.VTPX = 8;
    video.VTPY = 8;
    video.VTNR = 25;
    video.VTCURTYP = ' ';
    video.VTCURATT = 0x87;
    video._IOATTR = 0x000B;
    video._IORAP = 1;

    for (std::size_t i = 0; i < kTexts.size(); ++i)
        CopyText(dg.texts + TextPoolOffset(static_cast<Text>(i)), kTexts[i]);
}

// Scratch space is handed out as a stack. With 10 bytes used, "abc" lands at scratch + 10 and the
// used count becomes 14. Throws length_error if the text and its NUL do not fit.
DataText::DataText(Resident& resident, std::string_view text)
    : resident_(resident), previous_used_(resident.scratch_used_) {
    if (previous_used_ + text.size() + 1 > kScratchBytes)
        throw std::length_error("host text does not fit the scratch area");
    offset_ = static_cast<uint16_t>(offsetof(ResidentData, scratch) + previous_used_);
    resident.put_string(offset_, text);
    resident.scratch_used_ = static_cast<uint16_t>(previous_used_ + text.size() + 1);
}

// Resets the mark to where this text began, so texts must be destroyed in the reverse order of
// their creation.
DataText::~DataText() {
    resident_.scratch_used_ = previous_used_;
}

}  // namespace tsr
