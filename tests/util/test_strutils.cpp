// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/errors.h"
#include "util/strutils.h"

#include <gtest/gtest.h>

// Matches are taken left to right without overlap, so "aaa" with "aa" replaces once and keeps the
// trailing "a"; an empty pattern changes nothing.
TEST(StrUtils, ReplaceAndRemove) {
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ReplaceAll("abc", "x", "y"), "abc");
    EXPECT_EQ(ReplaceAll("abc", "", "y"), "abc");
    EXPECT_EQ(ReplaceAll("a.b.c", ".", "<>"), "a<>b<>c");
    EXPECT_EQ(RemoveAll("RAUDIO_002.255", "RAUDIO_"), "002.255");
}

// Each case gives word, text, case-sensitivity flag and expected zero-based index, with -1 for no
// match; in "concat cat" the "cat" at 3 is rejected because "n" precedes it, so 7 is found.
TEST(StrUtils, FindWholeWord) {
    struct {
        const char* word;
        const char* text;
        bool cs;
        int expect;
    } cases[] = {
        {"cat", "cats", true, -1},
        {"cat", "a cat.", true, 2},
        {"cat", "(cat)", true, 1},
        {"cat", "CAT", false, 0},
        {"cat", "CAT", true, -1},
        {"ab", "xabab", true, 3},
        {"", "abc", true, -1},
        {"cat", "concat cat", true, 7},
        {"caf\xE9", "caf\xE9s caf\xE9", true, 6}, // letters above 127 are no delimiters
    };
    // Streaming the text into the failure message shows which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(FindWholeWord(c.word, c.text, c.cs), c.expect) << c.text;
}

// Starting at offset 1 skips the match at 0 and finds the one at 4. PosFrom counts from 1 and
// returns 0 when nothing is found: in "abab" from 3, "b" is at 4.
TEST(StrUtils, FindFromAndPositions) {
    EXPECT_EQ(FindFrom("cat", "cat cat", 1, true, true), 4);
    EXPECT_EQ(FindFrom("CAT", "xcat cat", 0, false, false), 1);
    EXPECT_EQ(FindFrom("cat", "cat", 3, false, true), -1);
    EXPECT_EQ(PosFrom("b", "abab", 3), 4);
    EXPECT_EQ(PosFrom("b", "", 1), 0);
    EXPECT_EQ(PosFrom("", "abc", 1), 0);
    EXPECT_FALSE(Contains("", "abc"));
    EXPECT_TRUE(Contains("bc", "abc"));
}

// In "<<N:1>>|<<T:two>>+" the first ">>" is at index 5, before "<<T:" at 8, so the result is
// empty; with "|<<T:" and ">>+" the end marker at 15 follows the start and "two" comes back.
TEST(StrUtils, Cutting) {
    EXPECT_EQ(TextBetween("x<<A>>y", "<<", ">>"), "A");
    EXPECT_EQ(TextBetween("x<<A>>y", ">>", "<<"), "");
    EXPECT_EQ(TextBetween("<<N:1>>|<<T:two>>+", "<<T:", ">>"), "");
    EXPECT_EQ(TextBetween("<<N:1>>|<<T:two>>+", "|<<T:", ">>+"), "two");
    EXPECT_EQ(TextBetween("abc>>", "<<", ">>"), "");
    EXPECT_EQ(TextBetween("a<<>>b", "<<", ">>"), "");
    // Both split at the first separator and give empty text when it is absent.
    EXPECT_EQ(TextAfter("key", ":"), "");
    EXPECT_EQ(TextBefore("key", ":"), "");
    EXPECT_EQ(TextAfter("a:b:c", ":"), "b:c");
    EXPECT_EQ(TextBefore("a:b:c", ":"), "a");
    EXPECT_EQ(FirstChar(""), '\0');
    EXPECT_EQ(LastChar("ab"), 'b');
}

// The "\r\n" pair keeps its order when reversed. QuoteText adds a quote only at an end that lacks
// one. ZeroPad keeps the leftmost digits of a longer number (1234 becomes "123") and pads "-5"
// like digits.
TEST(StrUtils, Building) {
    EXPECT_EQ(ReverseText("ab\r\nc"), "c\r\nba");
    EXPECT_EQ(QuoteText("\"OK\""), "\"OK\"");
    EXPECT_EQ(QuoteText("OK"), "\"OK\"");
    EXPECT_EQ(QuoteText(""), "\"\"");
    EXPECT_EQ(QuoteText("\"OK"), "\"OK\"");
    EXPECT_EQ(DoubleQuoted("\"x\""), "\"\"x\"\"");
    EXPECT_EQ(ZeroPad(7, 3), "007");
    EXPECT_EQ(ZeroPad(-5, 3), "0-5");
    EXPECT_EQ(ZeroPad(1234, 3), "123");
    EXPECT_EQ(PadLeft("  ab", 6, '*'), "**ab");
    EXPECT_EQ(PadLeft("x", 1000, '0').size(), 256u);
}

// A trailing separator yields an empty last field. A final line break adds no empty line, but an
// inner blank line stays.
TEST(StrUtils, Splitting) {
    EXPECT_EQ(SplitToList("a,b", ","), (TStringList{"a", "b"}));
    EXPECT_EQ(SplitToList("a,b,", ","), (TStringList{"a", "b", ""}));
    EXPECT_TRUE(SplitToList("", ",").empty());
    EXPECT_EQ(SplitTrimmed(" a <|> b ", "<|>"), (TStringList{"a", "b"}));
    EXPECT_EQ(SplitCommas("x, y\r\nz"), (TStringList{"x", "y", "z"}));
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (TStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n"), (TStringList{"a"}));
    EXPECT_EQ(SplitLines("a\n\nb"), (TStringList{"a", "", "b"}));
}

// Surrounding spaces are allowed and the 32-bit range is enforced: -2147483648 passes and
// 2147483648 fails. ToBase(16, 0) gives empty text.
TEST(StrUtils, Numbers) {
    EXPECT_TRUE(IsInteger(" 42 "));
    EXPECT_TRUE(IsInteger("-2147483648"));
    EXPECT_FALSE(IsInteger("2147483648"));
    EXPECT_FALSE(IsInteger("4x"));
    EXPECT_FALSE(IsInteger(""));
    EXPECT_THROW(StrToInt("abc"), EConvertError);
    EXPECT_EQ(ToBase(16, 255), "FF");
    EXPECT_EQ(ToBase(16, 0), "");
    EXPECT_EQ(ToBase(36, 35), "Z");
    EXPECT_EQ(DigitChar(36), "");
    EXPECT_EQ(CompareInt(1, 2), -1);
    EXPECT_EQ(CompareInt(2, 2), 0);
    EXPECT_EQ(Negate(0), 0);
    EXPECT_EQ(Negate(5), -5);
}

// IsYes is case-sensitive, while IndexOfSameText trims entries and ignores ASCII case.
TEST(StrUtils, TextComparisons) {
    EXPECT_TRUE(SameTextTrimmed(" Abc", "aBC "));
    EXPECT_FALSE(SameTextTrimmed("\xE9", "\xC9")); // only ASCII letters fold
    EXPECT_TRUE(IsYes("Y"));
    EXPECT_FALSE(IsYes("y"));
    EXPECT_EQ(IndexOfSameText({"one", " Two "}, "two"), 1);
    EXPECT_EQ(IndexOfSameText({"one"}, "two"), -1);
    EXPECT_TRUE(IsWordDelimiter('\''));
    EXPECT_FALSE(IsWordDelimiter('_'));
}

// The low byte becomes the first pair, so 0x123456 turns into "#563412".
TEST(StrUtils, Html) {
    EXPECT_EQ(HtmlColor(0x0000FF), "#FF0000");
    EXPECT_EQ(HtmlColor(0x123456), "#563412");
    EXPECT_EQ(FontTag("Verdana", "2", "#FFFFFF"), "<FONT FACE=\"Verdana\" SIZE=\"2\" COLOR=\"#FFFFFF\">");
}
