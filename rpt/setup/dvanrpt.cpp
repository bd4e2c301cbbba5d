// The command line and the shared state.
#include "rpt/setup/dvanrpt.h"

#include "rpt/runtime/text.h"

namespace rpt {

// Upper-casing here lets HasWord match words typed in any case.
CommandLine::CommandLine(std::string_view tail) : text_(UCase(LTrim(tail))) {}

// A plain substring test, so for example "NOBATCH" also sets batch_flag.
bool CommandLine::HasWord(std::string_view word) const {
    return text_.find(word) != std::string::npos;
}

Dvanrpt::Dvanrpt(Runtime& runtime, platform::CommandShell& command_shell,
                 std::string_view command_tail)
    : rt(runtime),
      shell(command_shell),
      command_line(command_tail),
      batch_flag(ToFlag(command_line.HasWord("BATCH"))) {}

}  // namespace rpt
