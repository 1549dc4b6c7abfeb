// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what each set of arguments asks for, and the texts the
// program prints for the version and the help.
#include "app/commandline.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, EachArgumentSetAsksForOneThing) {
    using A = TCommandLine;
    const struct {
        std::vector<std::string> args;
        TCommandLine::TAction action;
        bool startupCheck;
        std::string error;
    } cases[] = {
        {{}, A::Run, false, ""},
        {{"--startup-check"}, A::Run, true, ""},
        {{"--version"}, A::Version, false, ""},
        {{"-v"}, A::Version, false, ""},
        {{"--help"}, A::Help, false, ""},
        {{"-h"}, A::Help, false, ""},
        // The version and the help answer whatever else is there.
        {{"--bogus", "--help"}, A::Help, false, ""},
        {{"--startup-check", "--version"}, A::Version, false, ""},
        {{"--bogus"}, A::Error, false, "unknown option \"--bogus\""},
        {{"story.txt"}, A::Error, false, "unexpected argument \"story.txt\""},
        // The first wrong one is named.
        {{"--startup-check", "-x", "-y"}, A::Error, true, "unknown option \"-x\""},
        {{"--Version"}, A::Error, false, "unknown option \"--Version\""},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        TCommandLine r = ParseCommandLine(c.args);
        EXPECT_EQ(r.Action, c.action) << shown;
        EXPECT_EQ(r.StartupCheck, c.startupCheck) << shown;
        EXPECT_EQ(r.ErrorText, c.error) << shown;
    }
}

TEST(CommandLine, VersionAndHelpTexts) {
    EXPECT_EQ(VersionText("1.5-1"), "Halvora 1.5\npackage version 1.5-1\n");
    EXPECT_EQ(VersionText(""), "Halvora 1.5\n");
    const std::string help = HelpText();
    for (const char* option : {"--startup-check", "--version", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

} // namespace
