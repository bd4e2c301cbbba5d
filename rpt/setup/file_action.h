// What the report run does with a named file: page it, view it, delete it, or say that it is
// missing (and end the program when it cannot go on).
#pragma once

#include <string_view>

#include "rpt/setup/dvanrpt.h"

namespace rpt {

// `action` is "type" (page it), "list" (the file viewer), "kill" (delete it) or another word
// (nothing). A missing file is reported with "The program will now " + action; for "end" the
// program then ends.
void FileAction(Dvanrpt& d, std::string_view name, std::string_view action);

}  // namespace rpt
