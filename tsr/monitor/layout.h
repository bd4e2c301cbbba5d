// DVANTSR's fixed global data: the resident code segment and the resident data segment as
// packed structures, field for field in the order a later start, a memory scan and the
// diagnostic dump expect to find them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/memory.h"
#include "tsr/monitor/texts.h"

namespace tsr {

using platform::Le16;
using platform::Le32;
using platform::LeFar;

// ---- shared units ---------------------------------------------------------------------------

// A tick count and whether midnight lies inside it.
struct TimeRecord {
    Le32 count;             // BIOS ticks: low word, then high word
    uint8_t past_midnight;  // nonzero when the BIOS midnight flag was seen, or the span crosses it
};
static_assert(sizeof(TimeRecord) == 5);

// A line reading, and the confirmed state of the line.
inline constexpr uint16_t kOnHook = 0xFFFF;
inline constexpr uint16_t kOffHook = 0x0000;

// One entry of a vector table: the interrupt, the handler that was there, the one put there.
struct VectorEntry {
    Le16 number;  // 0 ends the table
    LeFar previous;
    LeFar handler;
};
static_assert(sizeof(VectorEntry) == 10);

// The interrupt handlers of DVANTSR, each with its entry point inside the code segment.
enum class Entry : uint8_t {
    INT5,
    INT8,
    INT9,
    INT10,
    INT13,
    INT1C,
    INT28,
    INT1B,
    INT23,
    INT24,
    Count
};
inline constexpr std::size_t kEntryCount = static_cast<std::size_t>(Entry::Count);

// ---- the code segment ("pgroup") ------------------------------------------------------------

// The first words of the code segment; a later start reads the first three.
struct CodeHeader {
    Le16 code_segment;
    Le16 data_segment;
    Le16 PXP;        // PSP segment
    Le16 FIFOXEG;    // the pop-up's stack: segment
    Le16 FIFOPOT;    // and top
    uint8_t CSHOT;   // hot-key scan code used by the keyboard hook
    uint8_t SHIFTM;  // shift-state mask of the hot key (Alt)
    Le16 INHOT;      // 1 while a pop-up runs
};
static_assert(sizeof(CodeHeader) == 14);

// The call timer: start, stop and elapsed of the call on the line.
struct CallTimer {
    TimeRecord start;
    TimeRecord stop;
    TimeRecord elapsed;
};
static_assert(sizeof(CallTimer) == 15);

// Running, free and phase flags of both timers, interleaved in this order.
struct TimerFlags {
    uint8_t DGROUP_TIMER_RUNNING;
    uint8_t PGROUP_TIMER_RUNNING;
    uint8_t DGROUP_TIMER_AVAIL;
    uint8_t PGROUP_TIMER_AVAIL;
    uint8_t DGROUP_TIMER_DTAT;
    uint8_t PGROUP_TIMER_DTAT;
};

// The sampler's view of the line.
// Bit 4 watched and on hook while it reads 1, until the parameters are first loaded.
inline constexpr uint8_t kDefaultLineBits = 0x10;

struct LineState {
    Le16 LINE_STATE;        // kOnHook or kOffHook
    Le16 TO_ONHOOK_COUNT;   // signed run of on-hook readings while off hook
    Le16 TO_OFFHOOK_COUNT;  // signed run of off-hook readings while on hook
    Le16 CONFIRM_LIMIT;     // signed; a run longer than this flips the state
    uint8_t LINE_MASK;      // working copy of digiline
    uint8_t ONHOOK_VALUE;   // working copy of gcaonh
};

// What the interrupted program had while a pop-up owns the machine.
struct SavedContext {
    LeFar indos;          // address of the DOS InDOS flag
    Le16 dos_version;     // major * 256 + minor
    Le16 ss, sp;          // the interrupted stack
    Le16 psp;             // the interrupted program's PSP
    LeFar dta;            // and its disk transfer address
    Le16 ext_error[8];    // AX BX CX DX SI DI DS ES of INT 21h AH=59h
    uint8_t break_state;  // Ctrl-Break checking
};

inline constexpr std::size_t kIvtEntries = 7;   // 5, 8, 9, 10h, 13h, 1Ch, 28h
inline constexpr std::size_t kIvt2Entries = 3;  // 1Bh, 23h, 24h while a pop-up runs

struct CodeSegment {
    CodeHeader header;
    CallTimer pgtimr;
    TimerFlags pgcooo;
    LineState line;
    uint8_t POPFLAG;  // 1 = the note window is wanted

    // Tick service and idle hook.
    uint8_t LAST_INT;  // 8 or 28 (1Ch): which handler ran last
    uint8_t INT8_SAMPLE_BUSY;
    uint8_t INT8_POPUP_BUSY;  // signed
    uint8_t INT28_BUSY;
    // BIOS services in progress, counted around the chained calls.
    uint8_t int5_busy;
    uint8_t int10_busy;
    uint8_t int13_busy;

    VectorEntry IVT[kIvtEntries + 1];
    VectorEntry IVT2[kIvt2Entries + 1];
    SavedContext saved;

    // Entry points of the handlers: the far addresses the vectors point at.
    uint8_t entry[kEntryCount];
};

// ---- the data segment ("dgroup") ------------------------------------------------------------

inline constexpr std::size_t kProgIdBytes = 8;
// The identity signature; any fixed value serves as long as every copy uses the same one.
inline constexpr uint8_t kProgId[kProgIdBytes] = {0xDA, 'D', 'V', 'A', 'N', 'T', 'S', 'R'};
// The 1 key, pressed with Alt.
inline constexpr uint8_t kDefaultHotKey = 0x02;

// The start of the data segment, by which a later start finds and reads a resident copy.
struct IdentityHeader {
    uint8_t PROGID[kProgIdBytes];
    uint8_t zero;
    Le16 code_segment;
    uint8_t MHOTKEY;  // scan code of the hot key
    char CHOT[15];    // "ALT-" and up to ten characters of label, NUL-ended
};
static_assert(sizeof(IdentityHeader) == 27);

// Start-up's transfer area.
struct Xfr {
    Le16 code_segment;
    Le16 data_segment;
    Le16 psp_segment;
    Le16 memory_paragraphs;
};

// The note-window timer, each record next to a unit constant, and the copies of both timers'
// flags that the note window's diagnostic line and the dump show.
struct NoteTimer {
    Le32 dcps;        // ticks per second, 18
    TimeRecord tlo;   // start: tlo, THI, too
    Le32 dcpm;        // ticks per minute, 1092
    TimeRecord tlo2;  // stop: tlo2, THI2, too2
    Le32 dcph;        // ticks per hour, 65543
    TimeRecord tlo3;  // elapsed: tlo3, THI3, too3
    uint8_t idit;     // the interrupt that opened the pop-up
    uint8_t atimeron;
    uint8_t PT_RUNIN;
    uint8_t atimerav;
    uint8_t PT_AVAIL;
    uint8_t atimertt;
    uint8_t PT_DTAT;
    Le16 aindex;
};

inline constexpr uint32_t kTicksPerSecond = 18;
inline constexpr uint32_t kTicksPerMinute = 1092;
inline constexpr uint32_t kTicksPerHour = 65543;

// The six parameters as numbers, and the zero word that ends them.
struct ParamRecord {
    Le16 PTIME;     // minimum call length, ticks
    Le16 PDIG;      // line value: watched bits high nibble, on-hook pattern low nibble
    Le16 PDRIVE;    // drive letter of the note file
    Le16 PDIRECT;   // offset of the directory text
    Le16 PFILENAM;  // offset of the note-file name text
    Le16 PFLAG;     // status-line flag
    Le16 PEOP;
};

inline constexpr std::size_t kParamCount = 6;
inline constexpr std::size_t kValueTextBytes = 13;  // 12 characters and a NUL

// The parameter tables, the record and the screen words that follow it.
struct Parameters {
    Le16 ANOX[kParamCount + 1];    // label texts, each with its format code after "%"
    Le16 VALUEX[kParamCount + 1];  // value texts
    ParamRecord P;
    Le16 PNORMATT;     // attribute of a value shown normally
    Le16 PREADATT;     // attribute of the value being edited
    Le16 PARITHA;      // origin of the note window (row * 256 + column)
    Le16 __O;          // number of parameters
    Le16 adjusted;     // 1 once the minimum has been turned from seconds into ticks
    uint8_t digiline;  // game-port bits that carry the switch
    uint8_t gcaonh;    // their pattern while on hook
    char value_text[kParamCount][kValueTextBytes];
};

inline constexpr std::size_t TAPELEN = 1000;

// Formatted output: the current output area and the buffer it normally is.
struct OutputState {
    Le16 _IOA;         // start of the output area; 0 = none
    Le16 _END_IOA;     // its last position
    uint8_t LOADONLY;  // 1 while formatting into a string
    uint8_t flush;     // 0 while formatting into a string: nothing reaches the screen
    char number[20];   // a converted number before it is filled and written
    char TAPE[TAPELEN];
};

// What the video BIOS says about the display, refreshed when a window opens.
struct VideoState {
    Le16 VTMODE;
    Le16 VTNC;  // columns
    uint8_t MAX_COL;
    uint8_t IMAX_COL;
    uint8_t NUM;
    Le16 CURPAG;      // active page
    Le16 CURPAG_SEG;  // 0040h: with CURPAG it addresses the BIOS cursor table
    Le16 VTPX;        // cell width in pixels
    Le16 VTPY;        // cell height in pixels
    Le16 VTNR;        // rows
    uint8_t MAX_ROW;
    uint8_t IMAX_ROW;
    Le16 VTNCNVID;  // rows * columns
    Le16 VTNRNARR;
    Le16 VTNCNARR;
    Le16 VTMYCUR;   // 1 when the software cursor is drawn
    Le16 VTCURTYP;  // its character
    Le16 VTCURATT;  // its attribute (XOR in graphics modes)
    Le16 _IOATTR;   // text attribute low, scroll fill attribute high
    Le16 _IORAP;    // 1: writing in the last column wraps to the next row
    uint8_t x_cp;   // result of the last colxr / colxl
};

inline constexpr std::size_t kKeyHistory = 64;

inline constexpr std::size_t kNoteColumns = 76;
inline constexpr std::size_t kNoteRows = 4;  // three typed, one never edited
inline constexpr std::size_t kNoteTextBytes = 3 * kNoteColumns;

// The call record on its way to the note file.
struct NoteState {
    uint8_t t31;                          // day of month
    uint8_t t12;                          // month
    Le16 y1980;                           // year as DOS gives it
    char fname[80];                       // drive:directory\name of the note file
    char date_text[11];                   // MM-DD-YY
    char time_text[40];                   // " hh:mm:ss hh:mm:ss hh:mm:ss "
    char header_text[80];                 // the note window's live time line
    uint8_t x[kNoteRows * kNoteColumns];  // the note, row by row
};

inline constexpr std::size_t kDumpLineBytes = 80;
inline constexpr std::size_t kDumpLineSpan = 16;

// The diagnostic dump's line, and the bytes it shows copied in from whatever segment they lie.
struct DumpState {
    char line[kDumpLineBytes];
    uint8_t bytes[kDumpLineSpan];
};

inline constexpr std::size_t kScratchBytes = 256;
inline constexpr std::size_t kStackBytes = 800;

struct ResidentData {
    IdentityHeader id;
    Le16 _TOP;  // top of the resident stack
    Xfr XFR;
    Le16 EAM;  // end of the resident area: the screen-save pool begins here
    char INAME[10];
    char VION[6];
    Le16 AHOTKEY;  // offset of MHOTKEY
    Le16 PARAG;    // paragraphs kept for the screen-save pool
    Le16 TRAMT;    // paragraphs kept resident

    NoteTimer timer;
    Parameters params;
    OutputState out;
    VideoState video;
    Le16 TBB[kKeyHistory];  // the last keys read, a ring
    Le16 TBBP;              // next slot
    NoteState note;
    DumpState dump;

    char scratch[kScratchBytes];  // text handed in by the host side
    char texts[kTextPoolBytes];   // the program's own texts
    uint8_t stack[kStackBytes];   // the resident stack; its top is the end of the area
};

static_assert(platform::MemoryLayout<CodeSegment>);
static_assert(platform::MemoryLayout<ResidentData>);
static_assert(offsetof(ResidentData, id) == 0);
static_assert(offsetof(IdentityHeader, code_segment) == kProgIdBytes + 1);
static_assert(offsetof(CodeSegment, header) == 0);
static_assert(sizeof(ResidentData) < 0x8000,
              "the data segment must stay addressable by signed offsets");

// The image of one copy: PSP, code, data, then the pool reserved beyond the data.
inline constexpr uint16_t kPspParagraphs = 0x10;
inline constexpr uint16_t kCodeParagraphs = (sizeof(CodeSegment) + 15) / 16;
inline constexpr uint16_t kDataParagraphs = (sizeof(ResidentData) + 15) / 16;
inline constexpr uint16_t kDefaultPoolParagraphs = 0x80;

}  // namespace tsr
