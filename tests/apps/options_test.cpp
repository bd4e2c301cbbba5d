// The launchers' command lines, the demo's calendar and its sample calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/demo.h"
#include "apps/options.h"
#include "apps/sample_notes.h"

namespace apps {
namespace {

// All cases share a fixed user home directory and an empty second argument. Only the launch, the
// words and the third directory vary.
std::variant<Options, OptionsError> parse(Launch launch, std::vector<std::string> args,
                                          std::string dialvane_home = "") {
    return parse_options(launch, args, "/home/ann", "", dialvane_home);
}

TEST(OptionsTest, DefaultsAndProgramWords) {
    auto o = std::get<Options>(parse(Launch::Dvanrpt, {"batch", "NOREPORT"}));
    // With neither --home nor a third directory given, the home is derived from the user home.
    EXPECT_EQ(o.home, "/home/ann/.local/share/dialvane");
    EXPECT_EQ(o.printer, "file:/home/ann/.local/share/dialvane/PRINTER.TXT");
    // Program words are joined with single blanks into the DOS-style command tail.
    EXPECT_EQ(o.program_tail, "batch NOREPORT");
    EXPECT_FALSE(o.date.has_value());

    // Words after the first one are the program's, even when they look like options.
    o = std::get<Options>(parse(Launch::Dvantsr, {"--home", "/tmp/h", "02!", "--help"}, "/x"));
    // An explicit --home before the program words takes precedence over the third argument "/x".
    EXPECT_EQ(o.home, "/tmp/h");
    // The --help comes after the first program word, so it is kept in the tail instead of setting
    // help.
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.program_tail, "02! --help");

    o = std::get<Options>(parse(Launch::Boot,
                                {"--date", "1998-12-14", "--time", "09:05", "--printer",
                                 "command:lp -d office", "--script", "-"},
                                "/srv/dv"));
    // With no --home, the third argument becomes the home.
    EXPECT_EQ(o.home, "/srv/dv");
    EXPECT_EQ(*o.date, (platform::Date{1998, 12, 14}));
    EXPECT_EQ(o.time->hour, 9);
    EXPECT_EQ(o.time->minute, 5);
    EXPECT_EQ(o.printer, "command:lp -d office");
    // This case gives --script -, and the run is expected to be headless.
    EXPECT_TRUE(o.headless);
}

// Each bad command line must yield an OptionsError whose message contains the phrase that names
// the problem.
TEST(OptionsTest, MistakesAreExplained) {
    struct Case {
        Launch launch;
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {Launch::Boot, {"--date", "1998-02-30"}, "--date"},
        {Launch::Boot, {"--date", "1970-01-01"}, "--date"},
        {Launch::Boot, {"--time", "24:00"}, "--time"},
        {Launch::Boot, {"--line", "usb:0"}, "--line"},
        {Launch::Boot, {"--printer", "lp"}, "--printer"},
        {Launch::Boot, {"--home"}, "--home"},
        {Launch::Boot, {"--bogus"}, "unknown option"},
        {Launch::Boot, {"WORDS"}, "takes no words"},
        {Launch::Dvanrpt, {std::string(130, 'A')}, "longer than a DOS command line"},
    };
    for (const Case& c : cases) {
        auto result = parse(c.launch, c.args);
        // On an unexpected success the failure message shows the phrase of the case that parsed,
        // and the test stops there.
        ASSERT_TRUE(std::holds_alternative<OptionsError>(result)) << c.says;
        EXPECT_NE(std::get<OptionsError>(result).message.find(c.says), std::string::npos)
            << std::get<OptionsError>(result).message;
    }
}

TEST(DemoTest, CalendarOfThe1900sWithTodaysWeekdays) {
    for (platform::Date today :
         {platform::Date{2026, 12, 12}, platform::Date{2024, 2, 29}, platform::Date{2031, 7, 1}}) {
        // The expected result keeps today's month, day and weekday in a year between 1972 and
        // 1999. The 29 February case needs a leap year in that span.
        platform::Date d = demo_date(today);
        EXPECT_GE(d.year, 1972);
        EXPECT_LE(d.year, 1999);
        EXPECT_EQ(d.month, today.month);
        EXPECT_EQ(d.day, today.day);
        EXPECT_EQ(d.weekday(), today.weekday());
    }
}

TEST(DemoTest, SampleCallsAreRecordsInTheirColumns) {
    std::string notes;
    SampleOptions options;
    uint64_t count = append_sample_notes(options, notes);
    EXPECT_GT(count, 100u);
    std::string again;
    append_sample_notes(options, again);
    // Two runs with the same default options must give identical text, so the samples are
    // deterministic.
    EXPECT_EQ(notes, again);
    std::string first = notes.substr(0, notes.find("\r\n"));
    EXPECT_EQ(first.substr(0, 9), "11-02-98 ");
    EXPECT_EQ(first[17], ' ');
    EXPECT_EQ(first[26], ' ');
    EXPECT_EQ(first[35], ' ');
    EXPECT_TRUE(first[36] == 'I' || first[36] == 'O');
    // A 9:00:00 start with 65 seconds gives an end of 09:01:05 and a duration of 00:01:05,
    // followed by the note as given.
    EXPECT_EQ(call_record({1998, 1, 5}, 9 * 3600, 65, "I SCH x"),
              "01-05-98 09:00:00 09:01:05 00:01:05 I SCH x");
}

}  // namespace
}  // namespace apps
