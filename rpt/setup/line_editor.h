// The one-line field editor every typed value goes through, and the key wait it reads with.
#pragma once

#include <string>
#include <string_view>

#include "rpt/runtime/runtime.h"

namespace rpt {

// Waits for a key and returns its key code. With `cursor_char` of 1 or more the cell under
// the cursor flickers between a blank and that character while nothing is typed, and is
// left showing the character.
int WaitKey(Runtime& rt, int cursor_char);

// Whether the field drops the blanks in front of its initial text (as it always does for a
// typed value) or keeps them, for a field whose columns mean positions.
enum class LeadingBlanks { Trim, Keep };

// Edits `text` in a field of `width` cells after a prompt, and returns when an exit key ends
// editing (left in `exit_key`). The prompt may start with four digits, row and column (99
// for the middle row or a centred field); without them it is written at the cursor. Typed
// letters are upper-cased; blanks at the ends of the result are removed, except that blanks
// the user left at the front of the text stay.
void EditField(Runtime& rt, std::string_view prompt, std::string& text, int width, int& exit_key,
               LeadingBlanks leading = LeadingBlanks::Trim);

}  // namespace rpt
