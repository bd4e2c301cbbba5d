// The note-layout screen: the user marks on one line where the in/out code (I letters), the
// account code (A letters) and the note (N) lie in a note, and the five positions and
// lengths follow from the marks.
#pragma once

#include "rpt/setup/dvanrpt.h"

namespace rpt {

// Runs the screen and saves the settings when the layout changed.
void NoteLayoutScreen(Dvanrpt& d);

}  // namespace rpt
