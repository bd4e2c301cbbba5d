// A text channel the report run writes to: a file on the PC, or a string in a test.
#pragma once

#include <string>
#include <string_view>

#include "rpt/runtime/text_file.h"

namespace rpt {

// Ends a printed page; written with no line end after it.
inline constexpr std::string_view kFormFeed = "\f";

class TextOut {
  public:
    virtual ~TextOut() = default;
    virtual void Write(std::string_view text) = 0;
    void WriteLine(std::string_view text) {
        Write(text);
        Write(kLineEnd);
    }
};

// A file created empty on the PC, written through a buffer.
class FileOut : public TextOut {
  public:
    FileOut(DosFiles& files, std::string_view name) : file_(files, name) {}
    void Write(std::string_view text) override { file_.Write(text); }
    void Close() { file_.Close(); }

  private:
    OutputFile file_;
};

}  // namespace rpt
