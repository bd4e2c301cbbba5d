// Buffered text input and output over DOS handles.
#include "rpt/runtime/text_file.h"

namespace rpt {

namespace {
constexpr char kEndOfFileMark = '\x1A';

// A failed open or create passes its DOS error to Fail; the result's value is returned as the
// handle.
uint16_t OpenOrFail(DosFiles& files, std::string_view name, bool create) {
    const auto result = create ? files.Create(name) : files.Open(name, DosFiles::Access::Read);
    if (!result.ok()) files.Fail(result.error);
    return result.value;
}
}  // namespace

InputFile::InputFile(DosFiles& files, std::string_view name)
    : files_(files), handle_(OpenOrFail(files, name, false)) {}

// Closes only when Close has not run and the handle is still open. A close error is not reported
// here.
InputFile::~InputFile() {
    if (open_ && files_.IsOpen(handle_)) files_.Close(handle_);
}

void InputFile::Close() {
    if (!open_) return;
    open_ = false;
    const auto result = files_.Close(handle_);
    if (!result.ok()) files_.Fail(result.error);
}

// A new block is read only after every buffered byte is taken. Bytes from the first Ctrl-Z on are
// dropped and reading stops, and a read of zero bytes also marks the end.
bool InputFile::Fill() {
    if (next_ < buffer_.size()) return true;
    if (ended_ || !open_) return false;
    buffer_.clear();
    next_ = 0;
    const auto result = files_.Read(handle_, buffer_, data::TransferBytes);
    if (!result.ok()) files_.Fail(result.error);
    const auto mark = buffer_.find(kEndOfFileMark);
    if (mark != std::string::npos) {
        buffer_.resize(mark);
        ended_ = true;
    }
    if (result.value == 0) ended_ = true;
    return next_ < buffer_.size();
}

bool InputFile::AtEnd() {
    return !Fill();
}

// A last line with no line end is still returned. At the end the result is "".
std::string InputFile::ReadLine() {
    std::string line;
    while (Fill()) {
        const char c = buffer_[next_++];
        if (c == '\n') return line;
        if (c == '\r') {
            // A CR then an LF counts as one line end, also when the LF opens the next block,
            // because Fill reads that block before the byte is checked.
            if (Fill() && buffer_[next_] == '\n') ++next_;
            return line;
        }
        line += c;
    }
    return line;
}

OutputFile::OutputFile(DosFiles& files, std::string_view name)
    : files_(files), handle_(OpenOrFail(files, name, true)) {}

OutputFile::~OutputFile() {
    if (!open_ || !files_.IsOpen(handle_)) return;
    // Loops because a write may take fewer bytes than it is given. The loop stops at the first
    // error without reporting it.
    for (std::size_t done = 0; done < pending_.size();) {
        const auto result = files_.Write(handle_, std::string_view(pending_).substr(done));
        if (!result.ok()) break;
        done += result.value;
    }
    files_.Close(handle_);
}

void OutputFile::Flush() {
    std::string_view rest = pending_;
    while (!rest.empty()) {
        const auto result = files_.Write(handle_, rest);
        if (!result.ok()) {
            // Clearing before Fail keeps the destructor from writing the same bytes a second time.
            pending_.clear();
            files_.Fail(result.error);
        }
        rest.remove_prefix(result.value);
    }
    pending_.clear();
}

void OutputFile::Write(std::string_view text) {
    pending_ += text;
    // Data reaches DOS once a whole transfer block of 0x8000 bytes has gathered, or at Close.
    if (pending_.size() >= data::TransferBytes) Flush();
}

void OutputFile::WriteLine(std::string_view text) {
    Write(text);
    Write(kLineEnd);
}

void OutputFile::Close() {
    if (!open_) return;
    // The flush runs before open_ is cleared. If it fails, the file stays marked open and the
    // destructor closes it.
    Flush();
    open_ = false;
    const auto result = files_.Close(handle_);
    if (!result.ok()) files_.Fail(result.error);
}

}  // namespace rpt
