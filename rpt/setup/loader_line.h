// The line in C:\AUTOEXEC.BAT that loads DVANTSR at boot with six of the settings as its
// arguments, kept in step with the settings whenever they are saved.
#pragma once

#include <string>
#include <string_view>

#include "rpt/setup/dvanrpt.h"

namespace rpt {

inline constexpr std::string_view kBootFile = "C:\\AUTOEXEC.BAT";
// The new boot file is written here in full before it replaces the old one.
inline constexpr std::string_view kNewBootFile = "c:\\a@t@e@e@.bat";
// The old boot file waits here until the new one is in place.
inline constexpr std::string_view kOldBootFile = "c:\\a@t@e@o@.bat";

// The DVANTSR command line from the current settings, for example
// C:\DVAN\DVANTSR 02! 3 10 C \DVAN\ DVANRPT.DOC.
std::string BuildLoaderLine(const Dvanrpt& d);

// Tells the user, then comments out every active loader line of C:\AUTOEXEC.BAT and puts
// `line` after each, or puts `line` first when there is none, or creates the file holding
// just `line`. At every step a complete boot file, old or new, is on the disk.
void InstallLoaderLine(Dvanrpt& d, std::string_view line, bool first_install);

}  // namespace rpt
