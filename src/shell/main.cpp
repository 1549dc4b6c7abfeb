// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: the command line, the application object, the window layer,
// then the program.
#include "app/commandline.h"
#include "app/startupread.h"
#include "shell/entry_ui.h"
#include "shell/msgdlg_ui.h"

#include <QStringList>

#include <cstdio>

#ifndef HALVORA_PACKAGE_VERSION
#define HALVORA_PACKAGE_VERSION ""
#endif

namespace {

std::vector<std::string> Arguments(const QStringList& all) {
    std::vector<std::string> args;
    for (qsizetype i = 1; i < all.size(); ++i)
        args.push_back(all[i].toStdString());
    return args;
}

} // namespace

int main(int argc, char** argv) {
    // The version and the help need no window, nor a display to open one.
    TCommandLine early = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (early.Action == TCommandLine::Version) {
        std::fputs(VersionText(HALVORA_PACKAGE_VERSION).c_str(), stdout);
        return 0;
    }
    if (early.Action == TCommandLine::Help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    // The modules are read while Qt starts and the windows are built.
    StartModuleReadAhead();
    THalvoraApplication app(argc, argv);
    // Read again without Qt's own options, which the application took.
    TCommandLine cmd = ParseCommandLine(Arguments(QCoreApplication::arguments()));
    if (cmd.Action == TCommandLine::Error) {
        std::fprintf(stderr, "halvora: %s\nTry \"halvora --help\" for the options.\n", cmd.ErrorText.c_str());
        return 2;
    }
    InstallWindowLayer();
    return RunProgram({}, cmd.StartupCheck);
}
