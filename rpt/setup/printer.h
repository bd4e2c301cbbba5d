// The printer: the initialisation codes of PRINTER INITIALIZATION, and output to the print
// device with its retry-or-quit dialogs. A printer that is off line never ends the program:
// the user fixes it and retries the same write, or gives the printout up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rpt/setup/dvanrpt.h"

namespace rpt {

// The bytes a code text such as "#27#15" stands for, or, for "FILE:name", the code text on
// the first line of that file. Empty when the text is empty or wrong (a wrong text is
// reported on row 25 and waits for a key).
std::string String2Code(Dvanrpt& d, std::string_view text);

// Dialog for a failed write while the report is copied to the print device: any key retries
// (true); Esc sets the abort flag and gives up (false), leaving the message on the screen.
bool PrinterErrorDialog(Dvanrpt& d);
// Dialog for a failed operation while a screen is printed: any key retries (true), Esc
// abandons the printing of the screen (false).
bool PrintScreenErrorDialog(Dvanrpt& d, int error_number);

// The print device (PRN, another device, or a file) opened for output. Every operation that
// fails goes to the chosen dialog; each returns false once the user has given up.
class PrintDevice {
  public:
    enum class Recovery { PrinterDialog, PrintScreenDialog };

    PrintDevice(Dvanrpt& d, Recovery recovery) : d_(d), recovery_(recovery) {}
    ~PrintDevice() { Close(); }
    PrintDevice(const PrintDevice&) = delete;
    PrintDevice& operator=(const PrintDevice&) = delete;

    bool Open(std::string_view name);
    // Writes all of `bytes`; after a failure the retry repeats what was not yet written.
    bool Write(std::string_view bytes);
    bool WriteLine(std::string_view line);
    void Close();

  private:
    // Shows the dialog for a failed call; true = retry.
    bool Recover(uint16_t dos_error);

    Dvanrpt& d_;
    Recovery recovery_;
    bool open_ = false;
    uint16_t handle_ = 0;
};

}  // namespace rpt
