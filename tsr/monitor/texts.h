// DVANTSR's own texts: labels, formats and messages, laid one after another into the text pool
// of the data segment so that routines pass them as data-segment offsets, like any other text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tsr {

enum class Text : uint8_t {
    // Parameter labels; the character after "%" is the type of the value.
    LabelMinimum,
    LabelLine,
    LabelDrive,
    LabelDirectory,
    LabelFileName,
    LabelDisplay,
    // Heading of the parameter screen.
    ParamHeader1,
    ParamHeader2,
    // Parameter values written back into their texts.
    FormatHex4,
    FormatDecimal,
    FormatString,
    // The call record.
    FormatTime,
    FormatElapsed,
    FormatDate,
    FormatPath,
    ErrorOpeningFile,
    // Formatted output's own complaints.
    InvalidCode,
    NoDirectIo,
    // The note window: its frame, header and messages.
    WindowTop,
    WindowHeader,
    WindowTextRow,
    WindowKeys,
    WindowBottom,
    ProductName,
    Contact,
    FormatStart,
    FormatStop,
    FormatElapsedShown,
    NoMemoryForPool,
    NoMemoryForWindow,
    BadFileName,
    NotValid,
    ParamDisplayTitle,
    ParamDisplayMinimum,
    ParamDisplayOnHook,
    SwitchOpen,
    SwitchClosed,
    ParamDisplayFile,
    DiagnosticLine,
    // The diagnostic dump.
    DumpName,
    DumpCreateError,
    DumpOpenError,
    DumpLine,
    LineEnd,
    DumpCodeTitle,
    DumpCodeFields,
    DumpDataTitle,
    DumpTimerRecords,
    DumpTimerUnits,
    DumpTimerFlags,
    Count
};

inline constexpr std::array<std::string_view, static_cast<std::size_t>(Text::Count)> kTexts = {
    "minimum  counts to log       %d",
    "line to monitor and onhookv  %x",
    "drive for log file           %c",
    "directory for log file       %s",
    "log file name                %s",
    "display flag                 %d",
    " -------- Use arrow keys to --------",
    "   locate.   PgDn=update, Esc=abort.",
    "%04x",
    "%d",
    "%s",
    " %02d:%02d:%02d",
    " %02d:%02d:%02d ",
    "%02d-%02d-%02d",
    "%c:%s%s",
    "error opening file",
    "invalid code ->",
    "no direct io",
    "\xDA"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xBF",
    "\xB3"
    "                                xtart xx:xx:xx stop xx:xx:xx elapsed xx:xx:xx "
    "\xB3",
    "\xB3"
    " ____________________________________________________________________________ "
    "\xB3",
    "\xB3"
    " <F1>Save <F4>Time On/Off <F5>Add Time <F6>Sub Time <F9>Setup <F10>Don't Save "
    "\xB3",
    "\xC0"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xD9",
    "Dialvane ",
    "(555) 010-1991",
    "Start %02d:%02d:%02d ",
    "Stop %02d:%02d:%02d",
    " Elapsed %02d:%02d:%02d ",
    "Not enough memory 2 ",
    "Not enough memory 1  ",
    " is bad filename ",
    " not valid.",
    "Dialvane parameters.  Press any key to continue.",
    "Minimum Seconds to Log  %d",
    "On Hook if Switch is    %s",
    "OPEN",
    "CLOSED",
    "Log File Name           ",
    "%02x %08lx %08lx %08lx %04x %04x %04x %04x",
    "dvndump",
    "error creating (with ifnot) dump file",
    "error opening dump file",
    "%04x:%04x %16b %16t",
    "\r\n",
    "dump of pgroup",
    "&pgtimr=0x%04x &pgcooo=0x%04x ",
    "dump of dgroup",
    "&tlo=0x%04x &tlo2=0x%04x &tlo3=0x%04x ",
    "&dcps=0x%04x &dcpm=0x%04x &dcph=0x%04x",
    "&too=0x%04x &too2=0x%04x &too3=0x%04x ",
};

// Where a text begins inside the pool: every earlier text and its NUL come first.
constexpr std::size_t TextPoolOffset(Text text) {
    std::size_t offset = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(text); ++i)
        offset += kTexts[i].size() + 1;
    return offset;
}

inline constexpr std::size_t kTextPoolBytes = TextPoolOffset(Text::Count);

}  // namespace tsr
