// The note-layout screen: the layout line drawn from the five settings and read back.
#include "rpt/setup/note_layout.h"

#include "rpt/setup/settings_file.h"
#include "rpt_fixture.h"

namespace rpt::testing {
namespace {

// Bench that writes the five layout slots into a blank settings file and reads the saved values
// back.
class NoteLayoutTest : public RptTest {
  protected:
    // A settings file with the five layout values (blank slots take their defaults).
    void Layout(std::string_view values) {
        std::string line(276, ' ');
        // Index 261 starts the slot of entry 25; with three characters per entry, 15 characters
        // fill entries 25 to 29 and shorter text leaves the rest blank.
        line.replace(261, values.size(), values);
        dos.File("DVANRPT.DEF") = line + "\r\n";
        LoadSettings(d);
    }
    std::vector<std::string> Values() {
        // Reloading first makes the values those the screen saved to the file, not what is left in
        // memory.
        LoadSettings(d);
        std::vector<std::string> values;
        for (int i = setting::PositionOfInout; i <= setting::PositionOfNotes; ++i)
            values.push_back(d.Text(i));
        return values;
    }
};

TEST_F(NoteLayoutTest, ShowsTheExplanationAndTheDefaultLayoutAndSavesNothingForEnter) {
    Layout("");
    const std::string before = dos.File("DVANRPT.DEF");
    machine.timeline().at(machine.ticks() + 1, [this](platform::Machine& m) {
        EXPECT_EQ(Shown(1),
                  "    --- You Can Tell Dialvane Where You Are Normally Entering Things ---");
        EXPECT_EQ(Shown(12), "the rest of the entire record. For example...");
        EXPECT_EQ(Shown(14), "I AAA N          ---- The default example");
        EXPECT_EQ(Shown(23),
                  "note file as it pops up on the screen. Press <Esc> or enter your letters:");
        EXPECT_EQ(Shown(24), "");
        // Forty field characters, I_AAA_N and 33 underscores, stand for columns 41 to 80; an
        // underscore is an empty column.
        EXPECT_EQ(Shown(25), "    Enter your I's A's and N's here: I_AAA_N" + std::string(33, '_'));
        m.keyboard().tap("Enter");
    });
    NoteLayoutScreen(d);
    // Enter with the layout unchanged leaves the file byte for byte as before.
    EXPECT_EQ(dos.File("DVANRPT.DEF"), before);
}

TEST_F(NoteLayoutTest, TypedLettersSetPositionsAndLengths) {
    const struct {
        const char* name;
        const char* stored;  // slots of entries 25-29, 3 characters each
        std::vector<const char*> keys;
        std::vector<std::string> values;
    } cases[] = {
        {"IAAAN over the default", "", {"=IAAAN  ", "Enter"}, {"41", "1", "42", "3", "45"}},
        {"only a note",
         "",
         {"Ctrl+E", "=N", "Del", "Del", "Del", "Del", "Del", "Del", "Enter"},
         {"0", "0", "0", "0", "41"}},
        {"letters need not be next to each other",
         "",
         {"=I I", "Del", "Del", "Del", "Del", "Enter"},
         {"41", "2", "0", "0", "0"}},
        {"Esc keeps what was typed",
         "",
         {"=AAAAAAAAAAAAAA N", "Esc"},
         {"0", "0", "41", "14", "56"}},
        {"a cleared field sets all five to zero",
         "",
         {"Del", "Del", "Del", "Del", "Del", "Del", "Del", "Enter"},
         {"0", "0", "0", "0", "0"}},
        {"a position left of the note is not shown and is dropped",
         "30 2  43 3  47 ",
         {"Enter"},
         {"0", "0", "43", "3", "47"}},
        {"fields right of column 41 stay where they are",
         "0  0  43 3  47 ",
         {"Enter"},
         {"0", "0", "43", "3", "47"}},
        {"the layout moves right with a blank inserted in front",
         "",
         {"Ins", "Enter"},
         {"42", "1", "44", "3", "48"}},
        {"a position past column 80 is ignored",
         "41 1  90 3  47 ",
         {"End", "=A", "Enter"},
         {"41", "1", "48", "1", "47"}},
    };
    for (const auto& c : cases) {
        Layout(c.stored);
        for (const char* k : c.keys) {
            // A key starting with = is typed as the text after the =, which overwrites the field
            // from its cursor; any other is pressed as a chord.
            if (k[0] == '=')
                Type(k + 1);
            else
                Press({k});
        }
        // All keys are queued before the screen opens, so it reads them in turn as it waits.
        NoteLayoutScreen(d);
        EXPECT_EQ(Values(), c.values) << c.name;
    }
}

}  // namespace
}  // namespace rpt::testing
