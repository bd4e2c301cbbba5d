// The product's banner picture and its notice line.
#pragma once

#include <string_view>

#include "rpt/setup/dvanrpt.h"

namespace rpt {

// The product's notice: the banner's last row, the end of the program, the setup form.
inline constexpr std::string_view kProductNotice =
    "Dialvane(TM) Copyright (C) 1991 Quorva. All rights reserved.";

// Draws rows 2 to 19 of the main screen: the slogans in a frame and the product name in
// block letters, in light shade, over the notice line.
void DrawBanner(Dvanrpt& d);

}  // namespace rpt
