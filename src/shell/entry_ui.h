// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's life between the application object and the process end: the
// windows in their order, the message loop, and the windows' release.
#include "shell/mainform_ui.h"

// Creates the windows, runs the message loop and returns the exit code. A
// check that fails while the windows are created or first shown ends it with
// one "Verification Failed!" message, no page and exit status 1. Tests pass
// options of their own (another self-check); the program passes none.
//
// startupCheck ("--startup-check"): the same start, but every message is
// written to the standard error and answered at once instead of waiting for
// a reader, and the program ends once the start-up is over, with 0 only
// when the welcome page shows.
int RunProgram(TMainWindowOptions options = {}, bool startupCheck = false);
