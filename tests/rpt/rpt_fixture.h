// Test bench for DVANRPT's routines: a headless machine with a small stand-in for DOS (file
// services over an in-memory drive C, a printer that can go off line, the idle call), a
// recording command interpreter, and helpers that read the screen back from video memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/shell.h"
#include "rpt/runtime/run_error.h"
#include "rpt/runtime/runtime.h"
#include "rpt/runtime/text.h"
#include "rpt/setup/dvanrpt.h"
#include "rpt/setup/settings_table.h"

namespace rpt::testing {

// The machine stopped in the middle of a change to the disk.
struct PowerCut {};

// DOS as far as DVANRPT uses it: INT 21h file, console and exit calls, and INT 2Fh idle.
// Names are case-blind; "C:\" and "C:" in front of a name mean the same directory.
class FakeDos {
  public:
    static constexpr uint16_t kDataSegment = 0x0070;

    explicit FakeDos(platform::Machine& machine) : machine_(machine) {
        auto& ints = machine.interrupts();
        dos_ = ints.place({kDataSegment, 0x0100}, [this](platform::Regs& r) { Dos(r); });
        idle_ = ints.place({kDataSegment, 0x0200}, [this](platform::Regs& r) { Multiplex(r); });
        ints.set_vector(0x21, {kDataSegment, 0x0100});
        ints.set_vector(0x2F, {kDataSegment, 0x0200});
    }

    static std::string Key(std::string_view name) {
        std::string upper;
        for (char c : name)
            upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (upper.rfind("C:\\", 0) == 0) return upper.substr(3);
        if (upper.rfind("C:", 0) == 0) return upper.substr(2);
        return upper;
    }

    // The drive: file contents by name.
    std::map<std::string, std::string> files;
    bool Has(std::string_view name) const { return files.contains(Key(name)); }
    std::string& File(std::string_view name) { return files[Key(name)]; }

    // The printer (PRN): what reached it, and how many writes fail before it is back.
    std::string printed;
    int printer_failures = 0;
    uint8_t printer_fault = 0x02;           // critical error code: 02h not ready, 09h out of paper
    std::vector<std::string> read_only;     // names that cannot be created or written
    std::optional<std::size_t> disk_space;  // bytes the drive still takes; unlimited when unset
    // The power goes after this many more disk changes (create, write, delete, rename); from
    // then on the drive refuses every change.
    void CutPowerAfter(int changes) {
        changes_until_power_cut_ = changes;
        power_cut_ = false;
    }
    void PowerOn() { changes_until_power_cut_.reset(); }

    int bells = 0;
    std::optional<int> exit_status;

  private:
    struct Open {
        std::string name;  // empty for a device
        bool printer = false;
    };

    // Whether the drive takes a change; the first refused one is the moment the power goes.
    bool Change() {
        if (!changes_until_power_cut_) return true;
        if (*changes_until_power_cut_ > 0) {
            --*changes_until_power_cut_;
            return true;
        }
        if (power_cut_) return false;
        power_cut_ = true;
        throw PowerCut{};
    }
    static bool IsPrinter(const std::string& key) { return key == "PRN" || key == "LPT1"; }
    static void Fail(platform::Regs& r, uint16_t code) {
        r.ax = code;
        r.set_cf(true);
    }
    std::string NameAt(uint16_t segment, uint16_t offset) const {
        return Key(machine_.memory().string_at({segment, offset}, 128));
    }
    bool IsReadOnly(const std::string& key) const {
        for (const auto& name : read_only)
            if (Key(name) == key) return true;
        return false;
    }
    uint16_t NewHandle(Open open) {
        handles_[next_handle_] = std::move(open);
        return next_handle_++;
    }

    void Dos(platform::Regs& r) {
        r.set_cf(false);
        switch (r.ah()) {
            case 0x06:  // AH=06h console output
                if (r.dl() == 7) ++bells;
                break;
            case 0x1A:  // AH=1Ah set the disk transfer address
                break;
            case 0x3C: {  // AH=3Ch create
                const std::string key = NameAt(r.ds, r.dx);
                if (key.empty()) return Fail(r, 0x03);
                if (IsPrinter(key) || key == "NUL") {
                    r.ax = NewHandle({"", IsPrinter(key)});
                    return;
                }
                if (IsReadOnly(key)) return Fail(r, 0x05);
                if (!Change()) return Fail(r, 0x15);
                files[key].clear();
                r.ax = NewHandle({key, false});
                break;
            }
            case 0x3D: {  // AH=3Dh open
                const std::string key = NameAt(r.ds, r.dx);
                if (IsPrinter(key) || key == "NUL") {
                    r.ax = NewHandle({"", IsPrinter(key)});
                    return;
                }
                if (!files.contains(key)) return Fail(r, 0x02);
                if (r.al() != 0 && IsReadOnly(key)) return Fail(r, 0x05);
                r.ax = NewHandle({key, false});
                positions_[r.ax] = 0;
                break;
            }
            case 0x3E:  // AH=3Eh close
                if (!handles_.erase(r.bx)) return Fail(r, 0x06);
                break;
            case 0x3F: {  // AH=3Fh read
                auto it = handles_.find(r.bx);
                if (it == handles_.end()) return Fail(r, 0x06);
                const std::string& content = files[it->second.name];
                std::size_t& at = positions_[r.bx];
                const std::size_t count =
                    std::min<std::size_t>(r.cx, content.size() - std::min(at, content.size()));
                for (std::size_t i = 0; i < count; ++i)
                    machine_.memory().poke8(r.ds, static_cast<uint16_t>(r.dx + i),
                                            static_cast<uint8_t>(content[at + i]));
                at += count;
                r.ax = static_cast<uint16_t>(count);
                break;
            }
            case 0x40: {  // AH=40h write
                auto it = handles_.find(r.bx);
                if (it == handles_.end()) return Fail(r, 0x06);
                std::string bytes;
                for (uint16_t i = 0; i < r.cx; ++i)
                    bytes += static_cast<char>(
                        machine_.memory().peek8(r.ds, static_cast<uint16_t>(r.dx + i)));
                if (it->second.printer) {
                    if (printer_failures > 0) {
                        --printer_failures;
                        platform::Regs critical;
                        critical.ax = 0x8000;  // a character device
                        critical.di = printer_fault;
                        machine_.int86(0x24, critical);
                        return Fail(r, 0x53);
                    }
                    printed += bytes;
                } else if (!it->second.name.empty()) {
                    if (IsReadOnly(it->second.name)) return Fail(r, 0x05);
                    if (!Change()) return Fail(r, 0x15);
                    std::size_t take = bytes.size();
                    if (disk_space) {
                        take = std::min(take, *disk_space);
                        *disk_space -= take;
                    }
                    files[it->second.name] += bytes.substr(0, take);
                    r.ax = static_cast<uint16_t>(take);
                    return;
                }
                r.ax = r.cx;
                break;
            }
            case 0x41: {  // AH=41h delete
                const std::string key = NameAt(r.ds, r.dx);
                if (!files.contains(key)) return Fail(r, 0x02);
                if (IsReadOnly(key)) return Fail(r, 0x05);
                if (!Change()) return Fail(r, 0x15);
                files.erase(key);
                break;
            }
            case 0x4C:  // AH=4Ch end the program
                exit_status = r.al();
                break;
            case 0x4E:  // AH=4Eh find first
                if (!files.contains(NameAt(r.ds, r.dx))) return Fail(r, 0x12);
                break;
            case 0x56: {  // AH=56h rename
                const std::string from = NameAt(r.ds, r.dx);
                const std::string to = NameAt(r.es, r.di);
                if (!files.contains(from)) return Fail(r, 0x02);
                if (files.contains(to)) return Fail(r, 0x05);
                if (!Change()) return Fail(r, 0x15);
                files[to] = files[from];
                files.erase(from);
                break;
            }
            default:
                ADD_FAILURE() << "unexpected INT 21h AH=" << std::hex << int{r.ah()};
        }
    }

    void Multiplex(platform::Regs& r) {
        if (r.ax == 0x1680) machine_.idle();
    }

    platform::Machine& machine_;
    platform::Interrupts::Registration dos_, idle_;
    std::map<uint16_t, Open> handles_;
    std::map<uint16_t, std::size_t> positions_;
    uint16_t next_handle_ = 5;
    std::optional<int> changes_until_power_cut_;
    bool power_cut_ = false;
};

// The command interpreter's typed calls, done on the fake drive and recorded.
class FakeShell : public platform::CommandShell {
  public:
    explicit FakeShell(FakeDos& dos) : dos_(dos) {}

    int copy(std::string_view from, std::string_view to) override {
        calls.push_back("copy " + std::string(from) + " " + std::string(to));
        if (!dos_.Has(from)) return 1;
        dos_.File(to) = dos_.File(from);
        return 0;
    }
    int type_paged(std::string_view file) override {
        calls.push_back("type " + std::string(file));
        return 0;
    }
    int view(std::string_view file) override {
        calls.push_back("list " + std::string(file));
        return 0;
    }
    int echo_to(std::string_view text, std::string_view file) override {
        calls.push_back("echo " + std::string(text) + " > " + std::string(file));
        if (echo_fails) return 1;
        dos_.File(file) = std::string(text) + "\r\n";
        return 0;
    }
    int create_empty(std::string_view file) override {
        calls.push_back("rem > " + std::string(file));
        dos_.File(file).clear();
        return 0;
    }

    std::vector<std::string> calls;
    bool echo_fails = false;  // the interpreter cannot write its file

  private:
    FakeDos& dos_;
};

class RptTest : public ::testing::Test {
  protected:
    static constexpr uint16_t kPsp = 0x1000;

    RptTest() { LoadSettingsTable(d.settings); }

    // Rows and columns count from 1, as the program counts them.
    std::string Row(int row) const {
        std::string text;
        for (int column = 1; column <= 80; ++column)
            text += static_cast<char>(Char(row, column));
        return text;
    }
    // A row without its trailing blanks.
    std::string Shown(int row) const {
        std::string text = Row(row);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    uint8_t Char(int row, int column) const {
        return machine.memory().peek8(platform::seg::ColourText,
                                      static_cast<uint16_t>(((row - 1) * 80 + column - 1) * 2));
    }
    uint8_t Attr(int row, int column) const {
        return machine.memory().peek8(platform::seg::ColourText,
                                      static_cast<uint16_t>(((row - 1) * 80 + column - 1) * 2 + 1));
    }
    static uint8_t Attribute(int foreground, int background) {
        return static_cast<uint8_t>((background & 7) << 4 | foreground);
    }

    // Keys the user presses, in order: chords such as "Enter", "Ctrl+T", "Alt+H".
    void Press(std::initializer_list<std::string_view> chords) {
        for (auto chord : chords)
            machine.keyboard().tap(chord);
    }
    void Type(std::string_view text) { machine.keyboard().type(text); }

    void SetCommandLine(std::string_view tail) {
        d.command_line = CommandLine(tail);
        d.batch_flag = ToFlag(d.command_line.HasWord("BATCH"));
    }

    // The default values in every entry, as a missing settings file leaves them.
    void DefaultValues() {
        for (int i = 1; i <= SettingsTable::kEntries; ++i) {
            d.settings[i].text = SettingDefault(d.settings, i);
            d.settings[i].value = NumericValue(d.settings[i].text);
        }
    }

    // Runs `routine` until the program ends; returns the status it ended with.
    template <class Routine>
    int EndsProgram(Routine routine) {
        try {
            routine();
        } catch (const ProgramEnded& ended) {
            return ended.status();
        }
        ADD_FAILURE() << "the program did not end";
        return -1;
    }

    platform::Machine machine;
    FakeDos dos{machine};
    FakeShell shell{dos};
    Runtime rt{machine, ProgramSegments::AfterPsp(kPsp)};
    Dvanrpt d{rt, shell, ""};
};

}  // namespace rpt::testing
