// String2Code, the print device and its error dialogs.
#include "rpt/setup/printer.h"

#include "rpt/runtime/text.h"
#include "rpt/runtime/text_file.h"
#include "rpt/setup/error_text.h"
#include "rpt/setup/line_editor.h"
#include "rpt/setup/screen_routines.h"

namespace rpt {

namespace {
constexpr std::string_view kFilePrefix = "FILE:";
// WrongCodeText writes its message on this row.
constexpr int kMessageRow = 25;
// PrinterErrorDialog blanks rows 18 to 25 before it shows its message, and again after a retry.
constexpr int kDialogFirstRow = 18;
constexpr int kDialogLastRow = 25;

// Reports a wrong code text and waits for a key.
std::string WrongCodeText(Dvanrpt& d, std::string_view text) {
    Console& console = d.rt.console;
    d.rt.sound.Bell();
    // The cursor is put back after the message, so the caller's output continues where it was; the
    // message itself stays on row 25.
    const CursorAt cursor = console.Cursor();
    console.Locate(kMessageRow, 1);
    console.Print("String2Code error: " + std::string(text) + " PRESS A KEY");
    WaitKey(d.rt, 0);
    console.SetCursor(cursor);
    // The empty result lets String2Code return this call directly as its own empty result.
    return {};
}
}  // namespace

std::string String2Code(Dvanrpt& d, std::string_view text_in) {
    std::string text(text_in);
    // The prefix is compared before the text is upper-cased, so only the upper-case "FILE:" names
    // a file.
    if (Left(text, static_cast<int>(kFilePrefix.size())) == kFilePrefix) {
        // Mid is 1-based, so this takes everything after the five-character prefix:
        // "FILE:INIT.TXT" gives "INIT.TXT".
        const std::string name = Mid(text, static_cast<int>(kFilePrefix.size()) + 1);
        if (!d.rt.files.Exists(name)) {
            // Leave an empty file behind, so the next run reports it as empty.
            d.rt.console.Cls();
            d.shell.create_empty(name);
            d.rt.console.Print(name + " doesn't exist STR2CODE error");
            d.rt.console.NewLine();
            d.rt.EndProgram(exit_status::Stopped);
        }
        InputFile file(d.rt.files, name);
        // Only the first line of the file is used; an empty file is reported with its name and
        // "EMPTY".
        if (file.AtEnd())
            PressEnter(d, name, "EMPTY");
        else
            text = file.ReadLine();
        file.Close();
    }

    std::string codes = UCase(Trim(text));
    if (codes.empty()) return {};
    // A code text needs a leading '#' and at least one more character.
    if (codes.size() < 2 || codes[0] != '#') return WrongCodeText(d, text);
    std::string bytes;
    // For "#27#15" the first pass reads 27 from "27#15", finds the next '#' at position 4 and
    // keeps "#15"; the second pass reads 15 and finds no '#', which empties the text. A lone '#'
    // left at the end stops the loop without adding a byte.
    while (codes.size() > 1) {
        const int n = NumericValue(Mid(codes, 2));
        // Each code must fit in one byte, 0 to 255.
        if (n > 255 || n < 0) return WrongCodeText(d, text);
        bytes += static_cast<char>(n);
        const int next = InStr(codes, "#", 2);
        codes = next > 0 ? Mid(codes, next) : std::string();
    }
    return bytes;
}

bool PrinterErrorDialog(Dvanrpt& d) {
    ClearRows(d, kDialogFirstRow, kDialogLastRow);
    d.rt.sound.Bell();
    CenterLine(d, 24, "Fix printer problem and press <Enter> or <Esc> to quit.");
    // Esc leaves the dialog rows uncleared and sets abort_flag to kTrue, so the rest of the report
    // run can see that the printout was given up.
    if (WaitKey(d.rt, 0) == key::Esc) {
        d.abort_flag = kTrue;
        return false;
    }
    ClearRows(d, kDialogFirstRow, kDialogLastRow);
    return true;
}

bool PrintScreenErrorDialog(Dvanrpt& d, int error_number) {
    d.rt.sound.Bell();
    // Every key other than Esc, not only Enter, retries.
    return PressEnter(d, ErrorText(error_number), "Fix problem or <Esc> to quit.") != key::Esc;
}

bool PrintDevice::Recover(uint16_t dos_error) {
    // The DOS error code is turned into the runtime's error number, whose text the screen-printing
    // dialog shows.
    const int number = d_.rt.files.ErrorNumber(dos_error);
    return recovery_ == Recovery::PrinterDialog ? PrinterErrorDialog(d_)
                                                : PrintScreenErrorDialog(d_, number);
}

bool PrintDevice::Open(std::string_view name) {
    // Create is tried again after each failure until it works or the dialog reports that the user
    // gave up.
    for (;;) {
        const auto result = d_.rt.files.Create(name);
        if (result.ok()) {
            // open_ tells Close, and so the destructor, that there is a handle to close.
            open_ = true;
            handle_ = result.value;
            return true;
        }
        if (!Recover(result.error)) return false;
    }
}

bool PrintDevice::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto result = d_.rt.files.Write(handle_, bytes);
        // The count in result.value is dropped before the failure is checked, so a retry sends
        // only the rest. For example, with 10 bytes and 4 written, the retry sends the last 6.
        bytes.remove_prefix(result.value);  // a short write moved part of it
        // A short write that reports no error loops straight back without a dialog.
        if (!result.ok() && !Recover(result.error)) return false;
    }
    return true;
}

bool PrintDevice::WriteLine(std::string_view line) {
    // The line and its ending go out in one Write, so a retry after a failure continues inside the
    // same line.
    return Write(std::string(line) + std::string(kLineEnd));
}

void PrintDevice::Close() {
    // Clearing open_ first makes a second Close, for example from the destructor after an explicit
    // Close, do nothing.
    if (!open_) return;
    open_ = false;
    if (!d_.rt.files.IsOpen(handle_)) return;  // the program's end closed it
    // Everything written has reached the device; there is nothing a retry could recover.
    d_.rt.files.Close(handle_);
}

}  // namespace rpt
