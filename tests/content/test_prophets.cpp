// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/prophets.h"
#include "util/errors.h"

#include <gtest/gtest.h>

TEST(Prophets, NamesAndBlessings) {
    // The second argument picks a form of the name. Form 2 adds the English names in brackets, as
    // in "Musa and Harun [Moses and Aaron]".
    EXPECT_EQ(ProphetName(1, 0), "Adam");
    EXPECT_EQ(ProphetName(7, 0), "Isma'il");
    EXPECT_EQ(ProphetName(18, 1), "Elyas");
    EXPECT_EQ(ProphetName(26, 1), "Zakariya");
    EXPECT_EQ(ProphetName(29, 0), "Muhammad");
    EXPECT_EQ(ProphetName(16, 2), "Musa and Harun [Moses and Aaron]");
    // Blessing form 0 is the short bracketed form and form 1 the long phrase; other forms give "".
    // Entry 16 names two prophets and takes the plural ("them", "pbut").
    EXPECT_EQ(ProphetBlessing(16, 1), "- Allah's Peace and Blessings be upon them");
    EXPECT_EQ(ProphetBlessing(16, 0), "(pbut)");
    EXPECT_EQ(ProphetBlessing(3, 0), "(pbuh)");
    EXPECT_EQ(ProphetBlessing(3, 1), "- Allah's Peace and Blessings be upon him");
    EXPECT_EQ(ProphetBlessing(3, 2), "");
    EXPECT_STREQ(kPeaceBeUponHim, " (Peace be upon him)");
    // Entry 16 is the only one for which ProphetBlessingForm returns 1; every other entry returns
    // 0.
    for (int p = 1; p <= kProphetCount; ++p)
        EXPECT_EQ(ProphetBlessingForm(p), p == 16 ? 1 : 0) << p;
    // An out-of-range prophet throws, whatever form is asked for, including form 5.
    for (int bad : {0, 30, -1}) {
        EXPECT_THROW(ProphetName(bad, 0), ERangeError);
        EXPECT_THROW(ProphetBlessing(bad, 0), ERangeError);
        EXPECT_THROW(ProphetBlessing(bad, 5), ERangeError);
    }
}

TEST(Prophets, FindProphet) {
    struct Case {
        const char* name;
        int32_t prophet;
    };
    // Matching ignores case and surrounding spaces. A name matches as the full "Nooh [Noah]" or as
    // either part alone, but extra text such as "(pbuh)" fails, and so does one half of a pair, as
    // in "Musa".
    const Case cases[] = {
        {"noah", 3},    {" Nooh ", 3},  {"Nooh [Noah]", 3},     {"NOOH [NOAH]", 3},      {"Noah (pbuh)", -1},
        {"Ibrahim", 6}, {"abraham", 6}, {"Musa and Harun", 16}, {"Moses and Aaron", 16}, {"Musa", -1},
        {"", -1},       {"Hud", 4},     {"Muhammad", 29},       {"Elyas", 18},           {"Isma'il", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindProphet(c.name), c.prophet) << c.name;
    // The names in forms 0 and 2 must both lead back to the same prophet.
    for (int p = 1; p <= kProphetCount; ++p) {
        EXPECT_EQ(FindProphet(ProphetName(p, 0)), p);
        EXPECT_EQ(FindProphet(ProphetName(p, 2)), p);
    }
}

TEST(Prophets, ExcerptMarkers) {
    struct Case {
        const char* line;
        TQuranVerseRange range;
    };
    // A single verse gives the same from and to verse. A surah that is missing or not a number, or
    // a verse that is missing, gives the all-zero range.
    const Case cases[] = {
        {"<<2:255>>", {2, 255, 2, 255}}, {"<<7:11-25>>", {7, 11, 7, 25}}, {"  <<7:11-25>>  ", {7, 11, 7, 25}},
        {"<<x:1>>", {0, 0, 0, 0}},       {"<<:1>>", {0, 0, 0, 0}},        {"<<12:>>", {0, 0, 0, 0}},
        {"no marker", {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseExcerptMarker(c.line), c.range) << c.line;
    // A verse that is present but not a number throws instead of returning the zero range.
    EXPECT_THROW(ParseExcerptMarker("<<2:abc>>"), EConvertError);
    EXPECT_THROW(ParseExcerptMarker("<<2:1-z>>"), EConvertError);
}

TEST(Prophets, StoryLineSyntax) {
    // Only an exact "++" marks an empty line; a leading space makes it ordinary text.
    EXPECT_TRUE(IsEmptyStoryLine("++"));
    EXPECT_FALSE(IsEmptyStoryLine(" ++"));
    EXPECT_TRUE(IsStoryHeading("<[The Flood]>"));
    EXPECT_EQ(StoryHeadingTitle("  <[The Flood]>  "), "The Flood");
    EXPECT_TRUE(IsExcerptMarker("<<11:25-49>>"));
    EXPECT_FALSE(IsExcerptMarker("<P>Text</P>"));
    EXPECT_FALSE(IsStoryHeading("<P>Text</P>"));
    // A line can be both.
    EXPECT_TRUE(IsStoryHeading("<[Title]> <<2:1>>"));
    EXPECT_TRUE(IsExcerptMarker("<[Title]> <<2:1>>"));
}

TEST(Prophets, LocationTexts) {
    // Both parts are padded to three digits, "+" separates topic locations and "*" separates
    // excerpt locations. A longer index keeps only its first three characters: 1234 gives "123".
    EXPECT_EQ(FormatTopicLocation(16, 4), "016+004");
    EXPECT_EQ(FormatTopicLocation(5, 12), "005+012");
    EXPECT_EQ(FormatExcerptLocation(3, 0), "003*000");
    EXPECT_EQ(FormatExcerptLocation(29, 1234), "029*123");
    int32_t p = -1, i = -1;
    ParseTopicLocation("005+012", p, i);
    EXPECT_EQ(p, 5);
    EXPECT_EQ(i, 12);
    ParseExcerptLocation(" 003*000 ", p, i);
    EXPECT_EQ(p, 3);
    EXPECT_EQ(i, 0);
    // Blank text parses to 0 and 0.
    ParseTopicLocation("   ", p, i);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(i, 0);
    p = i = 7;
    // Each parse below throws: the wrong separator, a part that is not a number, and a missing
    // second part.
    EXPECT_THROW(ParseTopicLocation("005*012", p, i), EConvertError);
    EXPECT_THROW(ParseExcerptLocation("a*1", p, i), EConvertError);
    EXPECT_THROW(ParseExcerptLocation("1*", p, i), EConvertError);
    EXPECT_EQ(p, 0); // nothing half-parsed is left behind
}
