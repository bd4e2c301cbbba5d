// The resident parameters: texts into values and back, the one-time seconds-to-ticks
// conversion, and the parameter screen driven by keys.
#include <array>
#include <vector>

#include "resident_fixture.h"
#include "tsr/monitor/param_screen.h"
#include "tsr/monitor/params.h"

namespace tsr {
namespace {

class ParamsTest : public ResidentTest {
  protected:
    // The command line's tokens replace the stored texts whole.
    void set_texts(const std::array<const char*, kParamCount>& texts) {
        // A null entry skips the slot, so the text LoadImage put there stays.
        for (std::size_t i = 0; i < kParamCount; ++i)
            if (texts[i]) resident.put_string(dg().params.VALUEX[i], texts[i]);
    }
    // FIXPARM turns the texts into record values and writes each text back in its canonical form.
    void fix() {
        const ParamTables t = ResidentTables(resident);
        FIXPARM(resident, t.record, t.values, t.labels);
    }
    std::string value_text(std::size_t i) { return text_at(dg().params.VALUEX[i]); }
    const ParamRecord& record() { return dg().params.P; }
};

// The minimum is converted from seconds to ticks: 3 gives 54, 10 gives 180 and -1 gives -18
// (0xFFEE). The line value is read as hex and written back as four digits. The drive takes the
// first character, or 0 if the text is empty. Numbers are read up to the first bad character, so
// "3x" is 3, "x3" is 0 and "+2" is 2. The directory and file name fields point at the stored
// texts.
TEST_F(ParamsTest, TextsBecomeValuesAndCanonicalTexts) {
    struct Case {
        const char* name;
        std::array<const char*, kParamCount> texts;  // nullptr keeps the stored default
        uint16_t minimum_ticks, line_value, drive, flag;
        std::array<const char*, kParamCount> canonical;
    } cases[] = {
        {"defaults",
         {},
         0,
         0x11,
         'C',
         0,
         {"0", "0011", "C", "\\dvan\\      ", "dialvane.doc", "0"}},
        {"the setup's loader line",
         {"3", "10", "C", "\\DVAN\\", "DVANRPT.DOC", nullptr},
         54,
         0x10,
         'C',
         0,
         {"54", "0010", "C", "\\DVAN\\", "DVANRPT.DOC", "0"}},
        {"ten seconds",
         {"10", nullptr, "d:", nullptr, nullptr, "1"},
         180,
         0x11,
         'd',
         1,
         {"180", "0011", "d", "\\dvan\\      ", "dialvane.doc", "1"}},
        {"malformed numbers read up to the bad character",
         {"3x", "x3", "", nullptr, nullptr, "+2"},
         54,
         0,
         0,
         2,
         {"54", "0000", "", "\\dvan\\      ", "dialvane.doc", "2"}},
        {"a negative minimum wraps",
         {"-1", "1f0", nullptr, nullptr, nullptr, nullptr},
         0xFFEE,
         0x1F0,
         'C',
         0,
         {"-18", "01F0", "C", "\\dvan\\      ", "dialvane.doc", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the loaded defaults, because fixing rewrites the texts and records
        // that the conversion has been done.
        resident.LoadImage();
        set_texts(c.texts);
        fix();
        EXPECT_EQ(record().PTIME, c.minimum_ticks);
        EXPECT_EQ(record().PDIG, c.line_value);
        EXPECT_EQ(record().PDRIVE, c.drive);
        EXPECT_EQ(record().PDIRECT, dg().params.VALUEX[3]);
        EXPECT_EQ(record().PFILENAM, dg().params.VALUEX[4]);
        EXPECT_EQ(record().PFLAG, c.flag);
        EXPECT_EQ(record().PEOP, 0);
        for (std::size_t i = 0; i < kParamCount; ++i)
            EXPECT_EQ(value_text(i), c.canonical[i]) << i;
        // The line value reaches the sampler at once.
        EXPECT_EQ(pg().line.LINE_MASK, c.line_value & 0xF0);
        // For example, 0x1F0 gives mask 0xF0 and pattern 0x00, and 0x10 gives mask 0x10 and
        // pattern 0x00.
        EXPECT_EQ(pg().line.ONHOOK_VALUE, (c.line_value & 0x0F) << 4 & 0xFF);
    }
}

// The first fix converts 3 to 54, writes "54" back and sets adjusted. Later fixes leave 54 as it
// is.
TEST_F(ParamsTest, SecondsBecomeTicksOnlyOnce) {
    set_texts({"3"});
    fix();
    EXPECT_EQ(record().PTIME, 54);
    fix();
    fix();
    EXPECT_EQ(record().PTIME, 54);
    EXPECT_EQ(value_text(0), "54");
    EXPECT_EQ(dg().params.adjusted, 1);
}

// incp steps through the 6 fields in a ring: down from 5 goes to 0 and up from 0 goes to 5.
// newfield returns 0 for keys 13 and 27 and for the three negative codes in the first list, and 1
// for the other keys tried.
TEST_F(ParamsTest, FieldOrderWrapsAndTheKeysThatEndAField) {
    struct Move {
        uint16_t index;
        bool up;
        uint16_t next;
    } moves[] = {{0, false, 1}, {5, false, 0}, {0, true, 5}, {3, true, 2}};
    for (const Move& m : moves)
        EXPECT_EQ(incp(m.index, m.up, 6), m.next) << m.index << m.up;
    for (int16_t k : {13, 27, -0x48, -0x50, -0x51})
        EXPECT_EQ(newfield(k), 0) << k;
    for (int16_t k : {10, 8, int('a'), -0x4B, -0x4D, -0x49, -59})
        EXPECT_EQ(newfield(k), 1) << k;
}

class ParamScreenTest : public ParamsTest {
  protected:
    ParamScreenTest() {
        set_mode(0x03);
        fix();
    }
    // Queues the keys, then runs the screen until they end it.
    void run(const std::vector<std::string>& keys) {
        // A name longer than one character is tapped as a named key; a single character is typed
        // as text.
        for (const std::string& k : keys) {
            if (k.size() > 1)
                machine.keyboard().tap(k);
            else
                machine.keyboard().type(k);
        }
        const ParamTables t = ResidentTables(resident);
        // param takes the labels before the values, the reverse of FIXPARM's order.
        param(resident, t.record, t.labels, t.values);
    }
};

// Values typed on the screen are not converted from seconds again, so 36 stays 36. Esc keeps every
// earlier value. In the full-text case the first field reads 123456789012, which kept to 16 bits
// is 6676, and the last two keys fill the line value as 0x22. Backspace and Left both erase the
// last character typed.
TEST_F(ParamScreenTest, KeysEditTheValues) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        uint16_t minimum, line_value, flag;
    } cases[] = {
        {"36 stays 36 ticks", {"3", "6", "PgDn"}, 36, 0x11, 0},
        {"a new line value", {"Down", "1", "0", "PgDn"}, 0, 0x10, 0},
        {"Esc drops every edit", {"9", "9", "Down", "2", "0", "Esc"}, 0, 0x11, 0},
        {"up from the first field is the last", {"Up", "1", "PgDn"}, 0, 0x11, 1},
        {"down from the last field is the first", {"Up", "Enter", "7", "PgDn"}, 7, 0x11, 0},
        {"a full text moves on",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", "2", "2", "PgDn"},
         6676,
         0x22,
         0},
        {"backspace", {"4", "5", "Backspace", "6", "PgDn"}, 46, 0x11, 0},
        {"left erases too", {"4", "5", "Left", "PgDn"}, 4, 0x11, 0},
        {"a field left untyped keeps its text", {"Down", "Down", "Down", "PgDn"}, 0, 0x11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resident.LoadImage();
        SetOutputArea(resident);
        set_mode(0x03);
        fix();
        run(c.keys);
        EXPECT_EQ(record().PTIME, c.minimum);
        EXPECT_EQ(record().PDIG, c.line_value);
        EXPECT_EQ(record().PFLAG, c.flag);
        EXPECT_EQ(pg().line.LINE_MASK, c.line_value & 0xF0);
        EXPECT_EQ(value_text(3), "\\dvan\\      ");
        EXPECT_EQ(value_text(2), "C");
    }
}

// Rows 0 and 1 hold the help text and row 2 is blank. From row 3 on, each label is followed by its
// format text and then its value. Once the screen ends, the edited field and the text attribute
// are back to 0x0B.
TEST_F(ParamScreenTest, TheScreenShowsLabelsAndValues) {
    run({"4", "PgDn"});
    EXPECT_EQ(row_text(0).substr(0, 36), " -------- Use arrow keys to --------");
    EXPECT_EQ(row_text(1).substr(0, 36), "   locate.   PgDn=update, Esc=abort.");
    EXPECT_EQ(row_text(2), std::string(80, ' '));
    EXPECT_EQ(row_text(3).substr(0, 35), "minimum  counts to log       %d  4 ");
    EXPECT_EQ(row_text(4).substr(0, 37), "line to monitor and onhookv  %x  0011");
    EXPECT_EQ(row_text(7).substr(29, 16), "%s  dialvane.doc");
    EXPECT_EQ(machine.screen().attr_at(4, 0), 0x07);
    EXPECT_EQ(machine.screen().attr_at(3, 33), 0x0B);  // the edited field, back to normal
    EXPECT_EQ(dg().video._IOATTR, 0x000B);             // and the text attribute restored
}

// One tick in, the field is highlighted with 0x1F across columns 33 to 46 and column 47 is not.
// The typed '5' keeps the highlight. Esc then leaves the minimum and its text unchanged and the
// field back at 0x0B.
TEST_F(ParamScreenTest, TheFieldBeingEditedIsHighlighted) {
    const uint64_t now = machine.ticks();
    machine.timeline().at(now + 1, [](platform::Machine& m) {
        for (int column = 33; column <= 46; ++column)
            EXPECT_EQ(m.screen().attr_at(3, column), 0x1F);
        EXPECT_EQ(m.screen().attr_at(3, 47), 0x07);
        m.keyboard().type("5");
    });
    machine.timeline().at(now + 3, [](platform::Machine& m) {
        EXPECT_EQ(m.screen().char_at(3, 33), '5');
        EXPECT_EQ(m.screen().attr_at(3, 33), 0x1F);
        m.keyboard().tap("Esc");
    });
    const ParamTables t = ResidentTables(resident);
    param(resident, t.record, t.labels, t.values);
    EXPECT_EQ(record().PTIME, 0);
    EXPECT_EQ(value_text(0), "0");
    EXPECT_EQ(machine.screen().attr_at(3, 33), 0x0B);
}

}  // namespace
}  // namespace tsr
