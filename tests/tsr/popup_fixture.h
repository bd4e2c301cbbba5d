// A loaded resident with drive C: on a temporary directory, a user's screen under the note
// window, the note-window timer holding a call as a hand-over leaves it, and keys scripted on
// the machine's timeline one tick apart.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resident_fixture.h"
#include "tsr/monitor/params.h"
#include "tsr/window/popup.h"

namespace tsr {

class PopupTest : public ResidentTest {
  protected:
    static constexpr uint32_t kNine = 9 * kTicksPerHour;
    static constexpr uint32_t kNineOhFive = kNine + 5 * kTicksPerMinute;

    PopupTest() {
        static int serial = 0;
        home = std::filesystem::temp_directory_path() /
               ("dvantsr-popup-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(home / "dvan");
        machine.dos().drives().map('C', home);
        set_mode(0x03);
        const ParamTables t = ResidentTables(resident);
        FIXPARM(resident, t.record, t.values, t.labels);
        resident.put_string(resident.offset_of(dg().VION), "1.1  ");
        hand_over(kNine, kNineOhFive, false);
        user_screen();
    }
    ~PopupTest() override { std::filesystem::remove_all(home); }

    // The note-window timer as MOVE_PGROUP_TO_DGROUP leaves it.
    void hand_over(uint32_t start, uint32_t stop, bool running) {
        NoteTimer& t = dg().timer;
        t.tlo.count = start;
        t.tlo2.count = stop;
        t.tlo3.count = stop - start;
        t.tlo.past_midnight = t.tlo2.past_midnight = t.tlo3.past_midnight = 0;
        const uint8_t flag = running ? 0xFF : 0;
        const uint8_t phase = running ? 1 : 3;
        t.atimeron = flag;
        t.atimertt = phase;
        t.atimerav = 0;
        t.idit = 8;
        TimerFlags& f = pg().pgcooo;
        f.DGROUP_TIMER_RUNNING = flag;
        f.DGROUP_TIMER_DTAT = phase;
        f.DGROUP_TIMER_AVAIL = 0;
    }

    // What the interrupted program shows: a different text and colour on every row.
    void user_screen() {
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column) {
                const auto at = static_cast<uint16_t>((row * 80 + column) * 2);
                machine.memory().poke8(0xB800, at, static_cast<uint8_t>('A' + (row + column) % 26));
                machine.memory().poke8(0xB800, static_cast<uint16_t>(at + 1),
                                       static_cast<uint8_t>(0x10 + row));
            }
        platform::Regs regs;
        regs.ax = 0x0200;  // AH=02h: the program's cursor at row 12, column 40
        regs.dx = 0x0C28;
        machine.int86(0x10, regs);
    }
    std::vector<uint16_t> cells(int rows) {
        std::vector<uint16_t> all;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 80; ++c)
                all.push_back(static_cast<uint16_t>(machine.screen().attr_at(r, c) << 8 |
                                                    machine.screen().char_at(r, c)));
        return all;
    }

    // A step of a script: "<F1>" taps a key chord, "[screen]" records the first ten rows and
    // the cursor while the window is open, anything else is typed.
    void step_at(uint64_t tick, std::string step) {
        machine.timeline().at(tick, [this, step](platform::Machine& m) {
            if (step == "[screen]") {
                std::vector<std::string> rows;
                for (int r = 0; r < 10; ++r)
                    rows.push_back(m.screen().row_text(r));
                screens.push_back(rows);
                cursors.push_back(m.screen().cursor());
            } else if (step.size() > 2 && step.front() == '<' && step.back() == '>') {
                m.keyboard().tap(step.substr(1, step.size() - 2));
            } else {
                m.keyboard().type(step);
            }
        });
    }
    // Steps gap_ticks apart from now on.
    void script(const std::vector<std::string>& steps, uint64_t gap_ticks = 1) {
        uint64_t tick = machine.ticks();
        for (const std::string& step : steps)
            step_at(tick += gap_ticks, step);
    }
    void run(const std::vector<std::string>& steps, uint64_t gap_ticks = 1) {
        screens.clear();
        cursors.clear();
        script(steps, gap_ticks);
        popup2(resident);
    }

    std::string note_file() {
        std::ifstream in(home / "dvan" / "DIALVANE.DOC", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool note_file_exists() { return std::filesystem::exists(home / "dvan" / "DIALVANE.DOC"); }

    static std::string Line(char left, char fill, char right) {
        return left + std::string(78, fill) + right;
    }
    static std::string Header(const std::string& times) {
        return "\xB3  Dialvane 1.1  (555) 010-1991  " + times + "\xB3";
    }
    static inline const std::string kTop = Line('\xDA', '\xC4', '\xBF');
    static inline const std::string kTextRow = "\xB3 " + std::string(76, '_') + " \xB3";
    static inline const std::string kKeys =
        "\xB3 <F1>Save <F4>Time On/Off <F5>Add Time <F6>Sub Time <F9>Setup <F10>Don't Save \xB3";
    static inline const std::string kBottom = Line('\xC0', '\xC4', '\xD9');
    static inline const std::string kTimes = "Start 09:00:00 Stop 09:05:00 Elapsed 00:05:00 ";

    std::filesystem::path home;
    std::vector<std::vector<std::string>> screens;
    std::vector<platform::CursorPos> cursors;
};

}  // namespace tsr
