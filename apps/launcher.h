// The launchers: boot the PC with its drives, printer and programs, in a terminal or headless,
// and run what the command line asks for.
#pragma once

#include "apps/options.h"

namespace apps {

// Runs a launcher; returns the process exit status.
int launch(Launch launch, int argc, char** argv);

}  // namespace apps
