// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Full-text search over everything the reader can show: the stories by
// sub-topic, the main documents, the glossary and every Qur'an verse.
//
// The index lives in an in-memory SQLite FTS5 table and is never written to
// disk: the modules are enciphered, and a plain-text index beside them would
// undo that. It speaks UTF-8: queries, titles and snippets are UTF-8 (a reader
// may type letters that Windows-1252 lacks, such as the a with macron or the
// ayn of a transliteration).
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "content/surahs.h"

class TMainDocManager;
class TPageComposer;
class TProphetsHelper;
class TQuranHelper;
class TQuranArabicHelper;
class TGlossaryHelper;
struct sqlite3;

enum class TSearchKind : int { Story = 0, Document = 1, Glossary = 2, Quran = 3 };
inline constexpr int kSearchKindCount = 4;

// One searchable passage. Where it leads:
//   Story: A = prophet, B = sub-topic index (-1: the text above the first heading);
//   Document: A = the document's index in the main-document list;
//   Glossary: A = the entry's index in the glossary;
//   Quran: A = surah, B = verse.
// Texts are Windows-1252, as the modules hold them; Text is plain text (no tags).
struct TSearchItem {
    TSearchKind Kind = TSearchKind::Story;
    int32_t A = 0;
    int32_t B = 0;
    std::string Group;     // the prophet's name, the surah's heading
    std::string Title;     // the sub-topic, document title, headword, verse reference
    std::string Spellings; // glossary: every other spelling, comma-separated
    std::string Text;
    // Story: the verses each excerpt of the passage quotes, with the
    // excerpt's index in its story (the page's anchor "QREF_" + index).
    std::vector<std::pair<int32_t, TQuranVerseRange>> Quotes;
};
using TSearchSources = std::vector<TSearchItem>;

// The texts the pages show, in book order: every story's sub-topics with the
// verses they quote, every main document, every glossary entry, every verse.
// Reads the modules on the calling thread; the story module's current
// prophet is left as it was.
TSearchSources CollectSearchSources(TMainDocManager* docs, TPageComposer* composer, TProphetsHelper* stories,
                                    TQuranHelper* quran, TGlossaryHelper* glossary);

// A page's HTML as the plain text a reader sees: tags dropped, line-breaking
// tags and runs of white space as one blank, the common entities decoded.
std::string PlainPageText(std::string_view html);

// Windows-1252 to UTF-8 and back (characters Windows-1252 lacks become "?").
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);

// The spelling key of a word: letters and digits only, small ASCII letters,
// accented Latin letters as their base letter ("Isma'il", "ISMAIL" and
// "Ism\u0101\u02bf\u012bl" give "ismail"). UTF-8 in.
std::string SpellingKey(std::string_view utf8);

// Marks around each matched word in a snippet.
inline constexpr char kHitStart = '\x01';
inline constexpr char kHitEnd = '\x02';

struct TSearchHit {
    TSearchKind Kind = TSearchKind::Story;
    int32_t A = 0;
    int32_t B = 0;
    std::string Group;   // UTF-8
    std::string Title;   // UTF-8
    std::string Snippet; // UTF-8, hits between kHitStart and kHitEnd
    // The first matched text as the passage writes it (UTF-8), and how many
    // times that text (in any letter case) occurs in the passage before it:
    // the page shows the passage's words in the same order, so searching the
    // page from the passage's start finds the hit at match Occurrence + 1.
    std::string HitText;
    int Occurrence = 0;
    // The distinct texts the snippet shows matched (UTF-8); TSearchIndex::HitTexts gives all.
    std::vector<std::string> HitTexts;
    // Where the page opens when it is not at the hit text: "QREF_" + n for
    // a story that quotes a verse looked up by reference.
    std::string Anchor;
};

enum class TSearchOrder : int { Rank = 0, Book = 1 };

struct TSearchScope {
    bool Stories = true;
    bool Documents = true;
    bool Glossary = true;
    bool Quran = true;
    // Of the verses, only those the stories quote.
    bool QuotedOnly = false;
    bool Includes(TSearchKind kind) const;
};

struct TSearchOptions {
    TSearchScope Scope;
    TSearchOrder Order = TSearchOrder::Rank;
    int Limit = 100; // hits listed of each kind; Counts are always whole
};

// A query that names verses: "2:255", "2 255", "18:60-82", "Al-Baqarah 255",
// "Baqarah:255", "surah 18", "018.060".
struct TVerseQuery {
    bool IsReference = false;
    bool Exists = false;
    int32_t Surah = 0;
    int32_t FromVerse = 0;
    int32_t ToVerse = 0;
    std::string Message; // why a reference names no verse
};
TVerseQuery ParseVerseQuery(std::string_view utf8);
// The surah a name stands for, spelt loosely ("Baqarah", "al-baqara",
// "Kahf"); 0 for none.
int32_t FindSurahByName(std::string_view utf8);

struct TSearchResults {
    bool EmptyQuery = false;
    TVerseQuery Reference;
    // Matches of each kind in scope (hits beyond the limit are counted, not listed).
    std::array<int, kSearchKindCount> Counts{};
    // Grouped by kind (stories, documents, glossary, verses), each kind by
    // rank or in book order; a reference lists its verses, then the stories
    // that quote them, in book order.
    std::vector<TSearchHit> Hits;
    // When nothing matched: queries with a word spelt as the index or the
    // glossary spell it ("Ibrahem" -> "Ibrahim"), closest first.
    std::vector<std::string> Suggestions;
    int Total() const { return Counts[0] + Counts[1] + Counts[2] + Counts[3]; }
};

// The FTS5 query for a reader's text: every word must occur, in any form the
// tokenizer folds together; "quoted phrases" must occur as written, and a
// single "quoted" word in that form only; OR between two terms lets either
// occur; -word or -"phrase" excludes; word* is a prefix. A word the glossary
// knows as a spelling of a term also matches the term's other spellings.
// Anything else is plain words. Empty when the text holds no word to find.
std::string BuildMatchExpression(std::string_view query,
                                 const std::map<std::string, std::vector<std::string>>& spellings);

// A verse's Arabic text (UTF-8), for the index's Arabic side.
struct TArabicVerseText {
    int32_t Surah = 0;
    int32_t Verse = 0;
    std::string Text;
};
using TArabicVerseReader = std::function<std::vector<TArabicVerseText>()>;
// Every verse of the Arabic module (read and deciphered now); none when it cannot be read.
std::vector<TArabicVerseText> ArabicVerseTexts(TQuranArabicHelper& arabic);

// A query written in Arabic letters.
bool HasArabicLetters(std::string_view utf8);

class TSearchIndex {
public:
    TSearchIndex();
    ~TSearchIndex();
    TSearchIndex(const TSearchIndex&) = delete;
    TSearchIndex& operator=(const TSearchIndex&) = delete;

    // Builds the index on the calling thread; a second build replaces the first.
    void Build(TSearchSources sources);
    // Builds on a worker thread; Search waits for it.
    void StartBuild(TSearchSources sources);
    // True once a build has finished (and no later one is running).
    bool Ready() const { return FReady.load(); }
    bool Building() const { return FThread.joinable() && !FReady.load(); }
    // Waits for a build started by StartBuild.
    void WaitForBuild();
    // Why the last build on the worker failed (then every search finds nothing); empty when it did not.
    const std::string& BuildError() const { return FBuildError; }

    TSearchResults Search(std::string_view query, const TSearchOptions& options);
    TSearchResults Search(std::string_view query, int limitPerKind = 100) {
        TSearchOptions o;
        o.Limit = limitPerKind;
        return Search(query, o);
    }
    // The hits of one kind from offset on (at most options.Limit), as Search
    // lists them: the rows beyond the first page.
    std::vector<TSearchHit> More(std::string_view query, const TSearchOptions& options, TSearchKind kind,
                                 int offset);
    // Every distinct text of the hit's passage that the query matches (the
    // hit itself lists those its snippet shows), to mark them all on its page.
    std::vector<std::string> HitTexts(std::string_view query, const TSearchHit& hit);
    // Queries with each word that matches nothing replaced by the closest
    // spelling of the index or the glossary; empty when there is none.
    std::vector<std::string> Suggest(std::string_view query);

    const TSearchSources& Items() const { return FItems; }

    // Where the Arabic text of the verses comes from. A query in Arabic
    // letters searches it (read at the first such query, on the calling
    // thread): diacritics, Qur'anic marks and tatweel ignored, the forms of
    // alef, ya and ta marbuta as one. Without a reader such a query finds nothing.
    void SetArabicReader(TArabicVerseReader reader) { FArabicReader = std::move(reader); }

private:
    void Close();
    // Each kind's matching rows in scope, as (rank, rowid) in the order asked.
    using TMatches = std::array<std::vector<std::pair<double, int64_t>>, kSearchKindCount>;
    TMatches Matches(const std::string& expr, const TSearchOptions& options);
    void Fetch(const std::string& expr, const TMatches& matches, TSearchKind kind, int offset, int limit,
               std::vector<TSearchHit>& out);
    // A reference's verses, then the stories quoting them; counts or lists.
    int ReferenceHits(const TVerseQuery& ref, TSearchKind kind, int offset, int limit,
                      std::vector<TSearchHit>* out);
    // The Arabic side: a table of the verses' search keys by the verses' rowids.
    bool EnsureArabic();
    std::vector<std::pair<double, int64_t>> ArabicMatches(std::string_view query,
                                                          const TSearchOptions& options);
    void FetchArabic(std::string_view query, const std::vector<std::pair<double, int64_t>>& matches,
                     int offset, int limit, std::vector<TSearchHit>& out);
    // (spelling key, spelling) of every word, without repeats.
    const std::vector<std::pair<std::string, std::string>>& Vocabulary();

    sqlite3* FDb = nullptr;
    TSearchSources FItems;
    std::array<int64_t, kSearchKindCount + 1> FKindStart{}; // first rowid of each kind
    std::map<std::string, std::vector<std::string>> FSpellings;
    std::vector<bool> FQuoted; // by rowid - 1: a verse some story quotes
    std::vector<std::pair<std::string, std::string>> FVocabulary;
    std::thread FThread;
    std::atomic<bool> FReady{false};
    std::string FBuildError;
    TArabicVerseReader FArabicReader;
    bool FArabicBuilt = false;
    std::map<int64_t, std::string> FArabicText; // by the verse's rowid
};
