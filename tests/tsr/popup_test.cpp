// The note window from opening to closing: the screen it draws row by row, the note file it
// appends byte for byte, the time keys, the parameter display and screen, and its failures.
#include "../platform/dos_fixture.h"
#include "popup_fixture.h"
#include "tsr/monitor/note_timer.h"
#include "tsr/window/call_record.h"

namespace tsr {
namespace {

const std::string kRecordTimes = "06-15-92 09:00:00 09:05:00 00:05:00 ";

TEST_F(PopupTest, OpensOverTheScreenAndPutsItBackOnClosing) {
    constexpr uint16_t kShiftFlags = platform::bda::ShiftFlags;
    // Caps Lock and Scroll Lock on and a Shift key down when the window opens; Num Lock
    // switched on and Shift let go inside it.
    machine.memory().poke8(platform::bda::kSegment, kShiftFlags, 0x51);
    const std::vector<uint16_t> before = cells(25);
    const std::string user_row_8 = row_text(8);
    machine.timeline().at(machine.ticks() + 1, [](platform::Machine& m) {
        m.memory().poke8(platform::bda::kSegment, kShiftFlags, 0x70);
    });
    script({"", "[screen]", "<F10>"});
    popup2(resident);

    ASSERT_EQ(screens.size(), 1u);
    const std::vector<std::string>& seen = screens[0];
    const std::string expected[] = {kTop,     Header(kTimes), kTextRow, kTextRow,
                                    kTextRow, kKeys,          kBottom,  std::string(80, ' ')};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(seen[row], expected[row]) << "row " << row;
    EXPECT_EQ(seen[8], user_row_8);
    EXPECT_EQ(cursors[0].row, 2);
    EXPECT_EQ(cursors[0].column, 2);

    // Everything as it was, the cursor included; the toggles as they were at the opening.
    EXPECT_EQ(cells(25), before);
    EXPECT_EQ(cursor().row, 12);
    EXPECT_EQ(cursor().column, 40);
    EXPECT_EQ(machine.memory().peek8(platform::bda::kSegment, kShiftFlags), 0x50);
    // The note file was created empty on opening; Don't Save wrote nothing.
    EXPECT_TRUE(note_file_exists());
    EXPECT_EQ(note_file(), "");
}

TEST_F(PopupTest, WindowCellsHaveTheTextAttribute) {
    std::vector<uint8_t> attributes;
    machine.timeline().at(machine.ticks() + 1, [&](platform::Machine& m) {
        for (int row = 0; row < 8; ++row)
            for (int column : {0, 40, 79})
                attributes.push_back(m.screen().attr_at(row, column));
        m.keyboard().tap("F10");
    });
    popup2(resident);
    ASSERT_EQ(attributes.size(), 24u);
    for (std::size_t i = 0; i < 21; ++i)
        EXPECT_EQ(attributes[i], 0x0B) << i;
    for (std::size_t i = 21; i < 24; ++i)
        EXPECT_EQ(attributes[i], 0x00) << i;  // the empty row under the window
}

TEST_F(PopupTest, SavesTheNoteAsOneRecord) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string record;  // empty: nothing appended
    } cases[] = {
        {"a note saved",
         {"I SCH Called about the invoice", "<F1>"},
         kRecordTimes + "I SCH Called about the invoice\r\n"},
        {"nothing typed", {"<F1>"}, ""},
        {"typed, then Don't Save", {"abc", "<F10>"}, ""},
        {"only blanks", {"   ", "<F1>"}, kRecordTimes + "\r\n"},
        {"Esc, Tab and Ctrl keys change nothing",
         {"<Esc>", "<Tab>", "<Ctrl+T>", "ok", "<F1>"},
         kRecordTimes + "ok\r\n"},
        {"text in the third row only",
         {"<Down>", "<Down>", "abc", "<F1>"},
         kRecordTimes + std::string(152, ' ') + "abc\r\n"},
        {"blanks before the last character stay",
         {"abc", "<Enter>", "def", "<F1>"},
         kRecordTimes + "abc" + std::string(73, ' ') + "def\r\n"},
        {"Backspace erases", {"abx", "<Backspace>", "c", "<F1>"}, kRecordTimes + "abc\r\n"},
        {"all 228 cells and more",
         {std::string(230, 'n'), "<F1>"},
         kRecordTimes + std::string(228, 'n') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(home / "dvan" / "DIALVANE.DOC");
        hand_over(kNine, kNineOhFive, false);
        run(c.keys);
        EXPECT_EQ(note_file(), c.record);
    }
}

TEST_F(PopupTest, RecordsAppendToTheEnd) {
    run({"first", "<F1>"});
    hand_over(kNine, kNineOhFive, false);
    run({"second", "<F1>"});
    EXPECT_EQ(note_file(), kRecordTimes + "first\r\n" + kRecordTimes + "second\r\n");
}

TEST_F(PopupTest, ARecordCarriesTheDateTheWindowOpenedOn) {
    machine.clock().set_date({2000, 1, 2});
    run({"y2k", "<F1>"});
    EXPECT_EQ(note_file(), "01-02-00 09:00:00 09:05:00 00:05:00 y2k\r\n");
}

TEST_F(PopupTest, HotKeyWithNoCallShowsTheMomentOfOpening) {
    hand_over(0, 0, false);
    set_clock(10 * kTicksPerHour + 30 * kTicksPerMinute);
    run({"[screen]", "[screen]", "x", "<F1>"}, 40);
    const std::string times = "Start 10:30:00 Stop 10:30:00 Elapsed 00:00:00 ";
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0][1], Header(times));
    EXPECT_EQ(screens[1][1], Header(times));  // the timer is stopped: nothing moves
    EXPECT_EQ(note_file().substr(0, 36), "06-15-92 10:30:00 10:30:00 00:00:00 ");
}

TEST_F(PopupTest, ARunningTimerAdvancesOncePerSecondAndF4FreezesIt) {
    set_clock(kNine);
    // A call ten seconds old handed over while it runs; whole-number tick units make
    // 9:00:00 less 180 ticks read as 08:59:51.
    hand_over(kNine - 10 * kTicksPerSecond, kNine - 10 * kTicksPerSecond, true);
    const uint64_t t0 = machine.ticks();
    step_at(t0 + 1, "x");
    step_at(t0 + 2, "[screen]");
    // 101 ticks on: the header last moved when the elapsed count grew by five steps of 18.
    step_at(t0 + 101, "[screen]");
    step_at(t0 + 101, "<F4>");
    step_at(t0 + 101 + 90, "[screen]");
    step_at(t0 + 101 + 91, "<F1>");
    popup2(resident);

    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0][1].substr(33, 46), "Start 08:59:51 Stop 09:00:00 Elapsed 00:00:10 ");
    EXPECT_EQ(screens[1][1].substr(33, 46), "Start 08:59:51 Stop 09:00:05 Elapsed 00:00:15 ");
    EXPECT_EQ(screens[2][1].substr(33, 46), "Start 08:59:51 Stop 09:00:05 Elapsed 00:00:15 ");
    EXPECT_EQ(dg().timer.atimeron, 0);
    EXPECT_EQ(pg().pgcooo.DGROUP_TIMER_RUNNING, 0);
    EXPECT_EQ(dg().timer.atimertt, 3);
    EXPECT_EQ(note_file(), "06-15-92 08:59:51 09:00:05 00:00:15 x\r\n");
}

TEST_F(PopupTest, F4OnAStoppedTimerRunsItFromTheClockWithThePauseCounted) {
    set_clock(kNine);
    hand_over(kNine - 1, kNine, false);  // a stopped call of one tick; its start reads 09:00:01
    const uint64_t t0 = machine.ticks();
    step_at(t0 + 1, "<F4>");
    step_at(t0 + 1 + 180 + 3, "[screen]");
    step_at(t0 + 1 + 180 + 4, "<F10>");
    popup2(resident);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0][1].substr(33, 46), "Start 09:00:01 Stop 09:00:10 Elapsed 00:00:10 ");
    EXPECT_NE(dg().timer.atimeron, 0);
}

TEST_F(PopupTest, AddAndSubtractTimeMoveTheStartByWholeMinutes) {
    struct Case {
        const char* name;
        uint32_t start, stop;
        std::vector<std::string> keys;
        std::string times;
        uint8_t past_midnight;
    } cases[] = {
        {"F5 twice",
         kNine,
         kNineOhFive,
         {"<F5>", "<F5>"},
         "Start 08:58:01 Stop 09:05:00 Elapsed 00:07:00 ",
         0},
        {"F6 once",
         kNine,
         kNineOhFive,
         {"<F6>"},
         "Start 09:01:00 Stop 09:05:00 Elapsed 00:04:00 ",
         0},
        {"F6 past the stop",
         kNine,
         kNine + 2 * kTicksPerMinute,
         {"<F6>", "<F6>", "<F6>"},
         "Start 09:02:00 Stop 09:02:00 Elapsed 00:00:00 ",
         0},
        {"F5 below midnight",
         30 * kTicksPerSecond,
         90 * kTicksPerSecond,
         {"<F5>"},
         "Start 23:59:31 Stop 00:01:29 Elapsed 00:02:00 ",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hand_over(c.start, c.stop, false);
        std::vector<std::string> keys = c.keys;
        keys.push_back("[screen]");
        keys.push_back("<F10>");
        run(keys);
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_EQ(screens[0][1].substr(33, 46), c.times);
        EXPECT_EQ(uint32_t{dg().timer.tlo2.count}, c.stop);  // the stop never moves
        EXPECT_EQ(dg().timer.tlo.past_midnight, c.past_midnight);
        EXPECT_EQ(dg().timer.tlo3.past_midnight, c.past_midnight);
    }
}

TEST_F(PopupTest, ParameterDisplayShowsOverTheWindowUntilAKey) {
    struct Case {
        uint16_t minimum_ticks;
        uint8_t digiline, gcaonh;
        const char* minimum;
        const char* switch_sense;
    } cases[] = {
        {17, 0x10, 0x10, "0", "OPEN"},
        {18, 0x10, 0x00, "1", "CLOSED"},
        {54, 0x20, 0x10, "3", "CLOSED"},
    };
    for (const Case& c : cases) {
        dg().params.P.PTIME = c.minimum_ticks;
        dg().params.digiline = c.digiline;
        dg().params.gcaonh = c.gcaonh;
        run({"ab", "<F9>", "[screen]", "x", "[screen]", "<F10>"});
        ASSERT_EQ(screens.size(), 2u);
        const std::vector<std::string>& seen = screens[0];
        auto bordered = [](std::string text) {
            text = "\xB3" + text;
            text.resize(79, ' ');
            return text + "\xB3";
        };
        EXPECT_EQ(seen[0], kTop.substr(0, 18) + "Dialvane parameters.  Press any key to continue." +
                               kTop.substr(66));
        EXPECT_EQ(seen[1], bordered(std::string("Minimum Seconds to Log  ") + c.minimum));
        EXPECT_EQ(seen[2], bordered(std::string("On Hook if Switch is    ") + c.switch_sense));
        EXPECT_EQ(seen[3], bordered("Log File Name           C:\\dvan\\dialvane.doc"));
        EXPECT_EQ(seen[4], kBottom);
        EXPECT_EQ(seen[5], std::string(80, ' '));
        EXPECT_EQ(seen[6], kBottom);
        // The key that ends the display is not typed into the note.
        EXPECT_EQ(screens[1][2], "\xB3 ab" + std::string(74, '_') + " \xB3");
        EXPECT_EQ(screens[1][5], kKeys);
    }
}

TEST_F(PopupTest, ParameterScreenChangesTheNoteFileForThisNote) {
    std::filesystem::create_directories(home / "logs");
    // Field 3 is the directory: three Downs, then a new directory and PgDn.
    run({"<F7>", "[screen]", "<Down>", "<Down>", "<Down>", "\\logs\\", "<PgDn>", "[screen]", "note",
         "<F1>"});
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0][0].substr(0, 36), " -------- Use arrow keys to --------");
    EXPECT_EQ(screens[0][9], kBottom);
    // Back in the window, with the top border redrawn.
    EXPECT_EQ(screens[1][0], kTop);
    EXPECT_EQ(screens[1][1], Header(kTimes));
    std::ifstream in(home / "logs" / "DIALVANE.DOC", std::ios::binary);
    const std::string record{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(record, kRecordTimes + "note\r\n");
}

TEST_F(PopupTest, AnInvalidPathAfterTheParameterScreenIsReported) {
    run({"<F7>", "<Down>", "<Down>", "<Down>", "\\nowhere\\", "<PgDn>", "[screen]", "<Enter>", "z",
         "[screen]", "<F10>"});
    ASSERT_EQ(screens.size(), 2u);
    const std::string message = "C:\\nowhere\\dialvane.doc not valid.";
    EXPECT_EQ(screens[0][0].substr(10, message.size()), message);
    // The key that closed the message went on to the note: the next character shows behind
    // the message, and the fence brings the cursor back to the first cell.
    EXPECT_EQ(screens[1][0].substr(10 + message.size(), 1), "z");
    EXPECT_EQ(cursors[1].row, 2);
    EXPECT_EQ(cursors[1].column, 2);
}

TEST_F(PopupTest, DiagnosticLineShowsTheTimerUntilTheWindowCloses) {
    dg().timer.idit = 0x1C;
    run({"<Alt+X>", "[screen]", "abc", "[screen]", "<F10>"});
    ASSERT_EQ(screens.size(), 2u);
    // Start, stop and elapsed counts; the words at atimeron, atimerav, atimertt and aindex.
    const std::string line = "1C 0009003F 00091593 00001554 0000 FF00 0003 0000";
    for (const auto& seen : screens) {
        EXPECT_EQ(seen[5].substr(0, line.size()), line);
        EXPECT_EQ(seen[5].substr(line.size()), kKeys.substr(line.size()));
    }
    EXPECT_EQ(screens[1][2].substr(0, 5), "\xB3 abc");
}

TEST_F(PopupTest, OpeningFailuresShowAMessageAndCloseAfterAKey) {
    // 6 control bytes and eight buffers of 83 before the allocation pool.
    constexpr uint16_t kBuffers = 6 + 8 * 83;
    struct Case {
        const char* name;
        uint16_t pool_bytes;
        const char* directory;
        std::string message;
        bool restored;  // the saved rows overwrite the message at the closing
    } cases[] = {
        {"994 bytes free", kBuffers + 1000, "\\dvan\\", "Not enough memory 2 ", false},
        {"room for five rows", kBuffers + 1026, "\\dvan\\", "Not enough memory 1  ", true},
        {"note directory missing", 0x1000, "\\gone\\", "C:\\gone\\dialvane.doc is bad filename ",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row costs both planes raw: an F0h in every other column, a new colour in each.
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column) {
                const auto at = static_cast<uint16_t>((row * 80 + column) * 2);
                machine.memory().poke8(0xB800, at, column % 2 ? 'a' + row : 0xF0);
                machine.memory().poke8(0xB800, at + 1, static_cast<uint8_t>(column + row));
            }
        const std::vector<uint16_t> before = cells(25);
        dg().PARAG = static_cast<uint16_t>(c.pool_bytes / 16);
        resident.put_string(dg().params.P.PDIRECT, c.directory);
        run({"[screen]", "<Enter>"});
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_EQ(screens[0][0].substr(10, c.message.size()), c.message);
        std::vector<uint16_t> after = cells(25);
        if (!c.restored) {
            EXPECT_EQ(row_text(0).substr(10, c.message.size()), c.message);
            after.erase(after.begin(), after.begin() + 80);
            std::vector<uint16_t> rest(before.begin() + 80, before.end());
            EXPECT_EQ(after, rest);
        } else {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(note_file(), "");
    }
}

TEST_F(PopupTest, ANoteFileGoneAtSaveIsReportedAndNothingIsWritten) {
    platform::testing::TeletypeRecorder teletype(machine);
    const uint64_t t0 = machine.ticks();
    step_at(t0 + 1, "lost");
    machine.timeline().at(t0 + 2, [this](platform::Machine&) {
        std::filesystem::remove(home / "dvan" / "DIALVANE.DOC");
    });
    step_at(t0 + 3, "<F1>");
    const std::vector<uint16_t> before = cells(25);
    popup2(resident);
    EXPECT_EQ(teletype.text(), "error opening file");
    EXPECT_FALSE(note_file_exists());
    EXPECT_EQ(cells(25), before);  // the closing restore overwrote the message
}

}  // namespace
}  // namespace tsr
