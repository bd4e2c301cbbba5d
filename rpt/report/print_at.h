// Writing a text at a place on the report writer's screens.
#pragma once

#include <string_view>

#include "rpt/runtime/console.h"

namespace rpt {

inline void PrintAt(Console& console, int row, int column, std::string_view text) {
    console.Locate(row, column);
    console.Print(text);
}

}  // namespace rpt
