// SPDX-License-Identifier: GPL-3.0-or-later
// The sample edition as the build ships it: every module of the program
// folder passes its own check and reads back whole, and the sources meet the
// edition's minimums.
#include "app/appbase.h"
#include "app/startupread.h"
#include "content/documents.h"
#include "content/glossary.h"
#include "content/prophets.h"
#include "content/quran.h"
#include "content/stories.h"
#include "net/recitation.h"
#include "platform/resources.h"
#include "storage/modules.h"
#include "storage/readahead.h"
#include "storage/tree.h"
#include "support/edition_fixture.h"
#include "support/scoped.h"
#include "support/shipped_modules.h"
#include "util/fileutils.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

// Adds nothing to the shipped-modules fixture; every test here reads its reports_ counter, which
// stays at zero only while no module check or load has reported a failure.
class EditionTest : public TShippedModulesTest {};

// Reads a source file under the repository's data folder. A failed read is recorded against the
// path but does not stop the test, so the caller may get an empty or partial list and go on
// checking it.
TStringList Source(const std::string& rel) {
    TStringList lines;
    EXPECT_TRUE(ReadFileLines(std::string(HALVORA_SOURCE_DIR) + "/data/" + rel, lines)) << rel;
    return lines;
}

// Pads one-digit story numbers with a zero so the name matches the files on disk: 3 gives
// "stories/03.txt", 12 gives "stories/12.txt".
std::string StorySource(int n) {
    return std::string(n < 10 ? "stories/0" : "stories/") + std::to_string(n) + ".txt";
}

// The lazy ".*?" makes "<I>a</I> and <I>b</I>" yield "a" and "b" rather than one span running from
// the first <I> to the last </I>. The case-insensitive flag also catches <i>. The regex is static
// so it is compiled once for all the lines.
std::vector<std::string> ItalicTerms(const std::string& text) {
    std::vector<std::string> terms;
    static const std::regex italic("<I>(.*?)</I>", std::regex::icase);
    for (std::sregex_iterator it(text.begin(), text.end(), italic), end; it != end; ++it)
        terms.push_back((*it)[1]);
    return terms;
}

// Each tag becomes a space so that "a<BR>b" counts as two words. A word starts at each step from a
// non-letter byte to a letter byte, and any byte above 32 is a letter. The unsigned cast keeps
// bytes of 128 and above counted as letters. For example, "<P>In the name</P>" becomes " In the
// name " and counts 3.
int Words(const std::string& html) {
    static const std::regex tag("<[^>]*>");
    std::string text = std::regex_replace(html, tag, " ");
    int words = 0;
    bool in = false;
    for (char c : text) {
        bool letter = static_cast<unsigned char>(c) > 32;
        if (letter && !in) ++words;
        in = letter;
    }
    return words;
}

TEST_F(EditionTest, ModulesPassTheirChecksAndReadBackWhole) {
    TQuranDLLHelper quran;
    // Checked before Load because constructing the helper runs the module's check, and a failure
    // there is reported at once.
    ASSERT_EQ(reports_, 0) << "the Qur'an module fails its check";
    quran.Load();
    ASSERT_EQ(quran.Lines().size(), 6350u);
    EXPECT_EQ(quran.VerseText(1, 1), "In the name of Allah, the Entirely Merciful, the Especially Merciful");
    // The last verse of the last surah being present shows that the whole resource was read, not
    // just a prefix.
    EXPECT_FALSE(quran.VerseText(114, 6).empty());

    TProphetsHelper stories("HVModule.dll", &quran);
    EXPECT_TRUE(stories.Verify());
    stories.LoadAll();
    for (int p = 1; p <= 29; ++p) {
        ASSERT_TRUE(stories.Story(p).Loaded) << p;
        // The body is built with excerpts expanded. It must keep no raw "<<" marker and must have
        // one bordered table for each excerpt the story counts.
        std::string body = stories.StoryPageBody(p, true);
        // every excerpt became a table with its verses
        EXPECT_EQ(body.find("<<"), std::string::npos) << ProphetName(p, 0);
        EXPECT_EQ(CountOf(body, "<TABLE BORDER=1"), stories.ExcerptCount(p)) << ProphetName(p, 0);
    }

    TMainDocManager docs;
    OpenBuiltInDocuments(docs);
    docs.LoadAll();
    // The built-in documents must appear in exactly this order, which the titles array below
    // mirrors index for index.
    ASSERT_EQ(docs.Count(), 5);
    const char* titles[] = {"Introduction", "Software Features", "Distribution", "Translator's Note",
                            "Publisher's Note"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(docs.Items(i).Title, titles[i]);
        EXPECT_TRUE(docs.Items(i).Valid);
        EXPECT_TRUE(Contains("MDOC_", docs.Items(i).DocName));
    }

    TGlossaryHelper glossary(ProgramFolder() + "QGloss.dbx");
    EXPECT_TRUE(glossary.Verify());
    glossary.Load();
    EXPECT_GE(glossary.Count(), 300); // the Software Features page says "more than three hundred"

    TStringList recitation;
    // The recitation list is read as plain lines straight from the program folder, so the count is
    // of file lines, not of parsed entries.
    ASSERT_TRUE(ReadFileLines(ProgramFolder() + "QRemoteAud.dbx", recitation));
    EXPECT_EQ(recitation.size(), 6240u);
    TQuranIndexHelper index;
    EXPECT_TRUE(index.LoadFromFile());
    // More than 29 * 5 = 145 index entries.
    EXPECT_GT(index.Count(), 29 * 5);
    EXPECT_EQ(reports_, 0);
}

// The modules read ahead at start-up load exactly as they load without.
TEST_F(EditionTest, ModulesReadAheadLoadAsTheyLoadWithout) {
    // Holds everything a load produces that reading ahead could change, so two loads can be
    // compared field by field.
    struct TLoaded {
        TStringList Quran;
        std::vector<TStringList> Stories;
        std::vector<std::string> Topics;
        int32_t Recitations = 0;
        std::string LastRecitation;
    };
    // Builds fresh helpers on each call, so the second run cannot reuse anything the first one
    // loaded.
    auto load = [] {
        TLoaded out;
        TQuranDLLHelper quran;
        quran.Load();
        out.Quran = quran.Lines();
        TProphetsHelper stories("HVModule.dll", &quran);
        stories.LoadAll();
        for (int p = 1; p <= 29; ++p) {
            out.Stories.push_back(stories.Story(p).Lines);
            for (const auto& t : stories.Story(p).Topics)
                out.Topics.push_back(t.Title);
        }
        TQRemoteAudio audio(nullptr);
        audio.Load();
        out.Recitations = audio.Count();
        out.LastRecitation = audio.GetFileName(114, 6);
        return out;
    };
    // The first load runs before any read-ahead is started, giving the reference result.
    const TLoaded alone = load();
    ASSERT_EQ(alone.Quran.size(), 6350u);
    StartModuleReadAhead();
    const TLoaded ahead = load();
    EXPECT_EQ(ahead.Quran, alone.Quran);
    EXPECT_EQ(ahead.Stories, alone.Stories);
    EXPECT_EQ(ahead.Topics, alone.Topics);
    EXPECT_EQ(ahead.Recitations, alone.Recitations);
    EXPECT_EQ(ahead.LastRecitation, alone.LastRecitation);
    // The loads took what was read ahead: it is there only until taken.
    std::string bytes;
    TStringList lines;
    // Reads the same file and resources directly, to have inputs to offer TakeReadAhead. The keys
    // are a bare file name for files and "module:resource" for resources.
    ASSERT_TRUE(ReadFileBytes(ProgramFolder() + kRecitationFileName, bytes));
    std::string story, translation;
    TResourceLibrary module, quranModule;
    ASSERT_TRUE(module.Open("HVModule.dll") && module.ReadResource("HV29", "HVDATA", story));
    ASSERT_TRUE(quranModule.Open("DAZaruro2.dll") && quranModule.ReadResource("QDATA", "QDATA", translation));
    // All three takes fail because the loads above already consumed what was read ahead.
    EXPECT_FALSE(TakeReadAhead(kRecitationFileName, bytes, lines));
    EXPECT_FALSE(TakeReadAhead("HVModule.dll:HV29", story, lines));
    EXPECT_FALSE(TakeReadAhead("DAZaruro2.dll:QDATA", translation, lines));
    // A new read-ahead that nothing has consumed yet, so each take below now succeeds.
    StartModuleReadAhead();
    EXPECT_TRUE(TakeReadAhead(kRecitationFileName, bytes, lines));
    // The lines handed back must be the same as splitting the bytes afresh.
    EXPECT_EQ(lines, ReadTextLines(bytes));
    EXPECT_TRUE(TakeReadAhead("HVModule.dll:HV29", story, lines));
    EXPECT_TRUE(TakeReadAhead("DAZaruro2.dll:QDATA", translation, lines));
    // Ends the read-ahead started above before the fixture's report count is checked.
    EndReadAhead();
    EXPECT_EQ(reports_, 0);
}

// The translation's corrections: each one is in the packed module, and the
// Translator's Note lists each one, since it says the verses are shown word
// for word except for them.
TEST_F(EditionTest, TranslationCorrectionsArePackedAndListed) {
    TQuranDLLHelper quran;
    quran.Load();
    ASSERT_EQ(quran.Lines().size(), 6350u);
    std::string note;
    // Joins the note back together with "\n", so the row checks below can search it as one string.
    for (const auto& line : Source("documents/TranslatorsNote.txt"))
        note += line + "\n";
    int entries = 0;
    for (const auto& line : Source("translations/saheeh/corrections.txt")) {
        // Blank lines and lines starting with '#' in the corrections file are not entries.
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        TStringList f = SplitTrimmed(line, "|");
        // Each entry has three '|' fields: the verse reference "surah:verse", the text as given,
        // and the text as corrected.
        ASSERT_EQ(f.size(), 3u) << line;
        // "18:71" gives s = 18 and v = 71.
        int s = StrToInt(TextBefore(f[0], ":")), v = StrToInt(TextAfter(f[0], ":"));
        std::string text = quran.VerseText(s, v);
        // The packed verse must hold the corrected text and must no longer hold the text as given.
        EXPECT_TRUE(Contains(f[2], text)) << f[0] << ": " << text;
        EXPECT_FALSE(Contains(f[1], text)) << f[0] << ": " << text;
        // The note must list the entry as an HTML table row with the same three fields, in the
        // same order.
        EXPECT_TRUE(
            Contains("<TR><TD>" + f[0] + "</TD><TD>" + f[1] + "</TD><TD>" + f[2] + "</TD></TR>", note))
            << "the Translator's Note does not list " << line;
        ++entries;
    }
    EXPECT_GE(entries, 17); // al-Khidhr six times, "Allah's" ten times, "send" once
    // The note must have exactly one "<TR><TD>" row more than there are entries, so it lists no
    // correction the file lacks.
    EXPECT_EQ(CountOf(note, "<TR><TD>"), entries + 1) << "a listed correction that the build does not make";
    EXPECT_TRUE(Contains("word for word as the package gives them, except these listed corrections", note));
    // Checks that one split spelling does not survive in verse 18:71.
    EXPECT_EQ(quran.VerseText(18, 71).find("al-Khidh r"), std::string::npos);
}

// The notice of the work of others is in the program folder, word for word as
// in the repository, and the README carries it too.
TEST_F(EditionTest, ThirdPartyNoticeIsInTheProgramFolderAndTheReadme) {
    std::string notice, shipped, readme;
    ASSERT_TRUE(ReadFileBytes(std::string(HALVORA_SOURCE_DIR) + "/share/ThirdPartyNotices.txt", notice));
    ASSERT_TRUE(ReadFileBytes(ProgramFolder() + "ThirdPartyNotices.txt", shipped));
    ASSERT_TRUE(ReadFileBytes(std::string(HALVORA_SOURCE_DIR) + "/README.md", readme));
    // The shipped copy must match the repository copy byte for byte.
    EXPECT_EQ(shipped, notice);
    for (const char* must : {"Saheeh International", "quran-json", "CC-BY-4.0", "Attribution-ShareAlike 4.0",
                             "not a licence from the", "check the translation's terms", "Qt 6", "Crypto++",
                             "zlib", "libjpeg-turbo"})
        EXPECT_TRUE(Contains(must, notice)) << must;
    // The README must contain the whole notice text unchanged, not just mention it.
    EXPECT_TRUE(Contains(notice, readme))
        << "the README's copy of the notice differs from share/ThirdPartyNotices.txt";
}

TEST_F(EditionTest, SourcesMeetTheEditionsMinimums) {
    // The glossary is loaded from the program folder, because the italic terms in the sources
    // below must be found in the packed glossary as shipped.
    TGlossaryHelper glossary(ProgramFolder() + "QGloss.dbx");
    glossary.Load();
    int words = 0, markers = 0;
    for (int p = 1; p <= 29; ++p) {
        int topics = 0, storyMarkers = 0;
        // Keyed by each range's FromSurah and every verse from FromVerse to ToVerse. insert()
        // returns false in second when the pair is already present, which flags a verse shown
        // twice in one story.
        std::set<std::pair<int, int>> shown; // a verse is shown once in a story
        for (const auto& line : Source(StorySource(p))) {
            // Headings are tested first, so a line that is both a heading and an excerpt marker
            // counts only as a heading.
            if (Contains("<[", line)) {
                ++topics;
            } else if (Contains("<<", line)) {
                ++storyMarkers;
                TQuranVerseRange r = ParseExcerptMarker(line);
                // A range may cover at most 15 verses: "<<7:11-25>>" is exactly 15.
                EXPECT_LE(r.ToVerse - r.FromVerse + 1, 15) << line;
                for (int v = r.FromVerse; v <= r.ToVerse; ++v)
                    EXPECT_TRUE(shown.insert({r.FromSurah, v}).second)
                        << "story " << p << " shows " << r.FromSurah << ":" << v << " twice";
            } else {
                // Only prose lines count toward the word total, and only their italic terms must
                // resolve in the glossary, so LookupWord must not return -1.
                words += Words(line);
                for (const auto& term : ItalicTerms(line))
                    EXPECT_GE(glossary.LookupWord(term), 0) << "story " << p << ": " << term;
            }
        }
        // Every story needs between 4 and 10 headings and at least 3 excerpts.
        EXPECT_GE(topics, 4) << p;
        EXPECT_LE(topics, 10) << p;
        EXPECT_GE(storyMarkers, 3) << p;
        markers += storyMarkers;
    }
    EXPECT_GE(words, 30000);
    EXPECT_GE(markers, 150);

    std::string documents;
    for (const char* name :
         {"Introduction", "SoftFeat", "Distribution", "TranslatorsNote", "PublishersNote"}) {
        TStringList doc = Source(std::string("documents/") + name + ".txt");
        // The first eight lines of each document are skipped, and the ASSERT makes sure some body
        // text remains after them.
        ASSERT_GT(doc.size(), 8u) << name;
        for (size_t i = 8; i < doc.size(); ++i) {
            documents += doc[i] + "\n";
            for (const auto& term : ItalicTerms(doc[i]))
                EXPECT_GE(glossary.LookupWord(term), 0) << name << ": " << term;
        }
    }
    // Each feature name must appear in double quotes somewhere in the joined body text of the
    // documents.
    for (const char* feature : {"FEAT_INDEX", "FEAT_REMOTE_AUD", "FEAT_GLOSSARY", "FEAT_SEARCH",
                                "FEAT_BOOKMARKS", "FEAT_WORD_SPELL", "FEAT_PREFS", "FEAT_TIPS"})
        EXPECT_TRUE(Contains(std::string("\"") + feature + "\"", documents)) << feature;
    for (const char* must : {"MDOC_", "PROF_", "<VER>", "HTTP://"})
        EXPECT_TRUE(Contains(must, documents)) << must;
    // Counts lines holding both "<<" and ">>"; at least two are required across all documents.
    int excerptLines = 0;
    for (const auto& l : SplitLines(documents))
        if (Contains("<<", l) && Contains(">>", l)) ++excerptLines;
    EXPECT_GE(excerptLines, 2);
}

} // namespace
