// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/search.h"
#include "util/fileutils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

using TKey = std::tuple<TSearchKind, int, int>;

// Each record gives a kind, the two numbers its hits report as A and B, a name, a title, a
// glossary entry's other spellings, the text, and the quoted verse ranges. The texts are chosen
// for particular tests, such as "Parkland" placed before "ark", and the Ark entry mentioning Noah
// only in passing.
TSearchSources SmallEdition() {
    return {
        {TSearchKind::Story,
         7,
         0,
         "Isma'il",
         "A Son Granted",
         {},
         "Isma'il was the first son of the prophet Ibrahim.",
         {}},
        {TSearchKind::Story,
         17,
         1,
         "Dhul-Kifl",
         "The Patient",
         {},
         "He is listed with Dhul-Kifl among the patient.",
         {}},
        // Windows-1252 a and i with circumflex, as a module may hold them.
        {TSearchKind::Story, 5, 2, "Lut", "Guests", {}, "The guests of Ibr\xE2h\xEEm came to Lut.", {}},
        {TSearchKind::Story,
         3,
         0,
         "Nooh",
         "The Ark",
         {},
         "Parkland is far away. Nooh built the ark as he was told.",
         {}},
        {TSearchKind::Document, 0, 0, {}, "Introduction", {}, "The prophets were sent to every nation.", {}},
        {TSearchKind::Glossary, 4, 0, {}, "Nooh", "Nuh, Noah, Nuuh", "The prophet who built the ark.", {}},
        {TSearchKind::Glossary, 9, 0, {}, "Salat", "Salah, Salaat", "The prayer.", {}},
        {TSearchKind::Glossary, 11, 0, {}, "Ibrahim", "Abraham", "Allah's friend.", {}},
        {TSearchKind::Glossary,
         12,
         0,
         {},
         "Ark",
         {},
         "The ship that Nooh built: a passing mention of Noah.",
         {}},
        {TSearchKind::Quran,
         19,
         54,
         "Maryam",
         "Maryam 19:54",
         {},
         "And mention in the Book, Ishmael. Indeed, he was true to his promise",
         {}},
        {TSearchKind::Quran,
         7,
         56,
         "Al-A'raf",
         "Al-A'raf 7:56",
         {},
         "Indeed, the mercy of Allah is near",
         {}},
        {TSearchKind::Quran,
         1,
         3,
         "Al-Fatiha",
         "Al-Fatiha 1:3",
         {},
         "The Entirely Merciful, the Especially Merciful",
         {}},
    };
}

// Hits are reduced to (kind, A, B) so that tests compare which records were found, regardless of
// order. Repeated hits would collapse in the set, which is why the matching test also compares
// Total.
std::set<TKey> Keys(const TSearchResults& r) {
    std::set<TKey> keys;
    for (const auto& h : r.Hits)
        keys.insert({h.Kind, h.A, h.B});
    return keys;
}

// One index is built for the whole suite and shared by every SearchIndexTest case; each of those
// cases only searches it.
class SearchIndexTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        index = new TSearchIndex;
        index->Build(SmallEdition());
    }
    static void TearDownTestSuite() { delete index; }
    static TSearchIndex* index;
};
TSearchIndex* SearchIndexTest::index = nullptr;

// Each constant names one SmallEdition record by the kind, A and B that its hits carry.
const TKey kIsmail{TSearchKind::Story, 7, 0};
const TKey kDhulKifl{TSearchKind::Story, 17, 1};
const TKey kLut{TSearchKind::Story, 5, 2};
const TKey kNoohStory{TSearchKind::Story, 3, 0};
const TKey kIntro{TSearchKind::Document, 0, 0};
const TKey kNoohTerm{TSearchKind::Glossary, 4, 0};
const TKey kSalat{TSearchKind::Glossary, 9, 0};
const TKey kVerse1954{TSearchKind::Quran, 19, 54};
const TKey kVerse756{TSearchKind::Quran, 7, 56};
const TKey kVerse13{TSearchKind::Quran, 1, 3};
const TKey kIbrahimTerm{TSearchKind::Glossary, 11, 0};
const TKey kArkTerm{TSearchKind::Glossary, 12, 0};

TEST_F(SearchIndexTest, MatchingRules) {
    struct Case {
        const char* rule;
        std::string query;
        std::set<TKey> expected;
    };
    // Tracing "ark -noah": "ark" occurs in the Nooh story, the Nooh entry and the Ark entry. Each
    // of these also holds Nooh or Noah, which the exclusion reaches through the glossary's
    // spellings, so nothing is left. Likewise "ishmael OR nation true" reads as (ishmael OR
    // nation) AND true; the introduction has "nation" but not "true", so only 19:54 remains. An
    // unquoted "Allah's" also matches the bare word in 7:56.
    const Case cases[] = {
        {"case", "ISMAIL", {kIsmail}},
        {"apostrophe left out", "ismail", {kIsmail}},
        {"apostrophe typed", "Isma'il", {kIsmail}},
        {"curly apostrophe", "Isma\xE2\x80\x99il", {kIsmail}},
        {"diacritics and ayn typed", "Ism\xC4\x81\xCA\xBF\xC4\xABl", {kIsmail}},
        {"diacritics in the text", "ibrahim", {kIsmail, kLut, kIbrahimTerm}},
        {"hyphen left out", "dhulkifl", {kDhulKifl}},
        {"hyphen typed", "dhul-kifl", {kDhulKifl}},
        {"hyphen as a blank", "Dhul Kifl", {kDhulKifl}},
        {"one part of a hyphenated name", "kifl", {kDhulKifl}},
        {"plural finds singular", "prophets", {kIsmail, kIntro, kNoohTerm}},
        {"singular finds plural", "prophet", {kIsmail, kIntro, kNoohTerm}},
        {"possessive", "Allah's", {kVerse756, kIbrahimTerm}},
        {"every word must occur", "true promise", {kVerse1954}},
        {"phrase as written", "\"first son\"", {kIsmail}},
        {"phrase in another order", "\"son first\"", {}},
        {"phrase and word", "\"the first son\" ibrahim", {kIsmail}},
        {"glossary spelling finds the headword and its texts", "noah", {kNoohTerm, kNoohStory, kArkTerm}},
        {"word forms", "mercy", {kVerse756, kVerse13}},
        {"a quoted word is that word only", "\"mercy\"", {kVerse756}},
        {"a quoted word in another case", "\"MERCIFUL\"", {kVerse13}},
        {"a quoted name as written or joined", "\"ismail\"", {kIsmail}},
        {"a quoted possessive is not the bare word", "\"allah's\"", {kIbrahimTerm}},
        {"the bare word is not the possessive", "\"allah\" friend", {}},
        {"the bare word as written", "\"allah\" mercy", {kVerse756}},
        {"prefix", "merc*", {kVerse756, kVerse13}},
        {"prefix of a joined name", "dhulk*", {kDhulKifl}},
        {"prefix of a word as written", "promis*", {kVerse1954}},
        {"exclusion", "mercy -near", {kVerse13}},
        {"excluding a phrase", "prophet -\"first son\"", {kIntro, kNoohTerm}},
        {"excluding a name excludes its spellings", "ark -noah", {}},
        {"OR between words", "zamzam OR promise", {kVerse1954}},
        {"OR joins its neighbours only", "ishmael OR nation true", {kVerse1954}},
        {"OR at the ends is a word", "OR promise", {}},
        {"lower-case or is a word", "ishmael or nation", {}},
        {"spelling without its vowels doubled", "Salah", {kSalat}},
        {"no match", "zzzz", {}},
        {"query syntax is text", "NOT OR \"unbalanced", {}},
    };
    for (const auto& c : cases) {
        TSearchResults r = index->Search(c.query);
        // Every query here has a positive term, so none counts as empty; unbalanced quotes and
        // words like NOT and OR are read as text, not errors.
        EXPECT_FALSE(r.EmptyQuery) << c.rule;
        EXPECT_EQ(Keys(r), c.expected) << c.rule << ": " << c.query;
        EXPECT_EQ(r.Total(), static_cast<int>(c.expected.size())) << c.rule;
    }
}

TEST_F(SearchIndexTest, EmptyQueriesAreSaidToBeEmpty) {
    // A query counts as empty when, after blanks, punctuation, empty phrases and a bare * are set
    // aside, it has no positive term, even if exclusions remain. Such a query returns no hits.
    for (const char* q : {"", "   ", " -- ", "\"\"", "\" ' \"", "-mercy", "-\"first son\" -noah", "*"}) {
        TSearchResults r = index->Search(q);
        EXPECT_TRUE(r.EmptyQuery) << q;
        EXPECT_TRUE(r.Hits.empty());
    }
}

TEST_F(SearchIndexTest, HitsGroupedByKindInBookOrderWithSnippetAndCounts) {
    // "prophet" finds one story, the introduction and the Nooh entry. Hits are grouped Story,
    // Document, Glossary, Quran, and Counts is indexed in that same order, so the Qur'an count is
    // 0.
    TSearchResults r = index->Search("prophet");
    ASSERT_EQ(r.Hits.size(), 3u);
    EXPECT_EQ(r.Hits[0].Kind, TSearchKind::Story);
    EXPECT_EQ(r.Hits[1].Kind, TSearchKind::Document);
    EXPECT_EQ(r.Hits[2].Kind, TSearchKind::Glossary);
    EXPECT_EQ((std::array<int, 4>{1, 1, 1, 0}), r.Counts);
    // The snippet marks the matched word as written, plural and all, between the bytes 0x01 and
    // 0x02.
    EXPECT_EQ(r.Hits[1].Snippet, "The \x01prophets\x02 were sent to every nation.");
    EXPECT_EQ(r.Hits[1].Title, "Introduction");

    // Limits list fewer hits but count them all.
    TSearchResults one = index->Search("ibrahim", 1);
    // The limit applies per kind: with a limit of 1, two stories are counted but only one is
    // listed, alongside one glossary entry.
    EXPECT_EQ(one.Counts[0], 2);
    EXPECT_EQ(one.Hits.size(), 2u); // one story, one glossary entry
}

TEST_F(SearchIndexTest, AHeadwordRanksAboveAPassingMention) {
    // Rank puts the Nooh headword above the Ark entry's passing mention, and Book keeps the
    // glossary's order, 4 before 12, so both orders give the same list here.
    for (TSearchOrder order : {TSearchOrder::Rank, TSearchOrder::Book}) {
        TSearchOptions o;
        o.Order = order;
        std::vector<TKey> glossary;
        for (const auto& h : index->Search("noah", o).Hits)
            if (h.Kind == TSearchKind::Glossary) glossary.push_back({h.Kind, h.A, h.B});
        // Ranked, the entry of Nooh first; in book order, as the glossary stands.
        EXPECT_EQ(glossary, (std::vector<TKey>{kNoohTerm, kArkTerm})) << static_cast<int>(order);
    }
    // In book order, verses follow the sources list, 7:56 before 1:3.
    TSearchOptions book;
    book.Order = TSearchOrder::Book;
    std::vector<TKey> verses;
    for (const auto& h : index->Search("mercy", book).Hits)
        verses.push_back({h.Kind, h.A, h.B});
    EXPECT_EQ(verses, (std::vector<TKey>{kVerse756, kVerse13})); // the edition's order, not the surahs'
}

// Scope flags leave whole kinds out of both the hits and Counts. The second search keeps only
// glossary entries and documents, so "noah" finds just the two glossary entries.
TEST_F(SearchIndexTest, ScopeLeavesKindsOutAndCountsOnlyWhatItKeeps) {
    TSearchOptions o;
    o.Scope.Glossary = false;
    o.Scope.Documents = false;
    TSearchResults r = index->Search("prophet", o);
    EXPECT_EQ(Keys(r), (std::set<TKey>{kIsmail}));
    EXPECT_EQ((std::array<int, 4>{1, 0, 0, 0}), r.Counts);
    o = {};
    o.Scope.Stories = false;
    o.Scope.Quran = false;
    EXPECT_EQ(Keys(index->Search("noah", o)), (std::set<TKey>{kNoohTerm, kArkTerm}));
}

// Suggestions come only for queries with no hits. A glossary misspelling gets the headword and
// spellings as the glossary writes them, closest first. Other words are replaced by the index's
// own words, and exclusions are kept.
TEST_F(SearchIndexTest, SuggestionsForQueriesThatFindNothing) {
    struct Case {
        const char* query;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Ibrahem", {"Ibrahim", "Abraham"}},      // the glossary's spellings, as it writes them
        {"Salaah", {"Salah", "Salaat", "Salat"}}, // closest first
        {"promiss true", {"promise true"}},       // the index's own words
        {"mercyy -near", {"mercy -near"}},        {"qwertyuiop", {}},
    };
    for (const auto& c : cases) {
        TSearchResults r = index->Search(c.query);
        EXPECT_EQ(r.Total(), 0) << c.query;
        EXPECT_EQ(r.Suggestions, c.expected) << c.query;
    }
    // A suggestion is a query that finds something.
    EXPECT_GT(index->Search("Ibrahim").Total(), 0);
    // A query that finds something gets no suggestions.
    EXPECT_TRUE(index->Search("ibrahim").Suggestions.empty());
}

TEST_F(SearchIndexTest, AVeryLongQueryIsAnswered) {
    // The query grows past 10000 characters of phrases, exclusions and OR-joined prefixes; it must
    // be answered, counted as not empty, and find nothing.
    std::string query;
    for (int i = 0; query.size() < 10000; ++i)
        query += (i % 7 == 0   ? "\"the mercy\" "
                  : i % 5 == 0 ? "-x" + std::to_string(i) + " "
                               : "w" + std::to_string(i) + "* OR ");
    TSearchResults r = index->Search(query);
    EXPECT_FALSE(r.EmptyQuery);
    EXPECT_EQ(r.Total(), 0);
    // The same word many times is one word: FTS5 scans a term's rows once
    // for each time the expression names it, so a pasted text that repeats
    // its common words cost the square of its length.
    std::string same;
    while (same.size() < 10000)
        same += "Mercy ";
    // Repeating a word adds nothing to the expression: 10000 characters of "Mercy " give the same
    // expression as a single "Mercy".
    EXPECT_EQ(BuildMatchExpression(same, {}), BuildMatchExpression("Mercy", {}));
    // In "a b a OR c -d a -d", the terms a, b and the group (a OR c) are joined by AND. The later
    // a and the second -d are dropped as repeats, and the exclusion follows NOT.
    EXPECT_EQ(BuildMatchExpression("a b a OR c -d a -d", {}),
              "(\"a\" AND \"b\" AND (\"a\" OR \"c\")) NOT (\"d\")");
    // The repeated word still finds both verses that hold forms of mercy.
    EXPECT_EQ(Keys(index->Search(same)), (std::set<TKey>{kVerse756, kVerse13}));
}

TEST_F(SearchIndexTest, HitTextAndOccurrenceLeadToTheMatchedWord) {
    // "ark" occurs inside "Parkland" first: the page search must skip it.
    TSearchResults r = index->Search("ark");
    auto story = std::find_if(r.Hits.begin(), r.Hits.end(),
                              [](const TSearchHit& h) { return h.Kind == TSearchKind::Story; });
    ASSERT_NE(story, r.Hits.end());
    // HitText is the word as written. Occurrence counts the earlier places in the text that hold
    // the same string; here that is one, inside "Parkland", so a page search can skip past it.
    EXPECT_EQ(story->HitText, "ark");
    EXPECT_EQ(story->Occurrence, 1);
    // The text as written, joined name and all.
    TSearchHit h = index->Search("dhulkifl").Hits.at(0);
    EXPECT_EQ(h.HitText, "Dhul-Kifl");
    EXPECT_EQ(h.Occurrence, 0);
    // Windows-1252 text comes back as UTF-8.
    TSearchResults lut = index->Search("ibrahim");
    auto l = std::find_if(lut.Hits.begin(), lut.Hits.end(), [](const TSearchHit& x) { return x.A == 5; });
    ASSERT_NE(l, lut.Hits.end());
    EXPECT_EQ(l->HitText, "Ibr\xC3\xA2h\xC3\xAEm");
    // A glossary entry found by its spellings alone shows them, every
    // spelling of the term being searched for.
    TSearchHit salat = index->Search("salaat").Hits.at(0);
    // The Salat entry is found by a spelling alone. Its snippet is the headword followed by the
    // spellings in parentheses, each one marked, and HitText is the headword.
    EXPECT_EQ(salat.Snippet, "\x01Salat\x02 (\x01Salah\x02, \x01Salaat\x02)");
    EXPECT_EQ(salat.HitText, "Salat");
}

// With 250 matching verses, Counts gives all 250 while the search lists 100. More at offsets 100
// and 200 returns 100 and then 50, and in book order the pages join into verses 1 to 250 with no
// gaps or repeats.
TEST(SearchIndex, EveryHitIsReachableAndCountsAreWhole) {
    TSearchSources many;
    for (int v = 1; v <= 250; ++v)
        many.push_back({TSearchKind::Quran,
                        2,
                        v,
                        "Al-Baqara",
                        "Al-Baqara 2:" + std::to_string(v),
                        {},
                        "His mercy, verse " + std::to_string(v),
                        {}});
    TSearchIndex index;
    index.Build(many);
    TSearchOptions o;
    o.Order = TSearchOrder::Book;
    TSearchResults r = index.Search("mercy", o);
    EXPECT_EQ(r.Counts[3], 250);
    ASSERT_EQ(r.Hits.size(), 100u);
    std::vector<TSearchHit> all = r.Hits;
    for (int offset = 100; offset < 300; offset += 100) {
        std::vector<TSearchHit> more = index.More("mercy", o, TSearchKind::Quran, offset);
        all.insert(all.end(), more.begin(), more.end());
    }
    ASSERT_EQ(all.size(), 250u);
    for (int v = 1; v <= 250; ++v)
        EXPECT_EQ(all[static_cast<size_t>(v - 1)].B, v);
}

// References accept several separators, zero padding, blanks around parts, and surah names with or
// without an article or hyphens, optionally preceded by "surah" or "sura". A reversed range is put
// in order, and a surah given alone covers all its verses, as 18 giving 1 to 110 shows.
TEST(VerseQuery, FormsOfAReference) {
    struct Case {
        const char* text;
        int surah, from, to;
    };
    const Case cases[] = {
        {"2:255", 2, 255, 255},
        {"2 255", 2, 255, 255},
        {"018.060", 18, 60, 60},
        {"2.255", 2, 255, 255},
        {"18:60-82", 18, 60, 82},
        {"18:60\xE2\x80\x93"
         "82",
         18, 60, 82},
        {" 18 : 60 - 82 ", 18, 60, 82},
        {"18:82-60", 18, 60, 82},
        {"Al-Baqarah 255", 2, 255, 255},
        {"Baqarah:255", 2, 255, 255},
        {"al baqara 255", 2, 255, 255},
        {"surah 18", 18, 1, 110},
        {"Surah Al-Kahf", 18, 1, 110},
        {"sura yusuf", 12, 1, 111},
        {"Kahf 60-62", 18, 60, 62},
        {"Aal-E-Imran 7", 3, 7, 7},
        {"Imran 7", 3, 7, 7},
        {"An-Nas 6", 114, 6, 6},
        {"Yunus 1", 10, 1, 1},
        {"surah 1", 1, 1, 7},
    };
    for (const auto& c : cases) {
        TVerseQuery q = ParseVerseQuery(c.text);
        EXPECT_TRUE(q.IsReference && q.Exists) << c.text << ": " << q.Message;
        EXPECT_EQ(q.Surah, c.surah) << c.text;
        EXPECT_EQ(q.FromVerse, c.from) << c.text;
        EXPECT_EQ(q.ToVerse, c.to) << c.text;
    }
    struct Bad {
        const char* text;
        const char* message;
    };
    // Numbers out of range are still read as references, with Exists false and a message. A range
    // is checked at its end, so 18:100-120 names 120.
    const Bad bad[] = {
        {"2:300", "The Qur'an has no verse 2:300: Al-Baqara (surah 2) has 286 verses."},
        {"115:1", "The Qur'an has no surah 115: its surahs are numbered 1 to 114."},
        {"0:1", "The Qur'an has no surah 0: its surahs are numbered 1 to 114."},
        {"2:0", "The Qur'an has no verse 2:0: Al-Baqara (surah 2) has 286 verses."},
        {"18:100-120", "The Qur'an has no verse 18:120: Al-Kahf (surah 18) has 110 verses."},
        {"surah 200", "The Qur'an has no surah 200: its surahs are numbered 1 to 114."},
        {"surah Zzyzx", "The Qur'an has no surah named \"Zzyzx\"."},
    };
    for (const auto& b : bad) {
        TVerseQuery q = ParseVerseQuery(b.text);
        EXPECT_TRUE(q.IsReference) << b.text;
        EXPECT_FALSE(q.Exists) << b.text;
        EXPECT_EQ(q.Message, b.message);
    }
    // Words, not references: a prophet's name, a number alone, a name that is no surah.
    for (const char* words : {"Yusuf", "18", "verse 5", "mercy 2", "Ibrahim"})
        EXPECT_FALSE(ParseVerseQuery(words).IsReference) << words;
    // FindSurahByName returns the surah's number, or 0 for a name it does not know.
    EXPECT_EQ(FindSurahByName("Al-Baqarah"), 2);
    EXPECT_EQ(FindSurahByName("the cow"), 0);
}

// The sources are 27 verses of surah 18, from 58 to 84, and three story passages that list their
// quoted ranges by excerpt number. Between them the two Musa passages quote 60 to 84, and the
// Yusuf passage quotes surah 12.
TEST(VerseQuery, AReferenceListsItsVersesThenTheStoriesQuotingThem) {
    TSearchSources s;
    for (int v = 58; v <= 84; ++v)
        s.push_back({TSearchKind::Quran,
                     18,
                     v,
                     "Al-Kahf",
                     "Al-Kahf 18:" + std::to_string(v),
                     {},
                     "Text of 18:" + std::to_string(v),
                     {}});
    s.push_back({TSearchKind::Story,
                 21,
                 2,
                 "Musa",
                 "The Junction",
                 {},
                 "Musa set out.",
                 {{0, {18, 60, 18, 70}}, {1, {18, 71, 18, 82}}}});
    s.push_back({TSearchKind::Story, 21, 5, "Musa", "Later", {}, "Later.", {{3, {18, 83, 18, 84}}}});
    s.push_back({TSearchKind::Story, 9, 0, "Yusuf", "Dreams", {}, "Dreams.", {{0, {12, 4, 12, 6}}}});
    TSearchIndex index;
    index.Build(s);
    // 18:75 gives the verse itself and the one passage whose excerpt 1 covers 71 to 82; that hit
    // is anchored at QREF_1, the excerpt holding the verse.
    TSearchResults r = index.Search("18:75");
    ASSERT_EQ(r.Hits.size(), 2u);
    EXPECT_EQ(r.Hits[0].Kind, TSearchKind::Quran);
    EXPECT_EQ(r.Hits[0].B, 75);
    EXPECT_EQ(r.Hits[0].Snippet, "Text of 18:75");
    EXPECT_EQ(r.Hits[1].Kind, TSearchKind::Story);
    EXPECT_EQ(r.Hits[1].Anchor, "QREF_1");
    EXPECT_EQ((std::array<int, 4>{1, 0, 0, 1}), r.Counts);
    // A range: every verse, and each passage once, at its first excerpt in the range.
    r = index.Search("Al-Kahf 69-84", 10);
    EXPECT_EQ(r.Counts[3], 16);
    EXPECT_EQ(r.Counts[0], 2);
    ASSERT_EQ(r.Hits.size(), 12u);
    EXPECT_EQ(r.Hits[10].Anchor, "QREF_0");
    EXPECT_EQ(r.Hits[11].Anchor, "QREF_3");
    std::vector<TSearchHit> more =
        index.More("Al-Kahf 69-84", TSearchOptions{{}, TSearchOrder::Rank, 10}, TSearchKind::Quran, 10);
    ASSERT_EQ(more.size(), 6u);
    EXPECT_EQ(more.back().B, 84);
    // A verse no story quotes, and one that does not exist.
    EXPECT_EQ(index.Search("18:58").Counts, (std::array<int, 4>{0, 0, 0, 1}));
    r = index.Search("18:111");
    EXPECT_TRUE(r.Reference.IsReference);
    EXPECT_FALSE(r.Reference.Exists);
    EXPECT_TRUE(r.Hits.empty());
    // Only the quoted verses, when asked.
    TSearchOptions quoted;
    // QuotedOnly keeps only verses that some passage quotes: of the 27 holding "text", those from
    // 60 to 84.
    quoted.Scope.QuotedOnly = true;
    EXPECT_EQ(index.Search("text", quoted).Counts[3], 25); // 18:60 to 18:84
    EXPECT_EQ(index.Search("text").Counts[3], 27);
}

// Each test runs in a process of its own: this one sees SQLite come in with
// the first index, not with the program.
TEST(SearchIndex, SqliteComesWithTheFirstIndex) {
    // Reads the process's memory map on Linux and looks for the SQLite library among the mapped
    // files.
    auto loaded = [] {
        std::string maps;
        EXPECT_TRUE(ReadFileBytes("/proc/self/maps", maps));
        return maps.find("libsqlite3") != std::string::npos;
    };
    EXPECT_FALSE(loaded()) << "SQLite is linked into the program";
    TSearchIndex index;
    index.Build(SmallEdition());
    EXPECT_TRUE(loaded());
    EXPECT_GT(index.Search("patient").Total(), 0);
}

TEST(SearchIndex, BuildOnAWorkerThreadGivesTheSameResults) {
    // here is built on the calling thread and there through StartBuild. The searches on there
    // follow at once and must match here's keys and counts, and Ready is checked only after them.
    TSearchIndex here, there;
    here.Build(SmallEdition());
    there.StartBuild(SmallEdition());
    for (const char* q : {"prophet", "noah", "dhulkifl", "\"first son\""}) {
        TSearchResults a = here.Search(q), b = there.Search(q);
        EXPECT_EQ(Keys(a), Keys(b)) << q;
        EXPECT_EQ(a.Counts, b.Counts);
    }
    EXPECT_TRUE(there.Ready());
}

TEST(SearchIndex, LongSnippetsAreCutAtWordsAroundTheHit) {
    // Zamzam comes after 40 filler words and before 60 more, so the snippet must be cut on both
    // sides.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "filler" + std::to_string(i) + " ";
    text += "Zamzam ";
    for (int i = 0; i < 60; ++i)
        text += "after" + std::to_string(i) + " ";
    TSearchIndex index;
    index.Build({{TSearchKind::Document, 0, 0, {}, "Doc", {}, text, {}}});
    TSearchHit h = index.Search("zamzam").Hits.at(0);
    // A cut start begins with an ellipsis and a blank before a whole word, a cut end finishes with
    // a blank and an ellipsis, and the snippet stays under 260 bytes.
    EXPECT_EQ(h.Snippet.rfind("\xE2\x80\xA6 filler", 0), 0u) << h.Snippet;
    EXPECT_NE(h.Snippet.find("\x01Zamzam\x02"), std::string::npos);
    EXPECT_EQ(h.Snippet.substr(h.Snippet.size() - 4), " \xE2\x80\xA6");
    EXPECT_LT(h.Snippet.size(), 260u);
    // The hit lists the matched texts of the words read for its snippet (forty
    // past the first hit); the index gives all of the passage's, to mark on its page.
    TSearchHit first = index.Search("after1* OR after5*").Hits.at(0);
    // The first hit is after1, and the forty words read past it reach after41. That lists after1,
    // after5 and after10 to after19, twelve in all, and none of the after50s.
    EXPECT_EQ(first.HitTexts.size(), 12u); // after1, after5, after10 to after19
    EXPECT_EQ(std::count(first.HitTexts.begin(), first.HitTexts.end(), "after55"), 0);
    // index.HitTexts reads the whole passage and adds after50 to after59, making 22.
    std::vector<std::string> all = index.HitTexts("after1* OR after5*", first);
    EXPECT_EQ(all.size(), 22u); // and after50 to after59
    EXPECT_EQ(std::count(all.begin(), all.end(), "after55"), 1);
    // A passage that begins with its hit keeps the hit's marks.
    index.Build({{TSearchKind::Document, 0, 0, {}, "Doc", {}, "Zamzam water", {}}});
    // When a short passage begins with its hit, the snippet is the whole text with the hit marked
    // and no ellipsis.
    EXPECT_EQ(index.Search("zamzam").Hits.at(0).Snippet, "\x01Zamzam\x02 water");
}

TEST(SearchText, SpellingKeysAndPlainText) {
    // SpellingKey lower-cases a name and drops apostrophes, hyphens and diacritics, so different
    // spellings of a name meet on one key.
    EXPECT_EQ(SpellingKey("Isma'il"), "ismail");
    EXPECT_EQ(SpellingKey("Ism\xC4\x81\xCA\xBF\xC4\xABl"), "ismail");
    EXPECT_EQ(SpellingKey("Dhul-Kifl"), "dhulkifl");
    EXPECT_EQ(SpellingKey("\xE1\xB8\xA4\x61jj"), "hajj"); // H with dot below
    EXPECT_EQ(PlainPageText("<B>Title</B><HR SIZE=1>text&amp;more<BR>next  \r\n word <I>it</I>alic"),
              "Title text&more next word italic");
    EXPECT_EQ(AnsiToUtf8("Caf\xE9 \x93quoted\x94"), "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D");
    // A character that Windows-1252 cannot hold becomes a question mark on the way back.
    EXPECT_EQ(Utf8ToAnsi("Caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xC4\x81"), "Caf\xE9 \x93q\x94 ?");
}

} // namespace
