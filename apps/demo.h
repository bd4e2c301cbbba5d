// The demo: a throw-away home for drive C: with DVANTSR's loader line in AUTOEXEC.BAT and
// weeks of sample calls in the note file, so a newcomer sees the whole product at once.
#pragma once

#include <filesystem>

#include "platform/clock.h"

namespace apps {

// The loader line the setup program writes with its default settings.
inline constexpr const char* kDefaultLoaderLine =
    "C:\\DVAN\\DVANTSR 02! 3 10 C \\DVAN\\ DVANRPT.DOC";

// A temporary home directory that is removed with the object.
class DemoHome {
  public:
    // Creates the home with C:\AUTOEXEC.BAT and C:\DVAN\DVANRPT.DOC holding the five weeks of
    // calls up to the day before `today`. Throws std::filesystem::filesystem_error.
    explicit DemoHome(platform::Date today);
    ~DemoHome();
    DemoHome(const DemoHome&) = delete;
    DemoHome& operator=(const DemoHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The demo's calendar: today's month and day in a year of 1972-1999 whose weekdays fall as
// today's do (the calendar repeats every 28 years), because the programs read two-digit years
// as 19xx.
platform::Date demo_date(platform::Date today);

}  // namespace apps
