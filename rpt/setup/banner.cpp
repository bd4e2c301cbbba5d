// The banner picture.
#include "rpt/setup/banner.h"

#include <array>
#include <string>

#include "rpt/setup/screen_routines.h"

namespace rpt {

namespace {

constexpr char kShade = '\xB0';  // light shade
constexpr int kFrameLeft = 20;
constexpr int kFrameWidth = 41;
constexpr int kLettersTop = 9;
constexpr int kNoticeRow = 19;

// Five-by-five letters; each row of a letter is drawn twice, so the name is ten rows high.
struct Letter {
    char name;
    std::array<const char*, 5> rows;
};
// Each row string holds five cells: '#' is drawn as shade and '.' as a blank.
constexpr std::array<Letter, 7> kLetters{{
    {'D', {"####.", "#...#", "#...#", "#...#", "####."}},
    {'I', {"#####", "..#..", "..#..", "..#..", "#####"}},
    {'A', {".###.", "#...#", "#####", "#...#", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#####"}},
    {'V', {"#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#"}},
    {'E', {"#####", "#....", "####.", "#....", "#####"}},
}};
constexpr std::string_view kProductName = "DIALVANE";
constexpr std::string_view kTrademark = "(TM)";
constexpr int kLetterGap = 2;

// A character without an entry is drawn as the first letter in the table.
const Letter& LetterFor(char c) {
    for (const Letter& letter : kLetters)
        if (letter.name == c) return letter;
    return kLetters.front();
}

void PrintAt(Dvanrpt& d, int row, int column, std::string_view text) {
    d.rt.console.Locate(row, column);
    d.rt.console.Print(text);
}

// The frame from row 2 to row 8 around the three slogans.
void DrawSlogans(Dvanrpt& d) {
    const std::string edge(kFrameWidth, kShade);
    PrintAt(d, 2, kFrameLeft, edge);
    PrintAt(d, 8, kFrameLeft, edge);
    const std::array<std::string_view, 3> slogans{"Inbound and outbound calls", "converted to",
                                                  "meaningful records!"};
    // Rows 3, 5 and 7 carry the three slogans in order, since (row - 3) / 2 gives 0, 1 and 2. Rows
    // 4 and 6 stay blank inside the frame.
    for (int row = 3; row <= 7; ++row) {
        std::string inside(kFrameWidth - 2, ' ');
        if (row % 2 == 1) {
            const std::string_view slogan = slogans[static_cast<std::size_t>((row - 3) / 2)];
            // Centred within the 39 inner cells. Example: the 26-character first slogan starts at
            // (39 - 26) / 2 = 6.
            inside.replace((inside.size() - slogan.size()) / 2, slogan.size(), slogan);
        }
        PrintAt(d, row, kFrameLeft, kShade + inside + kShade);
    }
}

void DrawName(Dvanrpt& d) {
    // Each of the eight letters takes 5 cells plus a 2-cell gap, and the trademark adds 4: 8 * 7 +
    // 4 = 60. The left column is therefore (80 - 60) / 2 + 1 = 11.
    const int width = static_cast<int>(kProductName.size()) * (5 + kLetterGap) +
                      static_cast<int>(kTrademark.size());
    const int left = (80 - width) / 2 + 1;
    for (int line = 0; line < 10; ++line) {
        std::string row;
        for (char c : kProductName) {
            // line / 2 picks the letter row, so each of the five rows fills two screen lines.
            for (const char* cell = LetterFor(c).rows[static_cast<std::size_t>(line / 2)]; *cell;
                 ++cell)
                row += *cell == '#' ? kShade : ' ';
            row += std::string(kLetterGap, ' ');
        }
        // The trademark follows only the top line, after the last gap.
        if (line == 0) row += kTrademark;
        PrintAt(d, kLettersTop + line, left, row);
    }
}

}  // namespace

// The slogans fill rows 2-8, the name rows 9-18 and the notice row 19, so the three parts do not
// overlap.
void DrawBanner(Dvanrpt& d) {
    DrawSlogans(d);
    DrawName(d);
    CenterLine(d, kNoticeRow, kProductNotice);
}

}  // namespace rpt
