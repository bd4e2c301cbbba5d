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
