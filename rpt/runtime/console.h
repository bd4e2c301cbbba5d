// DVANRPT's text console: an 80 x 25 colour screen written straight into video memory, with a
// cursor and the current colours kept by the program. The BIOS cursor follows only when the
// user should see where it is (SyncCursor), so printing stays fast enough to update a
// progress row for every line of a long file.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace rpt {

struct CursorAt {
    int row = 1;     // 1-25
    int column = 1;  // 1-80
    bool operator==(const CursorAt&) const = default;
};

class Console {
  public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

    explicit Console(platform::Machine& machine) : machine_(machine) {}

    // Selects the 80 x 25 colour text mode through the video BIOS (which clears the screen).
    void TextMode();
    // Blanks the screen in the current colours and puts the cursor home.
    void Cls();

    // Rows and columns are held to the screen.
    void Locate(int row, int column);
    void SetColumn(int column) { Locate(cursor_.row, column); }
    CursorAt Cursor() const { return cursor_; }
    void SetCursor(CursorAt at) { Locate(at.row, at.column); }

    // Colour numbers 0-15. Only the low three bits of the background show: the eighth
    // attribute bit would make the text blink.
    void Color(int foreground, int background);
    uint8_t Attribute() const { return attribute_; }

    // Writes code page 437 bytes at the cursor in the current colours and advances it. A row
    // filled to its last column leaves the cursor there until the next byte, which goes to
    // the next row; past the bottom row the screen scrolls up.
    void Print(std::string_view text);
    // The cursor goes to column 1 of the next row (the screen scrolls at the bottom).
    void NewLine();

    // The character shown in a cell.
    uint8_t CharAt(int row, int column) const;

    // Puts the BIOS cursor where the program's cursor is (INT 10h AH=02h).
    void SyncCursor();

  private:
    uint16_t Offset(int row, int column) const;
    void ScrollUp();

    platform::Machine& machine_;
    CursorAt cursor_;
    bool wrap_pending_ = false;  // the last column of a row was written
    uint8_t attribute_ = 0x07;
};

}  // namespace rpt
