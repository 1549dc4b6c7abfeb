// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line. The reader needs none: these are for scripts,
// packagers and the curious. Qt's own options (such as "-platform offscreen")
// are taken out by the application object before the second reading.
#include <string>
#include <vector>

struct TCommandLine {
    enum TAction { Run, Version, Help, Error };
    TAction Action = Run;
    // Start as usual, answer every message without waiting, and end once the
    // start-up is over: 0 only when the welcome page shows.
    bool StartupCheck = false;
    std::string ErrorText; // for Error: what was wrong, one line
};

// args without the program name. "--version" and "--help" win over
// everything else, so they answer whatever the rest says.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// "Halvora 1.5", then the package version when the build names one.
std::string VersionText(const std::string& packageVersion);
std::string HelpText();
