// Ncurses drawing of video memory.
#include "platform/terminal/renderer.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <stdexcept>

#include <curses.h>

#include "platform/screen.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/input.h"

namespace platform::terminal {

namespace {

// The smallest terminal the PC screen fits in; the status line needs one more row.
constexpr int kPcRows = 25, kPcColumns = 80;

// PC colour numbers (blue = 1, red = 4) to the terminal's ANSI order (red = 1, blue = 4).
constexpr short kAnsiOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

Renderer::Renderer() {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        throw std::runtime_error("the terminal front-end needs a terminal; use --headless");
    // The environment's locale lets ncurses write the Unicode forms of code page 437.
    std::setlocale(LC_ALL, "");
    initscr();
    // raw passes Ctrl+C and Ctrl+Z to the PC as keys instead of raising signals. nonl keeps Enter
    // as '\r'. nodelay makes wget_wch return ERR at once when no key waits, which pump_input
    // relies on to stop.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    // Must follow initscr and keypad, because it adds sequences to the keypad translation.
    define_extra_keys();
    if (has_colors()) {
        start_color();
        colours16_ = COLORS >= 16;
    }
    // One slot per attribute byte. 0 marks a pair not yet made, since pair 0 is the terminal's
    // default.
    pairs_.assign(256, 0);
}

Renderer::~Renderer() {
    endwin();
}

void Renderer::resized() {
    full_redraw_ = true;
}

bool Renderer::fits() const {
    return LINES >= kPcRows && COLS >= kPcColumns;
}

// Erases the whole screen, so draw then sets full_redraw_ to repaint everything once the terminal
// is large enough again.
void Renderer::draw_too_small() {
    erase();
    char message[160];
    std::snprintf(message, sizeof message,
                  "Dialvane needs a terminal of at least %dx%d; this one is %dx%d.", kPcColumns,
                  kPcRows, COLS, LINES);
    mvaddnstr(0, 0, message, COLS);
    mvaddnstr(1, 0, "Make the window larger, or press F11 to power off.", COLS);
    refresh();
}

short Renderer::pair_for(uint8_t attribute) {
    // With sixteen terminal colours the blink bit shows as a bright background, as on VGA with
    // blinking turned off; with eight it is dropped and bright text is drawn bold.
    uint8_t key = colours16_ ? attribute : attribute & 0x77;
    // Pairs are made on first use. Once COLOR_PAIRS is reached, new attributes keep 0 and draw in
    // the default colours.
    if (pairs_[key] == 0 && next_pair_ < COLOR_PAIRS) {
        // For 0x1E with sixteen colours, foreground 6 maps to COLOR_YELLOW plus 8 for bright, and
        // background 1 maps to COLOR_BLUE. With eight colours the key is 0x16, and that pair also
        // serves attribute 0x16.
        short fg = kAnsiOf[key & 7], bg = kAnsiOf[(key >> 4) & 7];
        if (colours16_) {
            if (key & 0x08) fg = static_cast<short>(fg + 8);
            if (key & 0x80) bg = static_cast<short>(bg + 8);
        }
        init_pair(next_pair_, fg, bg);
        pairs_[key] = next_pair_++;
    }
    return pairs_[key];
}

void Renderer::draw_cell(int row, int column, Cell cell, bool mono) {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    uint8_t a = cell.attribute;
    if (mono) {
        // The monochrome adapter: underline, bright, reverse and blank cells.
        if ((a & 0x77) == 0x70) attrs |= A_REVERSE;
        if ((a & 0x07) == 0x01) attrs |= A_UNDERLINE;
        if (a & 0x08) attrs |= A_BOLD;
        if ((a & 0x77) == 0x00) cell.character = ' ';
    } else if (has_colors()) {
        pair = pair_for(a);
        if (!colours16_ && (a & 0x08)) attrs |= A_BOLD;
    } else if ((a & 0x70) != 0 && (a & 0x07) == 0) {
        attrs |= A_REVERSE;
    }
    wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.character)), 0};
    cchar_t shown;
    setcchar(&shown, text, attrs, pair, nullptr);
    mvadd_wch(row, column, &shown);
}

void Renderer::draw_status(const StatusInfo& status) {
    // Drawn only when the terminal has a 26th row.
    if (LINES <= kPcRows) return;
    char line[256];
    std::snprintf(line, sizeof line,
                  " Line %-6s %02d:%02d:%02d  Printer: %s  F12 phone  F11 power off",
                  status.line_closed ? "closed" : "open", status.time.hour, status.time.minute,
                  status.time.second, status.printer.c_str());
    std::string text(line);
    // A full redraw has erased the line, so it is written then even when unchanged.
    if (!full_redraw_ && text == shown_status_) return;
    shown_status_ = text;
    attr_t attrs = A_REVERSE;
    attron(attrs);
    mvaddnstr(kPcRows, 0, text.c_str(), COLS);
    // Pads to 80 columns so a shorter status covers the end of the previous one.
    for (int c = static_cast<int>(text.size()); c < std::min(COLS, kPcColumns); ++c)
        addch(' ');
    attroff(attrs);
}

void Renderer::draw(const Screen& screen, const StatusInfo& status) {
    if (!fits()) {
        draw_too_small();
        full_redraw_ = true;
        return;
    }
    // fits() ensures 80x25, but 30-row modes are cut to the rows the terminal shows.
    const int rows = std::min(screen.rows(), LINES);
    const int columns = std::min(screen.columns(), COLS);
    // A new size invalidates shown_, which is indexed by r * columns + c.
    if (rows != shown_rows_ || columns != shown_columns_) {
        shown_.assign(static_cast<size_t>(rows * columns), Cell{});
        shown_rows_ = rows;
        shown_columns_ = columns;
        full_redraw_ = true;
    }
    if (full_redraw_) erase();
    const bool mono = screen.mode() == 7;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            Cell cell{screen.char_at(r, c), screen.attr_at(r, c)};
            Cell& old = shown_[static_cast<size_t>(r * columns + c)];
            // Only cells that differ from the copy in shown_ are sent to ncurses.
            if (!full_redraw_ && old == cell) continue;
            old = cell;
            draw_cell(r, c, cell, mono);
        }
    }
    // Runs before full_redraw_ is cleared, because it reads the flag.
    draw_status(status);
    full_redraw_ = false;
    auto cursor = screen.cursor();
    // The cursor is hidden when the screen hides it or when it lies outside the clipped area.
    if (screen.cursor_visible() && cursor.row < rows && cursor.column < columns) {
        curs_set(1);
        move(cursor.row, cursor.column);
    } else {
        curs_set(0);
    }
    refresh();
}

}  // namespace platform::terminal
