// Draws the PC's screen on the terminal with ncurses: code page 437 as Unicode, the sixteen PC
// colours, the hardware cursor, and a status line under the 25 rows when there is room.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace platform {
class Screen;
}

namespace platform::terminal {

struct StatusInfo {
    bool line_closed = false;  // button 1 of the game port: the line switch
    TimeOfDay time;
    std::string printer;
};

class Renderer {
  public:
    // Takes over the terminal; throws std::runtime_error when standard input or output is not a
    // terminal.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws what changed since the last call.
    void draw(const Screen& screen, const StatusInfo& status);
    // The terminal changed size: everything is drawn again.
    void resized();

  private:
    struct Cell {
        uint8_t character = 0, attribute = 0;
        bool operator==(const Cell&) const = default;
    };

    bool fits() const;
    void draw_too_small();
    void draw_cell(int row, int column, Cell cell, bool mono);
    void draw_status(const StatusInfo& status);
    short pair_for(uint8_t attribute);

    std::vector<Cell> shown_;
    int shown_rows_ = 0, shown_columns_ = 0;
    std::string shown_status_;
    bool full_redraw_ = true;
    bool colours16_ = false;
    std::vector<short> pairs_;  // attribute (without blink) -> colour pair, 0 = not yet made
    short next_pair_ = 1;
};

}  // namespace platform::terminal
