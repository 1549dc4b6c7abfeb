// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prefs.h"
#include "app/searchstate.h"
#include "platform/profile.h"
#include "support/scoped.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Returns the whole settings file as one string, or an empty one if the file cannot be read.
std::string ReadIni() {
    std::ifstream f(SettingsFileName());
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A fresh home gives the default state; after 25 queries only the newest kSearchHistoryLength
// entries remain, newest first.
TEST(SearchState, ChoicesAndHistoryComeBackAfterARestart) {
    TScopedXdgHome xdg;
    EXPECT_EQ(LoadSearchState(), THVSearchState{});
    THVSearchState s;
    s.Glossary = false;
    s.QuotedOnly = true;
    s.BookOrder = true;
    for (int i = 1; i <= 25; ++i)
        RememberQuery(s, "query " + std::to_string(i));
    RememberQuery(s, "  query 20 "); // asked again: first, and once
    // A query of blanks only is not kept, nor is one longer than kMaxKeptQuery, since neither
    // appears at the front below.
    RememberQuery(s, "   ");
    RememberQuery(s, std::string(kMaxKeptQuery + 1, 'x'));
    // CR and LF are each replaced by a blank, giving "two  lines" with two spaces.
    RememberQuery(s, "two\r\nlines");
    // Worked count: "two  lines", "query 20", then 25 down to 21 and 19 down to 7 makes 2 + 5 + 13
    // = 20 entries, the length these checks imply.
    ASSERT_EQ(s.History.size(), kSearchHistoryLength);
    EXPECT_EQ(s.History[0], "two  lines");
    EXPECT_EQ(s.History[1], "query 20");
    EXPECT_EQ(s.History[2], "query 25");
    EXPECT_EQ(s.History.back(), "query 7");
    SaveSearchState(s);
    EXPECT_EQ(LoadSearchState(), s);
}

// The file holds only [General]; loading gives defaults, and the first save writes the one changed
// value, Quran=false.
TEST(SearchState, ASaveWritesOnlyWhatChangedAndLeavesOtherSectionsAlone) {
    TScopedXdgHome xdg;
    { std::ofstream(SettingsFileName()) << "[General]\r\nStartUpTips=0\r\n"; }
    THVSearchState s = LoadSearchState();
    s.Quran = false;
    SaveSearchState(s);
    // Another copy changes the order meanwhile; this copy's next save keeps it.
    TIniFile(SettingsFileName()).WriteValues({{"Search", "BookOrder", "1"}});
    // Only History changes between the two saves, so the second save leaves BookOrder=1 from the
    // file even though s.BookOrder is still false.
    RememberQuery(s, "mercy");
    SaveSearchState(s);
    THVSearchState back = LoadSearchState();
    EXPECT_FALSE(back.Quran);
    EXPECT_TRUE(back.BookOrder);
    EXPECT_EQ(back.History, std::vector<std::string>{"mercy"});
    // The [General] key written at the start must still be read after both saves.
    LoadSettings();
    EXPECT_FALSE(StoredPrefs().StartUpTips);
    EXPECT_NE(ReadIni().find("[Search]"), std::string::npos);
}

} // namespace
