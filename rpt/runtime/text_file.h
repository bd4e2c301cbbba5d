// Text files as DVANRPT reads and writes them: lines ending in CR LF, read in large blocks
// and split by the program, written through a buffer. A failure stops the program with its
// run-time error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rpt/runtime/dos_files.h"

namespace rpt {

class InputFile {
  public:
    // Opens `name` for reading.
    InputFile(DosFiles& files, std::string_view name);
    // Takes over a handle that is already open.
    InputFile(DosFiles& files, uint16_t handle) : files_(files), handle_(handle) {}
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // No more lines: the end of the file, or the end-of-file mark (Ctrl-Z).
    bool AtEnd();
    // The next line without its end (CR LF, CR or LF); empty at the end.
    std::string ReadLine();
    void Close();

  private:
    // Makes sure a byte is buffered unless the file has ended.
    bool Fill();

    DosFiles& files_;
    uint16_t handle_;
    bool open_ = true;
    bool ended_ = false;
    std::string buffer_;
    std::size_t next_ = 0;
};

class OutputFile {
  public:
    // Creates `name`, or empties it when it exists. Device names (PRN, NUL) work too.
    OutputFile(DosFiles& files, std::string_view name);
    // Whatever is still buffered is written; errors there can no longer be reported.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view text);
    void WriteLine(std::string_view text);
    // Writes what is buffered and closes the file.
    void Close();

  private:
    void Flush();

    DosFiles& files_;
    uint16_t handle_;
    bool open_ = true;
    std::string pending_;
};

// Text lines end with carriage return and line feed.
inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace rpt
