// The command interpreter's typed calls. A program asks for a copy, a paged listing, the file
// viewer or a one-line file with its file names as separate arguments: nothing a file name or
// a setting holds can ever be read as another command.
#pragma once

#include <string_view>

namespace platform {

class CommandShell {
  public:
    virtual ~CommandShell() = default;
    // COPY from to > NUL: copies a file; returns 0 when the copy was made.
    virtual int copy(std::string_view from, std::string_view to) = 0;
    // TYPE file|MORE: shows a file a screen at a time.
    virtual int type_paged(std::string_view file) = 0;
    // LIST file: the full-screen file viewer.
    virtual int view(std::string_view file) = 0;
    // ECHO text > file: writes one line (text, CR, LF) as the whole file.
    virtual int echo_to(std::string_view text, std::string_view file) = 0;
    // REM > file: creates the file empty.
    virtual int create_empty(std::string_view file) = 0;
};

}  // namespace platform
