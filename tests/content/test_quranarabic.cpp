// SPDX-License-Identifier: GPL-3.0-or-later
// The Arabic text module: the shipped one holds the package's text verse by
// verse; a damaged, missing or cut one ends in the one verification failure;
// pages show each verse's Arabic only when asked; Copy Text takes it along;
// and the key Arabic is searched by.
#include "app/appbase.h"
#include "content/arabic.h"
#include "content/quranarabic.h"
#include "content/stories.h"
#include "pages/composer.h"
#include "pages/pagetext.h"
#include "pages/search.h"
#include "platform/pe.h"
#include "storage/verification.h"
#include "support/edition_fixture.h"
#include "support/scoped.h"
#include "support/shipped_modules.h"
#include "util/errors.h"
#include "util/fileutils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include <fstream>

namespace {

// The shipped edition, with its failures counted.
class ShippedArabicTest : public TShippedModulesTest {};

TEST_F(ShippedArabicTest, ModuleHoldsThePackagesTextVerseByVerse) {
    std::ifstream in(HALVORA_QURAN_JSON, std::ios::binary);
    ASSERT_TRUE(in) << HALVORA_QURAN_JSON;
    const nlohmann::json doc = nlohmann::json::parse(in);
    ASSERT_EQ(doc.size(), 114u);

    TQuranArabicHelper arabic;
    EXPECT_FALSE(arabic.Loaded()); // creating it reads nothing
    EXPECT_TRUE(arabic.Verify());
    EXPECT_EQ(arabic.GetName(), "Qur'an Arabic Text Module");
    const auto verses = arabic.ReadAllVerses();
    EXPECT_EQ(reports_, 0);
    EXPECT_EQ(arabic.LineCount(), 6350u);
    ASSERT_EQ(verses.size(), 6236u);
    size_t k = 0;
    for (const auto& surah : doc) {
        for (const auto& verse : surah.at("verses")) {
            ASSERT_LT(k, verses.size());
            const auto& mine = verses[k++];
            ASSERT_EQ(mine.Text, verse.at("text").get<std::string>()) << mine.Surah << ":" << mine.Verse;
            ASSERT_EQ(mine.Verse, verse.at("id").get<int>());
            ASSERT_EQ(mine.Surah, surah.at("id").get<int>());
        }
    }
    EXPECT_EQ(k, verses.size());
    // One verse at a time reads the same (a fresh module deciphers on demand).
    TQuranArabicHelper single;
    EXPECT_EQ(single.VerseText(1, 1), doc[0]["verses"][0]["text"].get<std::string>());
    EXPECT_EQ(single.VerseText(114, 6), doc[113]["verses"][5]["text"].get<std::string>());
    EXPECT_EQ(single.VerseTextByRef("002.255"), doc[1]["verses"][254]["text"].get<std::string>());
}

// Every verse of every excerpt has its Arabic paragraph with the option on,
// and no page has any with it off.
TEST_F(ShippedArabicTest, StoryAndDocumentPagesShowTheArabicOnlyWhenAsked) {
    TQuranDLLHelper quran;
    quran.Load();
    TProphetsHelper stories(kStoryModuleFile, &quran);
    stories.LoadAll();
    TMainDocManager docs;
    OpenBuiltInDocuments(docs);
    docs.LoadAll();
    TQuranArabicHelper arabic;
    TPageComposer composer(&docs, &quran, &stories);
    for (int p = 1; p <= 29; ++p) {
        int verses = 0;
        for (int k = 0; k < stories.ExcerptCount(p); ++k) {
            const TQuranVerseRange r = stories.GetExcerpt(p, k).Range;
            verses += r.ToVerse - r.FromVerse + 1;
        }
        const std::string plain = composer.BuildStoryPage(p, true);
        EXPECT_EQ(CountOf(plain, "DIR=RTL"), 0) << p;
        EXPECT_EQ(plain.find("&#"), std::string::npos) << p;
        const std::string page = composer.BuildStoryPage(p, true, &arabic);
        EXPECT_EQ(CountOf(page, "<P DIR=RTL"), verses) << p;
        EXPECT_EQ(CountOf(page, "RAUDIO_"), verses) << p;
        for (unsigned char c : page)
            ASSERT_LT(c, 0x80) << "the Arabic goes into the page as character references";
    }
    // 1:1 as a page carries it: its letters as references, then the mark with ١.
    const std::string html = ExcerptHtml(quran, {1, 1, 1, 1}, "Audio.jpg", false, true, &arabic);
    EXPECT_NE(html.find(Utf8ToHtmlReferences(arabic.VerseText(1, 1)) + " &#1757;&#1633;</FONT></P>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<B>001.001</B> In the name of Allah"), std::string::npos);
    EXPECT_LT(html.find("DIR=RTL"), html.find("001.001"));
    // A document's excerpts too (the Translator's Note quotes 11:120).
    for (int i = 0; i < docs.Count(); ++i) {
        EXPECT_EQ(CountOf(composer.BuildDocumentPage(i, false), "DIR=RTL"), 0);
        const std::string doc = composer.BuildDocumentPage(i, false, &arabic);
        if (docs.Items(i).Title == "Translator's Note") {
            EXPECT_EQ(CountOf(doc, "<P DIR=RTL"), 1);
        }
    }
    EXPECT_EQ(reports_, 0);
}

TEST_F(ShippedArabicTest, CopyTextTakesTheArabicAboveEachVerseWhenShown) {
    TQuranDLLHelper quran;
    quran.Load();
    TQuranArabicHelper arabic;
    const TQuranExcerpt excerpt{{1, 1, 1, 2}, "<<1:1-2>>", 0};
    EXPECT_EQ(ExcerptCopyText(quran, excerpt, nullptr),
              "001.001 In the name of Allah, the Entirely Merciful, the Especially Merciful\r\n\r\n"
              "001.002 [All] praise is [due] to Allah, Lord of the worlds");
    EXPECT_EQ(ExcerptCopyText(quran, excerpt, &arabic),
              arabic.VerseText(1, 1) +
                  " \u06DD\u0661\r\n"
                  "001.001 In the name of Allah, the Entirely Merciful, the Especially Merciful\r\n\r\n" +
                  arabic.VerseText(1, 2) +
                  " \u06DD\u0662\r\n"
                  "001.002 [All] praise is [due] to Allah, Lord of the worlds");
    // The translation's Windows-1252 characters arrive as UTF-8.
    TQuranExcerpt quote{{2, 104, 2, 104}, "<<2:104>>", 0};
    const std::string copied = ExcerptCopyText(quran, quote, nullptr);
    EXPECT_EQ(copied, Windows1252ToUtf8(ExcerptPlainText(quran, quote)));
}

// Small modules of the tests' own.
class ArabicModuleTest : public ::testing::Test {
protected:
    TFixtureFolder folder_;
};

TEST_F(ArabicModuleTest, ReadsNothingUntilAPageAsksAndThenOnlyOnce) {
    // No file at all: creating the module is silent; the check and the first read fail.
    TQuranArabicHelper missing("DAQuranAr.dll", "no signature");
    EXPECT_EQ(folder_.Reports, 0);
    EXPECT_FALSE(missing.Verify());
    EXPECT_EQ(folder_.Headings, std::vector<std::string>{"Verification Failed!"});

    ResetFailureShown();
    folder_.Headings.clear();
    const std::string sig = folder_.Write("DAQuranAr.dll", BuildArabicModuleBytes());
    TQuranArabicHelper arabic("DAQuranAr.dll", sig);
    EXPECT_TRUE(arabic.Verify());
    EXPECT_FALSE(arabic.Loaded());
    EXPECT_EQ(arabic.VerseText(2, 255), "\u0646\u0635 2:255");
    EXPECT_TRUE(arabic.Loaded());
    EXPECT_THROW(arabic.VerseText(115, 1), ERangeError);
    EXPECT_THROW(arabic.VerseText(114, 7), ERangeError);
    EXPECT_EQ(arabic.VerseText(1, 9), ""); // a line of the next surah
    EXPECT_TRUE(folder_.Headings.empty());
}

enum class TDamage { ByteChanged, Cut, Missing, ShortButSigned, NoResource };

class DamagedArabicModuleTest : public ArabicModuleTest, public ::testing::WithParamInterface<TDamage> {};

// Whatever the damage, one "Verification Failed!", no text, and the page
// still gets its English.
TEST_P(DamagedArabicModuleTest, EndsInTheOneVerificationFailure) {
    std::string bytes = BuildArabicModuleBytes();
    std::string expected = folder_.Write("DAQuranAr.dll", bytes);
    switch (GetParam()) {
    case TDamage::ByteChanged:
        bytes[bytes.size() / 2] ^= 0x20;
        folder_.Write("DAQuranAr.dll", bytes);
        break;
    case TDamage::Cut:
        folder_.Write("DAQuranAr.dll", bytes.substr(0, bytes.size() * 2 / 3));
        break;
    case TDamage::Missing:
        std::remove((folder_.Path() + "DAQuranAr.dll").c_str());
        break;
    case TDamage::ShortButSigned: // a module of the wrong length whose signature was taken as it is
        expected = folder_.Write("DAQuranAr.dll", BuildArabicModuleBytes(6349));
        break;
    case TDamage::NoResource:
        expected = folder_.Write("DAQuranAr.dll", BuildResourceLibrary({{"QDATA", "OTHER", "x\r\n"}}));
        break;
    }
    TQuranArabicHelper arabic("DAQuranAr.dll", expected);
    EXPECT_EQ(ArabicVerseHtml(arabic, 1, 1), "");
    EXPECT_EQ(folder_.Headings, std::vector<std::string>{"Verification Failed!"});
    EXPECT_THROW(arabic.VerseText(1, 1), ERangeError);
    EXPECT_TRUE(arabic.ReadAllVerses().empty());
    EXPECT_EQ(folder_.Headings.size(), 1u); // reported once
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedArabicModuleTest,
                         ::testing::Values(TDamage::ByteChanged, TDamage::Cut, TDamage::Missing,
                                           TDamage::ShortButSigned, TDamage::NoResource));

TEST(ArabicText, CharacterReferencesAndTheVerseMark) {
    EXPECT_EQ(Utf8ToHtmlReferences("\u0628\u0650 <a&\"b>"), "&#1576;&#1616; &lt;a&amp;&quot;b&gt;");
    EXPECT_EQ(Utf8ToHtmlReferences("a\xff"), "a&#65533;"); // not UTF-8: a replacement, never raw bytes
    EXPECT_EQ(VerseEndMark(7), "\u06DD\u0667");
    EXPECT_EQ(VerseEndMark(286), "\u06DD\u0662\u0668\u0666");
    EXPECT_EQ(Windows1252ToUtf8("\x93"
                                "Allah\x92s\x94 \xe9"),
              "\u201CAllah\u2019s\u201D \u00E9");
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("\u0628\U0001F600x")), "\u0628\U0001F600x");
}

// What a reader types, against the verse text as the module has it.
TEST(ArabicText, SearchKeyIgnoresMarksAndUnifiesLetterForms) {
    struct Case {
        const char* typed;
        const char* uthmani; // a word or phrase of the verse named
        const char* where;
    } const cases[] = {
        {"الرحمن", "ٱلرَّحۡمَٰنِ", "1:1 (dagger alef, alef wasla)"},
        {"بسم الله الرحمن الرحيم", "بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ", "1:1 whole"},
        {"العالمين", "ٱلۡعَٰلَمِينَ", "1:2 (full alef typed, dagger alef written)"},
        {"الصراط المستقيم", "ٱلصِّرَٰطَ ٱلۡمُسۡتَقِيمَ", "1:6"},
        {"الضالين", "ٱلضَّآلِّينَ", "1:7 (madda mark)"},
        {"آيات", "ءَايَٰتِ", "hamza before alef is alef madda"},
        {"إبراهيم", "إِبۡرَٰهِـۧمَ", "2:124 (tatweel, small high ya)"},
        {"النبيين", "ٱلنَّبِيِّـۧنَ", "2:61 (small high ya)"},
        {"ننجي", "نُـۨجِي", "21:88 (small high noon)"},
        {"الملائكة", "ٱلۡمَلَٰٓئِكَةِ", "2:30 (ta marbuta, hamza on ya)"},
        {"به", "بِهِۦ", "small ya after the pronoun"},
        {"له", "لَهُۥٓ", "small waw after the pronoun"},
        {"موسى", "مُوسَىٰ", "alef maqsura"},
        {"هدى", "هُدٗى", "open tanween"},
        {"يوسف", "يُوسُفُ", "12:4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArabicSearchKey(c.typed), ArabicSearchKey(c.uthmani)) << c.where;
    EXPECT_EQ(ArabicSearchKey("ٱلرَّحۡمَٰنِ"), "الرحمن");
    EXPECT_EQ(ArabicSearchKey("  ٱلۡحَمۡدُ\u00A0 لِلَّهِ ۖ رَبِّ "), "الحمد لله رب"); // marks standing alone go
    EXPECT_EQ(ArabicSearchKey("مدينة"), "مدينه");
    EXPECT_EQ(ArabicSearchKey("فَٱدَّـٰرَ\u2009ٰٔتُمۡ"), ArabicSearchKey("فادارأتم")); // 2:72's thin space
    // Different words stay different.
    EXPECT_NE(ArabicSearchKey("يوسف"), ArabicSearchKey("يونس"));
    EXPECT_NE(ArabicSearchKey("الرحمن"), ArabicSearchKey("الرحيم"));
    EXPECT_EQ(ArabicSearchKey(""), "");
}

// The table's queries find their verses among the shipped module's keys.
TEST_F(ShippedArabicTest, SearchKeysFindTheVersesAReaderMeans) {
    TQuranArabicHelper arabic;
    const auto verses = arabic.ReadAllVerses();
    ASSERT_EQ(verses.size(), 6236u);
    std::vector<std::string> keys;
    for (const auto& v : verses)
        keys.push_back(" " + ArabicSearchKey(v.Text) + " ");
    auto finds = [&](const char* query, int surah, int verse) {
        const std::string q = " " + ArabicSearchKey(query) + " ";
        for (size_t i = 0; i < verses.size(); ++i)
            if (verses[i].Surah == surah && verses[i].Verse == verse)
                return keys[i].find(q) != std::string::npos;
        return false;
    };
    EXPECT_TRUE(finds("الرحمن", 1, 1));
    EXPECT_TRUE(finds("الحمد لله رب العالمين", 1, 2));
    EXPECT_TRUE(finds("مالك يوم الدين", 1, 4));
    EXPECT_TRUE(finds("الله لا إله إلا هو الحي القيوم", 2, 255));
    EXPECT_TRUE(finds("إذ قال يوسف لأبيه", 12, 4));
    EXPECT_TRUE(finds("قل هو الله أحد", 112, 1));
    EXPECT_FALSE(finds("يوسف", 1, 1));
}

// A query in Arabic letters searches the verses' Arabic text, however the
// reader writes the marks and the letter forms.
TEST_F(ShippedArabicTest, ArabicQueriesFindTheirVersesInTheSearchIndex) {
    TQuranDLLHelper quran;
    quran.Load();
    TQuranArabicHelper arabic;
    TSearchIndex index;
    index.Build(CollectSearchSources(nullptr, nullptr, nullptr, &quran, nullptr));
    EXPECT_EQ(index.Search("\u0627\u0644\u0631\u062D\u0645\u0646").Total(), 0); // no reader: nothing
    index.SetArabicReader([&arabic] { return ArabicVerseTexts(arabic); });
    auto verses = [&](const std::string& query, TSearchOptions options = {}) {
        std::set<std::pair<int, int>> found;
        for (const auto& h : index.Search(query, options).Hits)
            found.insert({h.A, h.B});
        return found;
    };
    struct Case {
        const char* query;
        std::pair<int, int> verse;
        bool found;
    } const cases[] = {
        {"الرحمن", {1, 1}, true},
        {"الرحمن", {1, 3}, true},
        {"الحمد لله رب العالمين", {1, 2}, true},
        {"قل هو الله أحد", {112, 1}, true},
        {"ٱلرَّحۡمَٰنِ", {1, 1}, true},    // as the module writes it
        {"الرحمـــن", {1, 1}, true}, // tatweel
        {"إبراه*", {2, 124}, true},  // prefix
        {"يوسف", {12, 4}, true},
        {"يوسف -لأبيه", {12, 4}, false}, // excluded
        {"يوسف", {1, 1}, false},
        // Quotes, brackets and other letters separate words and never break the query.
        {"\"الرحمن", {1, 1}, true},
        {"الرحمن\" الرحيم*\"", {1, 1}, true},
        {"(الرحمن)abc", {1, 1}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verses(c.query).count(c.verse), c.found ? 1u : 0u)
            << c.query << " " << c.verse.first << ":" << c.verse.second;
    EXPECT_FALSE(verses("يوسف -لأبيه").empty());

    // The word found is marked in the verse as the module writes it.
    const TSearchResults rahman = index.Search("الرحمن");
    ASSERT_FALSE(rahman.Hits.empty());
    EXPECT_EQ(rahman.Hits[0].Kind, TSearchKind::Quran);
    const auto first = std::find_if(rahman.Hits.begin(), rahman.Hits.end(),
                                    [](const TSearchHit& h) { return h.A == 1 && h.B == 1; });
    ASSERT_NE(first, rahman.Hits.end());
    const std::string word = SplitTrimmed(arabic.VerseText(1, 1), " ").at(2);
    EXPECT_EQ(ArabicSearchKey(word), "الرحمن");
    EXPECT_NE(first->Snippet.find(kHitStart + word + kHitEnd), std::string::npos) << first->Snippet;
    EXPECT_EQ(first->HitText, word);

    // Scope, whole counts and every hit reachable.
    TSearchOptions noQuran;
    noQuran.Scope.Quran = false;
    EXPECT_EQ(index.Search("الله", noQuran).Total(), 0);
    const TSearchResults allah = index.Search("الله");
    const int count = allah.Counts[static_cast<size_t>(TSearchKind::Quran)];
    ASSERT_GT(count, 100);
    EXPECT_EQ(allah.Hits.size(), 100u);
    std::set<std::pair<int, int>> all;
    for (int offset = 0; offset < count; offset += 100)
        for (const auto& h : index.More("الله", {}, TSearchKind::Quran, offset))
            all.insert({h.A, h.B});
    EXPECT_EQ(static_cast<int>(all.size()), count);
    EXPECT_EQ(reports_, 0);
}

} // namespace
