// Test bench for the report run: DVANRPT's bench with a Report over default settings, report,
// reject and export channels kept in memory, a way to make a record line the current call,
// the date DOS gives, and a spy that notes what rows 24 and 25 showed whenever a key was taken
// (so the order of the message boxes can be checked).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fixture_files.h"
#include "rpt/report/record_reader.h"
#include "rpt/report/report_state.h"
#include "rpt_fixture.h"

namespace rpt::testing {

// Everything written, kept in memory.
class StringOut : public TextOut {
  public:
    void Write(std::string_view text) override { text_ += text; }
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

  private:
    std::string text_;
};

// A screen row built from texts at their columns, without trailing blanks.
class RowText {
  public:
    RowText& At(int column, std::string_view text) {
        if (row_.size() < column - 1 + text.size()) row_.resize(column - 1 + text.size(), ' ');
        row_.replace(static_cast<std::size_t>(column - 1), text.size(), text);
        return *this;
    }
    operator std::string() const { return row_.substr(0, row_.find_last_not_of(' ') + 1); }

  private:
    std::string row_;
};

class ReportTest : public RptTest {
  protected:
    static constexpr platform::FarPtr kDateHook{0x0070, 0x0300};
    static constexpr platform::FarPtr kKeyHook{0x0070, 0x0400};

    ReportTest() {
        DefaultValues();
        UseChannels();
        auto& ints = machine.interrupts();
        previous_dos_ = ints.vector(0x21);
        date_ = ints.place(kDateHook, [this](platform::Regs& regs) { Dos(regs); });
        ints.set_vector(0x21, kDateHook);
        previous_keyboard_ = ints.vector(0x16);
        keys_ = ints.place(kKeyHook, [this](platform::Regs& regs) { Keyboard(regs); });
        ints.set_vector(0x16, kKeyHook);
    }

    void UseChannels(bool with_export = false) {
        r.out = {&report_out, &reject_out, with_export ? &export_out : nullptr};
    }

    // Makes a record line the current call as the read loop does; false when the line would
    // be rejected.
    bool SetCall(std::string_view record) {
        const auto day =
            IsDateLine(record) ? WeekdayName(r.call, record.substr(0, 8)) : std::nullopt;
        if (!day) return false;
        r.call.line = ExpandLine(record, *day);
        if (!IsTimeLine(r.call.line) || !ReadCallTimes(r.call)) return false;
        r.call.upper = UCase(r.call.line);
        return true;
    }

    // The setting's text and its numeric value.
    void Set(int number, std::string_view text) {
        d.settings[number].text = text;
        d.settings[number].value = NumericValue(text);
    }

    // Keys pressed one per tick from the next tick on, for prompts that come up only after
    // the program has polled (and dropped) any key typed ahead.
    void PressLater(std::initializer_list<std::string_view> chords) {
        uint64_t tick = machine.ticks();
        for (auto chord : chords)
            machine.timeline().at(++tick,
                                  [chord](platform::Machine& m) { m.keyboard().tap(chord); });
    }

    std::vector<std::string> Screen() const {
        std::vector<std::string> rows;
        for (int row = 1; row <= 25; ++row)
            rows.push_back(Shown(row));
        return rows;
    }

    Report r{d};
    StringOut report_out, reject_out, export_out;
    // Rows 24 and 25 ("line 24 / line 25") each time a key was taken.
    std::vector<std::string> boxes;

  private:
    void Dos(platform::Regs& regs) {
        if (regs.ah() == 0x2A) {  // AH=2Ah get the date
            const platform::Date date = machine.clock().date();
            regs.cx = date.year;
            regs.set_dh(date.month);
            regs.set_dl(date.day);
            regs.set_al(date.weekday());
            return;
        }
        machine.interrupts().call(previous_dos_, regs);
    }
    void Keyboard(platform::Regs& regs) {
        const bool takes_key = regs.ah() == 0x00;
        machine.interrupts().call(previous_keyboard_, regs);
        if (takes_key) boxes.push_back(Shown(24) + " / " + Shown(25));
    }

    platform::FarPtr previous_dos_, previous_keyboard_;
    platform::Interrupts::Registration date_, keys_;
};

}  // namespace rpt::testing
