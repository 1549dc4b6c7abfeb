// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "app/appbase.h"

// Turns the program's arguments into one action and builds the version and help texts it prints.
// ParseCommandLine makes two passes: the first returns as soon as it meets a version or help
// switch, wherever it stands. Only when neither is present does the second pass mark the start-up
// check and record the first other argument as the error.
TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine r;
    for (const std::string& a : args) {
        if (a == "--version" || a == "-v") {
            r.Action = TCommandLine::Version;
            return r;
        }
        if (a == "--help" || a == "-h") {
            r.Action = TCommandLine::Help;
            return r;
        }
    }
    // Only the first stray argument sets the error text; later ones are skipped once Action is
    // Error, though --startup-check is still noted after it. For example, {"-x", "y"} gives
    // unknown option "-x", and an empty argument counts as unexpected.
    for (const std::string& a : args) {
        if (a == "--startup-check") {
            r.StartupCheck = true;
        } else if (r.Action != TCommandLine::Error) {
            r.Action = TCommandLine::Error;
            r.ErrorText = !a.empty() && a[0] == '-' ? "unknown option \"" + a + "\""
                                                    : "unexpected argument \"" + a + "\"";
        }
    }
    return r;
}

std::string VersionText(const std::string& packageVersion) {
    std::string text = std::string(kAppName) + " " + kAppVersion + "\n";
    // An empty package version leaves only the name-and-version line.
    if (!packageVersion.empty()) text += "package version " + packageVersion + "\n";
    return text;
}

std::string HelpText() {
    return "Usage: halvora [OPTION]\n"
           "Reads the stories of the prophets with their Qur'an excerpts, a glossary\n"
           "and bookmarks. Started without options, it opens its window.\n"
           "\n"
           "  --startup-check  start as usual without waiting on any message, and exit\n"
           "                   once the start-up is over: 0 when the welcome page shows,\n"
           "                   1 when a check of the program's files failed\n"
           "  -v, --version    print the version and exit\n"
           "  -h, --help       print this help and exit\n"
           "\n"
           "Qt's own options, such as \"-platform offscreen\", are accepted too.\n"
           "Settings: ~/.config/Halvora.ini; bookmarks: ~/.local/share/Halvora/.\n";
}
