// The demo home.
#include "apps/demo.h"

#include <stdlib.h>

#include <fstream>
#include <string>

#include "apps/sample_notes.h"

namespace apps {

// Moves only the year, in steps of 28, so month and day stay as they are: 2024-05-10 becomes
// 1996-05-10 after one step down, and 2031 becomes 1975 after two.
platform::Date demo_date(platform::Date today) {
    platform::Date d = today;
    while (d.year > 1999)
        d.year = static_cast<uint16_t>(d.year - 28);
    while (d.year < 1972)
        d.year = static_cast<uint16_t>(d.year + 28);
    // 29 February lands on a leap year too: every 28 years keeps leap years in step.
    return d;
}

DemoHome::DemoHome(platform::Date today) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "dialvane-demo-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so `pattern` holds the created directory's name when
    // the call succeeds; the string's buffer must be writable for this.
    if (!::mkdtemp(pattern.data()))
        throw std::filesystem::filesystem_error("cannot create the demo home", pattern,
                                                std::make_error_code(std::errc::io_error));
    path_ = pattern;
    std::filesystem::create_directory(path_ / "DVAN");
    std::ofstream(path_ / "AUTOEXEC.BAT", std::ios::binary)
        << kDefaultLoaderLine << "\r\nCD \\DVAN\r\n";

    // Five weeks of calls, ending yesterday.
    SampleOptions sample;
    sample.days = 35;
    platform::Date first = today;
    for (int i = 0; i < sample.days; ++i)
        first = first.previous_day();
    sample.first_day = first;
    std::string notes;
    append_sample_notes(sample, notes);
    // The notes already end each record with CR LF; binary mode keeps the host from changing those
    // line ends.
    std::ofstream(path_ / "DVAN" / "DVANRPT.DOC", std::ios::binary) << notes;
}

// Uses an error code rather than exceptions so the destructor cannot throw, even if the directory
// has already gone.
DemoHome::~DemoHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace apps
