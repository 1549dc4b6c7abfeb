// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prefs.h"
#include "app/readingstate.h"
#include "pages/pagelocation.h"
#include "support/scoped.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class ReadingStateTest : public ::testing::Test {
protected:
    // Replaces the whole settings file with the given text; the temporary stream closes at the end
    // of the statement, so the text is on disk before the next call reads it.
    void WriteIni(const std::string& text) { std::ofstream(SettingsFileName()) << text; }
    // Returns the settings file's whole contents as one string; when the file cannot be opened
    // nothing is inserted and the result is empty.
    std::string ReadIni() {
        std::ifstream f(SettingsFileName());
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Members initialise in declaration order, so xdg_ exists before home_ copies its Path();
    // swapping these two lines would read from an unbuilt object.
    TScopedXdgHome xdg_;
    const std::string home_ = xdg_.Path();
};

// The file has only [General] and [ColorScheme]: loading yields a default state, and saving must
// add [Reading] while keeping the other sections' keys.
TEST_F(ReadingStateTest, AnOlderFileWithoutTheSectionGivesDefaultsAndKeepsItsLines) {
    const std::string older = "[General]\r\nStartUpTips=0\r\n[ColorScheme]\r\nColorScheme=1\r\n";
    WriteIni(older);
    EXPECT_EQ(LoadReadingState(), THVReadingState{});
    // The state's fields are given in declaration order; the same five values must come back
    // unchanged from the file.
    SaveReadingState({3, "story:7@120", "10,20,900,700", true, "200,600;400,105"});
    EXPECT_EQ(LoadReadingState(),
              (THVReadingState{3, "story:7@120", "10,20,900,700", true, "200,600;400,105"}));
    // Rereading the general settings shows the save kept StartUpTips=0 and ColorScheme=1 from the
    // older lines.
    LoadSettings();
    EXPECT_FALSE(StoredPrefs().StartUpTips);
    EXPECT_EQ(StoredPrefs().ColorScheme, 1);
    EXPECT_NE(ReadIni().find("[Reading]"), std::string::npos);
}

// With no file, defaults come back; Zoom=99 is dropped to the default 0 while LastPage is still
// read; Zoom=-4 is raised to kMinZoom instead.
TEST_F(ReadingStateTest, NoFileAndOutOfRangeZoomGiveDefaults) {
    EXPECT_EQ(LoadReadingState(), THVReadingState{});
    WriteIni("[Reading]\r\nZoom=99\r\nLastPage=doc:MDOC_Intro@5\r\n");
    EXPECT_EQ(LoadReadingState(), (THVReadingState{0, "doc:MDOC_Intro@5", "", false, ""}));
    WriteIni("[Reading]\r\nZoom=-4\r\n");
    EXPECT_EQ(LoadReadingState().Zoom, kMinZoom);
}

TEST(PageLocation, RoundTripsAndRefusesWhatItDoesNotWrite) {
    // One sample for each kind of page other than None; formatting and then parsing each must give
    // back an equal location.
    const TPageLocation samples[] = {
        {TPageLocation::Welcome, {}, 0, 0},
        {TPageLocation::Document, "MDOC_Intro", 0, 321},
        {TPageLocation::Story, {}, 29, 98765},
    };
    for (const auto& l : samples)
        EXPECT_EQ(ParsePageLocation(FormatPageLocation(l)), l);
    // A default location has kind None and formats as an empty string.
    EXPECT_EQ(FormatPageLocation({}), "");
    // Each of these must parse to None: story number 0 or 30, no offset, a negative or non-numeric
    // one, an empty document name, a stray '@', an unknown kind, and an offset too large to hold.
    for (const char* bad : {"", "story:0@1", "story:30@1", "story:7", "story:7@-1", "story:x@1", "doc:@1",
                            "welcome@", "page:1@1", "story:7@99999999999"})
        EXPECT_EQ(ParsePageLocation(bad).Page, TPageLocation::None) << bad;
}

} // namespace
