// Whole-machine runs: the PC boots, AUTOEXEC.BAT installs DVANTSR, and a timeline of line
// changes and keys drives the prompt, programs and the note window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command.h"
#include "platform/machine.h"
#include "tsr/monitor/layout.h"
#include "tsr/monitor/program.h"

namespace tsr {
namespace {

namespace fs = std::filesystem;

// The two line values differ only in bit 4 (E0h against F0h), the bit the comment names as
// watched; the fixture starts every machine on hook, so nothing is logged until a timeline entry
// lifts the receiver.
constexpr uint8_t kOnHook = 0xE0;   // line value 10: bit 4 watched, on hook when closed
constexpr uint8_t kOffHook = 0xF0;  // the receiver lifted opens the switch
// The AUTOEXEC.BAT line most runs boot with; the status-line run appends a further argument to it
// and the INT 9 run adds a second batch line after it.
constexpr std::string_view kLoader = "C:\\DVAN\\DVANTSR 02! 3 10 C \\DVAN\\ DVANRPT.DOC";
// Compared whole against row 5 of the captured window, so every byte and space of the key-help row
// counts.
constexpr std::string_view kKeyLine =
    "\xB3 <F1>Save <F4>Time On/Off <F5>Add Time <F6>Sub Time <F9>Setup <F10>Don't Save \xB3";

class ScenarioTest : public ::testing::Test {
  protected:
    // Each run gets its own temporary directory mapped as drive C, with the DVAN subdirectory that
    // kLoader names as the note file's home.
    ScenarioTest() : shell(machine) {
        // The process id plus a per-process counter keeps the directories of successive runs in
        // one process, and of parallel test processes, apart.
        static int serial = 0;
        home = fs::temp_directory_path() /
               ("dialvane-tsr-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(home / "DVAN");
        machine.dos().drives().map('C', home);
        // Makes DVANTSR runnable by name, which both AUTOEXEC.BAT and the commands typed later at
        // the prompt rely on.
        RegisterDvantsr(machine.dos());
        machine.gameport().set_buttons(kOnHook);
    }
    ~ScenarioTest() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        fs::remove_all(home, ec);
    }

    void write(std::string_view name, std::string_view content) {
        // Binary mode writes the CRLF line ends exactly as given, for AUTOEXEC.BAT and for the
        // large copy source.
        std::ofstream(home / name, std::ios::binary) << content;
    }
    std::string read(std::string_view name) {
        // A file that does not exist gives a failed stream, and the iterator pair then yields an
        // empty string rather than an error.
        std::ifstream in(home / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Boots with these AUTOEXEC.BAT lines; the run ends when the timeline types EXIT.
    void boot(std::string_view autoexec) {
        // The whole timeline must be scheduled before this call: COMMAND /P returns only after a
        // scheduled entry types EXIT, and every scheduled action runs inside it.
        write("AUTOEXEC.BAT", std::string(autoexec) + "\r\n");
        machine.dos().run("COMMAND", " /P");
    }
    platform::Timeline& at(uint64_t tick, platform::Timeline::Action action) {
        // Returns the timeline so callers can chain further entries.
        return machine.timeline().at(tick, std::move(action));
    }
    void line_at(uint64_t tick, uint8_t buttons) {
        // The value is captured by copy, so the action still holds it long after this helper has
        // returned.
        at(tick, [buttons](platform::Machine& m) { m.gameport().set_buttons(buttons); });
    }
    void type_at(uint64_t tick, std::string text) {
        at(tick, [text](platform::Machine& m) { m.keyboard().type(text); });
    }
    void tap_at(uint64_t tick, std::string chord) {
        at(tick, [chord](platform::Machine& m) { m.keyboard().tap(chord); });
    }

    std::string row(int r) {
        std::string text = machine.screen().row_text(r);
        // Trims trailing blanks; on an all-blank row find_last_not_of gives npos, npos + 1 wraps
        // to 0, and the result is an empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    std::vector<std::string> screen() {
        // Untrimmed rows, so whole-screen comparisons also catch changes in trailing blanks.
        std::vector<std::string> rows;
        for (int r = 0; r < 25; ++r)
            rows.push_back(machine.screen().row_text(r));
        return rows;
    }
    // The row the prompt's cursor is on, and the one before it.
    std::string cursor_row(int offset = 0) { return row(machine.screen().cursor().row + offset); }

    // The resident copy, through the code segment vector 8 points into.
    CodeSegment& resident_code() {
        // The resident segment is known only once AUTOEXEC.BAT has run, so it is found through the
        // timer vector and its offset 0 is read as the CodeSegment layout.
        const platform::FarPtr timer = machine.interrupts().vector(0x08);
        return machine.memory().overlay<CodeSegment>(timer.segment, 0);
    }
    bool window_open() { return resident_code().header.INHOT == 1; }

    platform::Machine machine;
    platform::Shell shell;
    fs::path home;
};

TEST_F(ScenarioTest, ACallAtThePromptIsNotedThroughTheIdleHook) {
    std::vector<std::string> before_window, in_window;
    line_at(10, kOffHook);
    // Taken one tick before the hang-up, so the check at tick 220 proves that F1 put back exactly
    // what the window covered.
    at(199, [&](platform::Machine&) { before_window = screen(); });
    line_at(200, kOnHook);
    // Typed five ticks after the hang-up; the capture at tick 215 shows these keys ending up in
    // the note line of the opened window.
    type_at(205, "I SCH Called about the invoice");
    at(215, [&](platform::Machine&) {
        EXPECT_TRUE(window_open()) << "opened from the prompt, DOS waiting for keys";
        in_window = screen();
    });
    tap_at(216, "F1");
    at(220, [&](platform::Machine&) { EXPECT_EQ(screen(), before_window) << "screen restored"; });
    type_at(225, "exit\r");
    boot(kLoader);

    // One record per saved call: date, start, stop, elapsed time, the note text and CRLF.
    EXPECT_EQ(read("DVAN/DVANRPT.DOC"),
              "06-15-92 09:00:00 09:00:11 00:00:10 I SCH Called about the invoice\r\n");
    ASSERT_EQ(in_window.size(), 25u);
    // The window takes rows 0 to 6: a frame row of one end byte, 78 repeated bytes and another end
    // byte on top, the times, the note line with its underscore cursor, an underlined blank line,
    // the key row and a matching frame row at the bottom.
    EXPECT_EQ(in_window[0], "\xDA" + std::string(78, '\xC4') + "\xBF");
    EXPECT_NE(in_window[1].find("Start 09:00:00 Stop 09:00:11 Elapsed 00:00:10 \xB3"),
              std::string::npos)
        << in_window[1];
    EXPECT_EQ(in_window[2].substr(0, 33), "\xB3 I SCH Called about the invoice_");
    EXPECT_EQ(in_window[3], "\xB3 " + std::string(76, '_') + " \xB3");
    EXPECT_EQ(in_window[5], kKeyLine);
    EXPECT_EQ(in_window[6], "\xC0" + std::string(78, '\xC4') + "\xD9");
    // Row 7 is untouched by the window, which stops at row 6.
    EXPECT_EQ(in_window[7], std::string(80, ' '));
}

TEST_F(ScenarioTest, HotKeyAtThePromptShowsTheOpeningTime) {
    std::string header;
    // The hot key opens the window with no call in progress, so start and stop are both the
    // opening time.
    tap_at(20, "Alt+1");
    at(40, [&](platform::Machine&) { header = machine.screen().row_text(1); });
    tap_at(41, "F1");  // nothing typed: nothing saved
    type_at(45, "exit\r");
    boot(kLoader);
    // Tick 20 of a PC started at 9:00: start and stop both at the opening, nothing elapsed.
    EXPECT_NE(header.find("Start 09:00:01 Stop 09:00:01 Elapsed 00:00:00"), std::string::npos)
        << header;
    // Passes whether no note file exists or an empty one does.
    EXPECT_FALSE(fs::exists(home / "DVAN" / "DVANRPT.DOC") && !read("DVAN/DVANRPT.DOC").empty());
    EXPECT_EQ(machine.keyboard().buffered(), 0) << "Alt-1 never reached the prompt";
}

TEST_F(ScenarioTest, ASecondStartReportsAndUStartRemoves) {
    std::string report, removed, after_removal;
    // Starting the program while a copy is already resident prints a one-line report instead of
    // installing; cursor_row(-1) is the line just above the new prompt.
    type_at(20, "C:\\DVAN\\DVANTSR\r");
    at(30, [&](platform::Machine&) { report = cursor_row(-1); });
    // Typed in lower case; the report line appears again before UNINSTALLED, two rows above the
    // prompt.
    type_at(40, "dvantsr u\r");
    at(50, [&](platform::Machine&) {
        removed = cursor_row(-2) + "|" + cursor_row(-1);
        // After removal the timer vector points back at the ROM handler.
        EXPECT_EQ(machine.interrupts().vector(0x08),
                  (platform::FarPtr{platform::seg::Rom, platform::rom::Timer}));
    });
    // With the old copy removed, this start installs a new one and prints the sign-on line instead
    // of the report.
    type_at(60, "dvantsr\r");
    at(70, [&](platform::Machine&) { after_removal = cursor_row(-2); });
    type_at(80, "exit\r");
    boot(kLoader);
    EXPECT_EQ(report, "Dialvane  hotkey=02=ALT-! 0080 parag.");
    EXPECT_EQ(removed, "Dialvane  hotkey=02=ALT-! 0080 parag.|UNINSTALLED");
    EXPECT_EQ(after_removal, "Dialvane 1.1") << "a new copy installs";
}

TEST_F(ScenarioTest, RemovalRefusedAfterAnotherProgramHookedTheKeyboard) {
    // A resident program loaded after DVANTSR that chains INT 9 on.
    struct Hook9 : platform::Program {
        explicit Hook9(platform::Machine& m) : machine(m) {}
        int run(platform::Process&) override {
            platform::Interrupts& ints = machine.interrupts();
            previous = ints.vector(0x09);
            // The handler placed at 8000:0000 forwards to the vector saved before it, so keys
            // still reach DVANTSR's keyboard handler underneath.
            hook = ints.place({0x8000, 0}, [this](platform::Regs& regs) {
                machine.interrupts().call(previous, regs);
            });
            ints.set_vector(0x09, {0x8000, 0});
            // INT 21h AH=31h ends the program and keeps DX=10h paragraphs resident; `hook` lives
            // in this object, so the placed handler stays registered after run returns.
            platform::Regs stay{.ax = 0x3100, .dx = 0x10};
            machine.int86(0x21, stay);
            return 0;
        }
        platform::Machine& machine;
        platform::FarPtr previous;
        platform::Interrupts::Registration hook;
    };
    machine.dos().register_program<Hook9>("HOOK9", 0x10);
    std::string refused;
    bool window = false;
    type_at(20, "dvantsr u\r");
    at(30, [&](platform::Machine&) { refused = cursor_row(-1); });
    tap_at(40, "Alt+1");
    at(50, [&](platform::Machine& m) {
        window = window_open();
        m.keyboard().tap("F10");
    });
    type_at(60, "exit\r");
    // HOOK9 runs after DVANTSR, so vector 9 no longer points into the resident copy when removal
    // is asked for.
    boot(std::string(kLoader) + "\r\nHOOK9");
    EXPECT_EQ(refused, "CANNOT");
    // The Alt+1 at tick 40 still opens the window through the chained vector, and F10 closes it
    // without saving.
    EXPECT_TRUE(window) << "still resident and working";
}

TEST_F(ScenarioTest, RefusalsAtBoot) {
    struct Case {
        std::string autoexec;
        uint8_t dos_minor;
        const char* message;
    } cases[] = {
        {std::string(kLoader), 0, "requires dos 3.1 or greater"},
        {"C:\\DVAN\\DVANTSR =A000", 30, " will not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoexec);
        // A fresh machine per case, so no resident copy or DOS version carries over from the case
        // before; only the shared directory, and so AUTOEXEC.BAT, is reused and rewritten.
        platform::Machine m;
        platform::Shell s(m);
        m.dos().drives().map('C', home);
        RegisterDvantsr(m.dos());
        // Minor 0 gives DOS 3.0, below the 3.1 the message asks for; minor 30 passes the version
        // check so the second case reaches the size refusal.
        m.dos().set_version(3, c.dos_minor);
        // ECHO OFF keeps the command line off the screen, so row 0 holds only the refusal message.
        write("AUTOEXEC.BAT", "@ECHO OFF\r\n" + c.autoexec + "\r\n");
        m.timeline().at(20, [](platform::Machine& mm) { mm.keyboard().type("exit\r"); });
        m.dos().run("COMMAND", " /P");
        const std::string text = m.screen().row_text(0);
        EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), c.message);
        // Vector 8 still at the ROM timer proves that neither refusal left anything installed.
        EXPECT_EQ(m.interrupts().vector(0x08),
                  (platform::FarPtr{platform::seg::Rom, platform::rom::Timer}));
    }
}

TEST_F(ScenarioTest, AHangUpDuringALongCopyOpensTheWindowOnlyWhenIdle) {
    // One MiB, large enough that the copy is still running at the hang-up at tick 80.
    write("BIG.DAT", std::string(1 << 20, 'x'));
    struct Seen {
        bool copying_when_opened = true;
        uint64_t opened_at = 0;
    } seen;
    uint64_t copy_done_at = 0;
    line_at(10, kOffHook);
    type_at(20, "COPY BIG.DAT BIG2.DAT\r");
    line_at(80, kOnHook);  // during the copy
    // Polls every tick from 41 to 399, recording when the copy finished and the first tick the
    // window was open.
    for (uint64_t t = 41; t < 400; ++t)
        at(t, [&, t](platform::Machine& m) {
            // The copy counts as finished only when DOS is at most one call deep, the resident's
            // disk-busy count is zero and the destination holds all 1 << 20 bytes.
            if (copy_done_at == 0 && m.dos().in_dos() <= 1 && resident_code().int13_busy == 0 &&
                fs::exists(home / "BIG2.DAT") && fs::file_size(home / "BIG2.DAT") == (1u << 20))
                copy_done_at = t;
            // At the first tick the window is seen open, the action records whether the copy was
            // still running, then types a note and saves it with F1.
            if (seen.opened_at == 0 && window_open()) {
                seen.opened_at = t;
                seen.copying_when_opened = copy_done_at == 0;
                m.keyboard().type("copy");
                m.keyboard().tap("F1");
            }
        });
    type_at(400, "exit\r");
    boot(kLoader);
    // Finishing after tick 85 places the end of the copy after the hang-up at tick 80, so the
    // request had to wait.
    EXPECT_GT(copy_done_at, 85u) << "the copy outlasted the call";
    EXPECT_NE(seen.opened_at, 0u);
    EXPECT_FALSE(seen.copying_when_opened);
    // The times are those of the hang-up, not of the opening.
    EXPECT_EQ(read("DVAN/DVANRPT.DOC"), "06-15-92 09:00:00 09:00:04 00:00:03 copy\r\n");
}

TEST_F(ScenarioTest, ARequestInAGraphicsProgramIsAbandonedAndTheHotKeyTakesTheCall) {
    // Loads its pictures straight through the disk BIOS, draws in mode 12h for a while, then
    // goes back to text.
    machine.dos().register_program("DRAW", 0x10, [](platform::Machine&) {
        return std::make_unique<platform::FunctionProgram>([](platform::Process& p) {
            for (int i = 0; i < 20; ++i) {
                // INT 13h AH=02h reads sectors from drive 80h straight through the disk BIOS,
                // twenty times, so the disk is busy at the hang-up.
                platform::Regs read{.ax = 0x02FF, .cx = 0x0001, .dx = 0x0080};
                p.machine().int86(0x13, read);
            }
            platform::Regs mode{.ax = 0x0012};
            p.machine().int86(0x10, mode);
            // The program stays in mode 12h for 60 ticks, across the tick 130 check, before
            // returning to text mode.
            p.machine().run_for(60);
            mode.ax = 0x0003;
            p.machine().int86(0x10, mode);
            return 0;
        });
    });
    bool opened_in_graphics = false;
    type_at(5, "DRAW\r");
    line_at(10, kOffHook);
    line_at(80, kOnHook);  // while the disk is busy: the request waits
    at(130, [&](platform::Machine&) {
        // At tick 130 the program is still in mode 12h, and the window must not have opened there.
        EXPECT_EQ(machine.memory().peek8(platform::bda::kSegment, platform::bda::VideoMode), 0x12);
        opened_in_graphics = window_open();
    });
    // Once the program is back in text mode the hot key opens the window, and the saved record
    // still carries the times of the earlier call.
    tap_at(200, "Alt+1");
    type_at(210, "held");
    tap_at(215, "F1");
    type_at(230, "exit\r");
    boot("@ECHO OFF\r\n" + std::string(kLoader));
    EXPECT_FALSE(opened_in_graphics);
    EXPECT_EQ(read("DVAN/DVANRPT.DOC"), "06-15-92 09:00:00 09:00:04 00:00:03 held\r\n");
}

TEST_F(ScenarioTest, ANoteFileOnADriveNotReadyFailsInsideTheWindow) {
    fs::create_directories(home / "A");
    // Drive A is mapped to its own directory and then marked not ready, so opening the note file
    // raises a critical error.
    machine.dos().drives().map('A', home / "A", true);
    machine.dos().drives().set_ready('A', false);
    std::string message;
    bool dos_prompt = false;
    tap_at(20, "Alt+1");
    at(30, [&](platform::Machine&) {
        message = machine.screen().row_text(0);
        for (const std::string& r : screen())
            if (r.find("Abort, Retry") != std::string::npos) dos_prompt = true;
    });
    tap_at(31, "F10");  // any key closes the message
    type_at(40, "exit\r");
    // The last two arguments put the note file on drive A instead of under C:\DVAN.
    boot("C:\\DVAN\\DVANTSR 02! 3 10 A \\ NOTES.DOC");
    // The failure is shown on row 0 inside the window instead of reaching the DOS prompt.
    EXPECT_NE(message.find("A:\\NOTES.DOC is bad filename"), std::string::npos) << message;
    EXPECT_FALSE(dos_prompt) << "the critical error was answered with Fail";
}

TEST_F(ScenarioTest, StatusLineWithTheDisplayFlag) {
    std::string idle, in_call;
    // Row 0 is read before the line changes, after the call starts and after it ends; only its
    // first seven columns are compared.
    at(8, [&](platform::Machine&) { idle = machine.screen().row_text(0).substr(0, 7); });
    line_at(10, kOffHook);
    at(20, [&](platform::Machine&) { in_call = machine.screen().row_text(0).substr(0, 7); });
    line_at(21, kOnHook);  // one second: too short to log
    type_at(40, "exit\r");
    // The appended argument turns on the status line that row 0 shows.
    boot(std::string(kLoader) + " 1");
    EXPECT_EQ(idle, "1p00d00");
    EXPECT_EQ(in_call, "0p11d00");
    // Dropped because of its length, the call leaves row 0 as it was before the receiver was
    // lifted.
    EXPECT_EQ(machine.screen().row_text(0).substr(0, 7), "1p00d00") << "the short call dropped";
}

}  // namespace
}  // namespace tsr
