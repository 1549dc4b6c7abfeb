// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/search.h"

#include "content/arabic.h"

#include "content/documents.h"
#include "content/glossary.h"
#include "content/prophets.h"
#include "content/quran.h"
#include "content/quranarabic.h"
#include "content/stories.h"
#include "pages/composer.h"
#include "pages/sqliteapi.h"
#include "util/errors.h"
#include "util/strutils.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// ---------------------------------------------------------------- encodings

// The code point at i (advancing i); a malformed byte stands for itself.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    // The lead byte decides how many continuation bytes follow. Bytes below 0xC0, stray
    // continuation bytes among them, come back as code points of their own.
    auto b = static_cast<unsigned char>(s[i]);
    size_t extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0) {
        ++i;
        return b;
    }
    // The mask keeps the lead byte's payload bits: 0x1F for two-byte, 0x0F for three-byte and 0x07
    // for four-byte sequences. For the bytes C3 A9, c starts at 0x03 and becomes (0x03 << 6) |
    // 0x29 = 0xE9.
    char32_t c = b & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        // A sequence cut short by the end of s, or by a byte that is not 10xxxxxx, consumes only
        // its lead byte, so the bytes after it are read afresh.
        if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    i += extra + 1;
    return c;
}

// Base letters of U+00C0..U+024F and U+1E00..U+1EFF ('.' where there is none).
const char kFoldLatin[] = "aaaaaa.ceeeeiiii.nooooo..uuuuy..aaaaaa.ceeeeiiii.nooooo..uuuuy.y"
                          "aaaaaaccccccccdd..eeeeeeeeeegggggggghh..iiiiiiiii.iijjkk.lllllll"
                          "l..nnnnnnn..oooooo..rrrrrrsssssssstttt..uuuuuuuuuuuuwwyyyzzzzzzs"
                          "................................oo.............uu..............."
                          "....dddlllnnnaaiioouuuuuuuuuu.aaaa....ggkkoooo..jdddgg..nnaa...."
                          "aaaaeeeeiiiioooorrrruuuusstt..hh......aaeeooooooooyy............"
                          "................";
// SpellingKey indexes kFoldLatin by code point minus 0xC0 for U+00C0 to U+024F (0x190 entries) and
// this table by code point minus 0x1E00 for U+1E00 to U+1EFF (0x100 entries). A '.' entry adds
// nothing to the key.
const char kFoldLatinExtra[] = "aabbbbbbccddddddddddeeeeeeeeeeffgghhhhhhhhhhiiiikkkkkkllllllllmm"
                               "mmmmnnnnnnnnoooooooopppprrrrrrrrssssssssssttttttttuuuuuuuuuuvvvv"
                               "wwwwwwwwwwxxxxyyzzzzzzhtwyas....aaaaaaaaaaaaaaaaaaaaaaaaeeeeeeee"
                               "eeeeeeeeiiiioooooooooooooooooooooooouuuuuuuuuuuuuuyyyyyyyy......";

// ------------------------------------------------------------- the tokenizer

// Transliterations join the parts of one name with an apostrophe or a hyphen
// ("Isma'il", "Dhul-Kifl"); readers type them with, without, or with other
// marks. The tokenizer wraps unicode61 (which splits at those marks) and
// joins the parts again: an apostrophe joins them into one token
// ("isma'il" -> "ismail", "Allah's" -> "allahs", which the porter stemmer
// then takes to "allah"); a hyphen keeps the parts and, in the indexed text,
// puts the joined word at the first part's position, so "dhul kifl",
// "dhul-kifl" and "dhulkifl" all find it.
enum TJoin { jNone, jApostrophe, jHyphen };

// The gap must be exactly one of these marks. A mark with a blank beside it, or two marks, gives
// jNone and so ends the group. No mark is longer than three bytes, which is why OnParentToken
// looks only at gaps of one to three bytes.
TJoin JoinBetween(std::string_view gap) {
    static const char* const apostrophes[] = {
        "'", "`", "\xE2\x80\x98", "\xE2\x80\x99", "\xCA\xBC", "\xCA\xBE", "\xCA\xBF", "\xCA\xBB", "\xCA\xBD"};
    static const char* const hyphens[] = {"-", "\xE2\x80\x90", "\xE2\x80\x91"};
    for (const char* a : apostrophes)
        if (gap == a) return jApostrophe;
    for (const char* h : hyphens)
        if (gap == h) return jHyphen;
    return jNone;
}

// One token from unicode61: its text, its byte span in the input, and the mark that linked it to
// the token before (jNone for the first of a group).
struct TPart {
    std::string Token;
    int Start, End;
    TJoin JoinBefore;
};

// The wrapped unicode61 tokenizer: its function table and the instance made with it.
// TokenizerCreate fills both, and TokenizerDelete frees the instance before the wrapper.
struct TTokenizer {
    fts5_tokenizer Parent{};
    Fts5Tokenizer* ParentInstance = nullptr;
};

// State of one xTokenize call, passed to OnParentToken as its context. Token and Ctx are FTS5's
// callback and its argument. Joined is 1 unless the text is a query. Parts collects the current
// run of linked tokens until EmitGroup flushes it.
struct TTokenizeCall {
    const char* Text;
    int Length;
    int Joined;
    void* Ctx;
    int (*Token)(void*, int, const char*, int, int, int);
    std::vector<TPart> Parts;
};

// Flushes the pending group. Parts linked by an apostrophe are concatenated into one word. Then,
// for non-query text with two or more words, the concatenation of all words is emitted, followed
// by every word, the first one colocated with the concatenation. "Dhul-Kifl" gives "dhulkifl" and
// "dhul" at one position and "kifl" at the next; "Isma'il" gives the single word "ismail". Parts
// is emptied on every path, and the first callback error stops the emission and is returned.
int EmitGroup(TTokenizeCall& call) {
    if (call.Parts.empty()) return SQLITE_OK;
    if (call.Parts.size() == 1) {
        // A word on its own, as most are.
        const TPart& p = call.Parts.front();
        int rc = call.Token(call.Ctx, 0, p.Token.data(), static_cast<int>(p.Token.size()), p.Start, p.End);
        call.Parts.clear();
        return rc;
    }
    // Words: the parts joined by apostrophes.
    std::vector<TPart> words;
    for (auto& p : call.Parts) {
        // An apostrophe part extends the word before it and takes over its end offset, so the
        // word's span covers both parts and the mark between them.
        if (!words.empty() && p.JoinBefore == jApostrophe) {
            words.back().Token += p.Token;
            words.back().End = p.End;
        } else {
            words.push_back(p);
        }
    }
    call.Parts.clear();
    int rc = SQLITE_OK;
    if (words.size() > 1 && call.Joined) {
        // The joined word first, so that a hit on it is shown as the whole name.
        std::string joined;
        for (const auto& x : words)
            joined += x.Token;
        rc = call.Token(call.Ctx, 0, joined.data(), static_cast<int>(joined.size()), words.front().Start,
                        words.back().End);
    }
    for (size_t k = 0; k < words.size() && rc == SQLITE_OK; ++k) {
        const TPart& w = words[k];
        // Only the first word shares the joined word's position. Later words advance as usual, so
        // the query "dhul kifl" still matches as a two-word phrase.
        int flags = k == 0 && words.size() > 1 && call.Joined ? FTS5_TOKEN_COLOCATED : 0;
        rc = call.Token(call.Ctx, flags, w.Token.data(), static_cast<int>(w.Token.size()), w.Start, w.End);
    }
    return rc;
}

// unicode61's own token flags are ignored. The bytes between the previous part's end and this
// token's start decide whether the token joins the group. Any other gap first flushes the group,
// and a flush error aborts tokenizing with its code.
int OnParentToken(void* ctx, int /*tflags*/, const char* token, int length, int start, int end) {
    auto& call = *static_cast<TTokenizeCall*>(ctx);
    TJoin join = jNone;
    if (!call.Parts.empty()) {
        int gapStart = call.Parts.back().End;
        if (start > gapStart && start - gapStart <= 3)
            join = JoinBetween(std::string_view(call.Text + gapStart, static_cast<size_t>(start - gapStart)));
    }
    if (join == jNone) {
        int rc = EmitGroup(call);
        if (rc != SQLITE_OK) return rc;
    }
    // Every token, joined or not, is held back here. It is emitted only when a later unjoined
    // token, or TokenizerTokenize's final EmitGroup, flushes the group.
    call.Parts.push_back({std::string(token, static_cast<size_t>(length)), start, end, join});
    return SQLITE_OK;
}

// userData is the fts5_api pointer that RegisterTokenizer passes in. If unicode61 cannot be found
// or created, the unique_ptr frees the wrapper and the error code goes back to FTS5. On success
// FTS5 holds the pointer until TokenizerDelete.
int TokenizerCreate(void* userData, const char** /*args*/, int /*argCount*/, Fts5Tokenizer** out) {
    auto* api = static_cast<fts5_api*>(userData);
    auto t = std::make_unique<TTokenizer>();
    void* parentData = nullptr;
    int rc = api->xFindTokenizer(api, "unicode61", &parentData, &t->Parent);
    if (rc != SQLITE_OK) return rc;
    // The modifier letters of transliteration (ayn, hamza) are letters to
    // unicode61; as separators they join like apostrophes.
    const char* parentArgs[] = {"remove_diacritics", "2", "separators",
                                "\xCA\xBB\xCA\xBC\xCA\xBD\xCA\xBE\xCA\xBF"};
    rc = t->Parent.xCreate(parentData, parentArgs, 4, &t->ParentInstance);
    if (rc != SQLITE_OK) return rc;
    *out = reinterpret_cast<Fts5Tokenizer*>(t.release());
    return SQLITE_OK;
}

// Frees the unicode61 instance, when one was made, and then the wrapper TokenizerCreate allocated.
void TokenizerDelete(Fts5Tokenizer* instance) {
    auto* t = reinterpret_cast<TTokenizer*>(instance);
    if (t->ParentInstance) t->Parent.xDelete(t->ParentInstance);
    delete t;
}

int TokenizerTokenize(Fts5Tokenizer* instance, void* ctx, int flags, const char* text, int length,
                      int (*token)(void*, int, const char*, int, int, int)) {
    auto* t = reinterpret_cast<TTokenizer*>(instance);
    // Text being indexed, and text being highlighted (which must yield the
    // same positions), gets the joined words; a query only its parts.
    TTokenizeCall call{text, length, (flags & FTS5_TOKENIZE_QUERY) ? 0 : 1, ctx, token, {}};
    // unicode61 gets the same flags, so it treats a query or an indexed text as FTS5 asked.
    int rc = t->Parent.xTokenize(t->ParentInstance, &call, flags, text, length, OnParentToken);
    // The last group has no later token to flush it, so it is emitted here. After an error from
    // unicode61 it is not emitted, and the error is returned.
    if (rc == SQLITE_OK) rc = EmitGroup(call);
    return rc;
}

// The outer tokenizer: the words as porter stems them, and beside each (at
// the same place) the word as written, folded by SpellingKey and led by
// "=", which no typed text can produce. A "quoted" single word and a prefix
// search those: "mercy" then misses "merciful", and "merc*" finds both.
// A query marks such a word with kExactMark before it.
constexpr char kExactMark = '\x1F';

// Parent is porter created over halvora: it gives the stems that indexing and queries use.
struct TExactTokenizer {
    fts5_tokenizer Parent{};
    Fts5Tokenizer* ParentInstance = nullptr;
    // Highlighting needs only where the words are, which stemming does not
    // change: it skips the stemmer.
    fts5_tokenizer Words{};
    Fts5Tokenizer* WordsInstance = nullptr;
};

// State of one ExactTokenize call. Flags holds FTS5's flags for the call, and Buffer is reused for
// each "=" key.
struct TExactCall {
    const char* Text;
    int Length;
    int Flags;
    void* Ctx;
    int (*Token)(void*, int, const char*, int, int, int);
    std::string Buffer;
};

// SpellingKey of the text, into out; plain ASCII words (nearly all) without
// the general folding.
void ExactKey(std::string& out, const char* text, int length) {
    // Resets out to "=" and appends each ASCII letter or digit lowercased, dropping every other
    // byte. The token "Isma'il", whose span includes the apostrophe, becomes "=ismail". The first
    // byte of 0x80 or above sends the whole text through SpellingKey instead.
    out.assign(1, '=');
    for (int i = 0; i < length; ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80) {
            out = "=" + SpellingKey(std::string_view(text, static_cast<size_t>(length)));
            return;
        }
        if (std::isalnum(b)) out += static_cast<char>(std::tolower(b));
    }
}

// For a query, a token right after kExactMark is replaced by the "=" key of its own text, not by
// its stem, so it meets only the keys indexed beside each word; other query tokens pass on as
// stems. For indexed text, each stem is emitted and then its key, colocated so that both take the
// same position.
int OnStemmedToken(void* ctx, int tflags, const char* token, int length, int start, int end) {
    auto& call = *static_cast<TExactCall*>(ctx);
    if (call.Flags & FTS5_TOKENIZE_QUERY) {
        // start > 0 keeps the look-back inside the text. RenderTerm writes the mark directly
        // before the word of an exact or prefix term.
        if (start > 0 && call.Text[start - 1] == kExactMark) {
            ExactKey(call.Buffer, call.Text + start, end - start);
            return call.Token(call.Ctx, tflags, call.Buffer.data(), static_cast<int>(call.Buffer.size()),
                              start, end);
        }
        return call.Token(call.Ctx, tflags, token, length, start, end);
    }
    int rc = call.Token(call.Ctx, tflags, token, length, start, end);
    // Highlighting needs only the places, which the stemmed words give.
    if (rc != SQLITE_OK || (call.Flags & FTS5_TOKENIZE_AUX)) return rc;
    ExactKey(call.Buffer, call.Text + start, end - start);
    return call.Token(call.Ctx, FTS5_TOKEN_COLOCATED, call.Buffer.data(),
                      static_cast<int>(call.Buffer.size()), start, end);
}

// porter is created with "halvora" as its argument, so it stems the tokens halvora yields. A
// second, plain halvora instance is looked up for highlighting. Both lookups run when a table
// using halvora_exact is created; RegisterTokenizer registers halvora before that happens.
int ExactCreate(void* userData, const char** /*args*/, int /*argCount*/, Fts5Tokenizer** out) {
    auto* api = static_cast<fts5_api*>(userData);
    auto t = std::make_unique<TExactTokenizer>();
    void* parentData = nullptr;
    int rc = api->xFindTokenizer(api, "porter", &parentData, &t->Parent);
    if (rc != SQLITE_OK) return rc;
    const char* parentArgs[] = {"halvora"};
    rc = t->Parent.xCreate(parentData, parentArgs, 1, &t->ParentInstance);
    if (rc != SQLITE_OK) return rc;
    void* wordsData = nullptr;
    rc = api->xFindTokenizer(api, "halvora", &wordsData, &t->Words);
    if (rc == SQLITE_OK) rc = t->Words.xCreate(wordsData, nullptr, 0, &t->WordsInstance);
    if (rc != SQLITE_OK) return rc;
    *out = reinterpret_cast<Fts5Tokenizer*>(t.release());
    return SQLITE_OK;
}

// Deletes whichever of the two instances ExactCreate made, then the wrapper.
void ExactDelete(Fts5Tokenizer* instance) {
    auto* t = reinterpret_cast<TExactTokenizer*>(instance);
    if (t->ParentInstance) t->Parent.xDelete(t->ParentInstance);
    if (t->WordsInstance) t->Words.xDelete(t->WordsInstance);
    delete t;
}

int ExactTokenize(Fts5Tokenizer* instance, void* ctx, int flags, const char* text, int length,
                  int (*token)(void*, int, const char*, int, int, int)) {
    auto* t = reinterpret_cast<TExactTokenizer*>(instance);
    if (flags & FTS5_TOKENIZE_AUX)
        return t->Words.xTokenize(t->WordsInstance, ctx, flags, text, length, token);
    // Queries and indexed text go through porter, with OnStemmedToken adding or substituting the
    // "=" keys.
    TExactCall call{text, length, flags, ctx, token, {}};
    return t->Parent.xTokenize(t->ParentInstance, &call, flags, text, length, OnStemmedToken);
}

// SQLITE_ROW and SQLITE_DONE count as success, since TStatement::Step passes the step result here.
// Any other code throws with the label and SQLite's message for db.
void Check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw EHalvoraError(std::string("Search index: ") + what + ": " + Sql().errmsg(db));
}

// Runs SQL that returns no rows; the SQL text itself serves as the error label.
void Exec(sqlite3* db, const char* sql) {
    Check(db, Sql().exec(db, sql, nullptr, nullptr, nullptr), sql);
}

// halvora_lead(units): a passage's text from its start to some forty words
// past its first hit, every hit in it marked; NULL when the text has no hit.
// It reads the words only as far as the snippet shows them, where
// highlight() reads a whole passage, long as a story's can be.
constexpr int kBodyColumn = 2;
// Column 2 is body in units(title, spellings, body). The lead reads up to 40 token positions past
// the first hit.
constexpr int kLeadWords = 40;

// One phrase instance in the body. First and Last are its first and last token positions. Start
// and End are the byte offsets LeadToken fills; they stay -1 when reading stops before that
// position.
struct TLeadHit {
    int First, Last;          // word positions
    int Start = -1, End = -1; // bytes
};

// Position is the last non-colocated token read, and Stop is the last position to read. StopByte
// is the start of the first token past Stop, or -1 when the text ends first.
struct TLeadState {
    std::vector<TLeadHit> Hits;
    int Position = -1;
    int Stop = 0;
    int StopByte = -1;
};

// Colocated tokens (the joined names halvora adds) are skipped, so Position counts the way FTS5
// numbers positions. With the first hit at position 5, Stop is 45; the token at 46 records its
// start byte and returns SQLITE_DONE, which LeadFunction accepts.
int LeadToken(void* ctx, int tflags, const char*, int, int start, int end) {
    auto& s = *static_cast<TLeadState*>(ctx);
    if (tflags & FTS5_TOKEN_COLOCATED) return SQLITE_OK;
    if (++s.Position > s.Stop) {
        s.StopByte = start;
        return SQLITE_DONE;
    }
    for (auto& h : s.Hits) {
        if (h.First == s.Position) h.Start = start;
        if (h.Last == s.Position) h.End = end;
    }
    return SQLITE_OK;
}

// Reads every phrase instance and keeps those in the body, each as a span of token positions at
// least one token long. Sorted by first position, the hits set the stop 40 positions past the
// earliest, and one tokenizing pass fills their byte offsets. The text up to the stop is then
// copied with each hit wrapped in kHitStart and kHitEnd. A failing API call gives NULL, and a
// tokenizer error other than SQLITE_DONE becomes the result's error code.
void LeadFunction(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* ctx, int, sqlite3_value**) {
    TLeadState s;
    int count = 0;
    if (api->xInstCount(fts, &count) != SQLITE_OK) return Sql().result_null(ctx);
    for (int i = 0; i < count; ++i) {
        int phrase = 0, column = 0, offset = 0;
        if (api->xInst(fts, i, &phrase, &column, &offset) != SQLITE_OK || column != kBodyColumn) continue;
        s.Hits.push_back({offset, offset + std::max(1, api->xPhraseSize(fts, phrase)) - 1});
    }
    if (s.Hits.empty()) return Sql().result_null(ctx);
    std::sort(s.Hits.begin(), s.Hits.end(),
              [](const TLeadHit& a, const TLeadHit& b) { return a.First < b.First; });
    s.Stop = s.Hits.front().First + kLeadWords;
    const char* text = nullptr;
    int length = 0;
    if (api->xColumnText(fts, kBodyColumn, &text, &length) != SQLITE_OK || !text)
        return Sql().result_null(ctx);
    int rc = api->xTokenize(fts, text, length, &s, LeadToken);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) return Sql().result_error_code(ctx, rc);
    // Without a stop token the whole text was read, so it is copied to its end.
    const int stop = s.StopByte < 0 ? length : s.StopByte;
    std::string out;
    out.reserve(static_cast<size_t>(stop) + 16);
    // at is the end of what has been copied so far. The -1 defaults feed the test below: an unread
    // Start is below at, and an unread End is below Start.
    int at = 0;
    for (const auto& h : s.Hits) {
        // Hits that overlap one before them, or run past the end read, stay unmarked.
        if (h.Start < at || h.End < h.Start || h.End > stop) continue;
        out.append(text + at, static_cast<size_t>(h.Start - at));
        out += kHitStart;
        out.append(text + h.Start, static_cast<size_t>(h.End - h.Start));
        out += kHitEnd;
        at = h.End;
    }
    out.append(text + at, static_cast<size_t>(stop - at));
    // SQLITE_TRANSIENT makes SQLite copy the text, since out is destroyed when the function
    // returns.
    Sql().result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// Obtains the fts5_api by binding a pointer slot to SELECT fts5(?1), which is how FTS5 hands out
// its API. It then registers both tokenizers and halvora_lead on db. The tokenizer tables are
// static, so they stay valid while db uses them. The api pointer goes to each tokenizer as user
// data, for looking up the tokenizers it wraps.
void RegisterTokenizer(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* stmt = nullptr;
    Check(db, Sql().prepare_v2(db, "SELECT fts5(?1)", -1, &stmt, nullptr), "fts5");
    Sql().bind_pointer(stmt, 1, &api, "fts5_api_ptr", nullptr);
    Sql().step(stmt);
    Sql().finalize(stmt);
    if (!api) throw EHalvoraError("Search index: this SQLite has no FTS5");
    static fts5_tokenizer tokenizer = {TokenizerCreate, TokenizerDelete, TokenizerTokenize};
    Check(db, api->xCreateTokenizer(api, "halvora", api, &tokenizer, nullptr), "tokenizer");
    static fts5_tokenizer exact = {ExactCreate, ExactDelete, ExactTokenize};
    Check(db, api->xCreateTokenizer(api, "halvora_exact", api, &exact, nullptr), "tokenizer");
    Check(db, api->xCreateFunction(api, "halvora_lead", nullptr, LeadFunction, nullptr), "function");
}

// Owns one prepared statement. Preparing throws through Check, the destructor finalizes, and
// copying is deleted so the statement is finalized once. Step returns true for a row and false
// when done, and throws on an error. Reset also clears the bindings, so every parameter must be
// bound again before the next Step.
class TStatement {
public:
    TStatement(sqlite3* db, const char* sql) : FDb(db) {
        Check(db, Sql().prepare_v2(db, sql, -1, &FStmt, nullptr), sql);
    }
    ~TStatement() { Sql().finalize(FStmt); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    void Bind(int i, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be bound.
        Sql().bind_text(FStmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, int64_t v) { Sql().bind_int64(FStmt, i, v); }
    bool Step() {
        int rc = Sql().step(FStmt);
        Check(FDb, rc, "step");
        return rc == SQLITE_ROW;
    }
    void Reset() {
        Sql().reset(FStmt);
        Sql().clear_bindings(FStmt);
    }
    int64_t Int(int col) { return Sql().column_int64(FStmt, col); }
    sqlite3_stmt* Handle() { return FStmt; }
    // Copies column_bytes bytes, so the hit marks survive; a NULL column gives an empty string.
    std::string Text(int col) {
        const auto* p = Sql().column_text(FStmt, col);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<size_t>(Sql().column_bytes(FStmt, col)))
                 : std::string();
    }

private:
    sqlite3* FDb;
    sqlite3_stmt* FStmt = nullptr;
};

// --------------------------------------------------------------- snippets

bool IsWordByte(char c) {
    auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || std::isalnum(b);
}

// Keeps the hit marks paired when a snippet cuts through a marked run.
std::string BalanceMarks(std::string s) {
    bool open = false;
    std::string out;
    for (char c : s) {
        if (c == kHitStart) {
            if (open) continue;
            open = true;
        } else if (c == kHitEnd) {
            if (!open) continue;
            open = false;
        }
        out += c;
    }
    if (open) out += kHitEnd;
    return out;
}

// A window of the marked text around its first hit, cut at word boundaries.
std::string SnippetAround(const std::string& marked, size_t hit) {
    constexpr size_t before = 60, after = 140;
    size_t from = hit > before ? hit - before : 0;
    size_t to = std::min(marked.size(), hit + after);
    if (from > 0)
        while (from < hit && IsWordByte(marked[from - 1]))
            ++from;
    if (to < marked.size())
        while (to > hit && IsWordByte(marked[to]))
            --to;
    // Never start or end inside a UTF-8 sequence.
    while (from > 0 && (static_cast<unsigned char>(marked[from]) & 0xC0) == 0x80)
        --from;
    while (to < marked.size() && (static_cast<unsigned char>(marked[to]) & 0xC0) == 0x80)
        ++to;
    // Blanks go from the ends, the hit marks stay (a passage may begin with its hit).
    size_t first = from, last = to;
    while (first < last && static_cast<unsigned char>(marked[first]) <= 32 && marked[first] != kHitStart &&
           marked[first] != kHitEnd)
        ++first;
    while (last > first && static_cast<unsigned char>(marked[last - 1]) <= 32 &&
           marked[last - 1] != kHitStart && marked[last - 1] != kHitEnd)
        --last;
    std::string s = marked.substr(first, last - first);
    // from and to are the window before trimming, so a window that reached the start or end of the
    // text gets no cut mark at that end.
    if (from > 0) s = "\xE2\x80\xA6 " + s;
    if (to < marked.size()) s += " \xE2\x80\xA6";
    return BalanceMarks(s);
}

// Case-insensitive (ASCII) occurrences of needle in text[0, limit).
int CountBefore(const std::string& text, const std::string& needle, size_t limit) {
    if (needle.empty()) return 0;
    std::string t = LowerCase(text.substr(0, limit)), n = LowerCase(needle);
    int count = 0;
    for (size_t at = t.find(n); at != std::string::npos; at = t.find(n, at + n.size()))
        ++count;
    return count;
}

// Wraps text as an FTS5 string and doubles each double quote inside it: a"b becomes "a""b".
std::string EscapePhrase(std::string_view text) {
    std::string s = "\"";
    for (char c : text) {
        if (c == '"') s += '"';
        s += c;
    }
    return s + "\"";
}

// Each distinct text between hit marks, added to texts.
void AddMarkedTexts(const std::string& marked, std::vector<std::string>& texts) {
    for (size_t s = marked.find(kHitStart); s != std::string::npos; s = marked.find(kHitStart, s + 1)) {
        size_t e = marked.find(kHitEnd, s);
        if (e == std::string::npos) break;
        std::string text = marked.substr(s + 1, e - s - 1);
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
    }
}

// A word made only of signs, such as "*" or "--", has no word byte and fails.
bool HasWordChar(std::string_view text) {
    return std::any_of(text.begin(), text.end(), IsWordByte);
}

} // namespace

// ------------------------------------------------------------- public helpers

std::string AnsiToUtf8(std::string_view text) {
    return Windows1252ToUtf8(text);
}

// Code points below 0x80 and from 0xA0 to 0xFF are the same byte in Windows-1252. Others are
// looked up among the bytes 0x80 to 0x9F, and a code point with no byte becomes '?'. A malformed
// byte of 0xA0 or above comes back from NextCodePoint as itself and is kept.
std::string Utf8ToAnsi(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        char32_t c = NextCodePoint(text, i);
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            out += static_cast<char>(c);
            continue;
        }
        char ch = '?';
        for (int k = 0x80; k < 0xA0; ++k)
            if (Windows1252Character(static_cast<unsigned char>(k)) == c) ch = static_cast<char>(k);
        out += ch;
    }
    return out;
}

// Folds a spelling to the key matching compares: ASCII letters and digits lowercased, Latin
// letters with marks reduced through the two tables, and other scripts from U+0370 kept.
// Everything else is dropped, including Latin-1 signs, U+0250 to U+036F and general punctuation.
// "Isma'il", "ISMAIL" and "Dhul-Kifl" give "ismail", "ismail" and "dhulkifl".
std::string SpellingKey(std::string_view utf8) {
    std::string key;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = NextCodePoint(utf8, i);
        if (c < 0x80) {
            if (std::isalnum(static_cast<int>(c)))
                key += static_cast<char>(std::tolower(static_cast<int>(c)));
        } else if (c >= 0xC0 && c < 0x250) {
            if (kFoldLatin[c - 0xC0] != '.') key += kFoldLatin[c - 0xC0];
        } else if (c >= 0x1E00 && c < 0x1F00) {
            if (kFoldLatinExtra[c - 0x1E00] != '.') key += kFoldLatinExtra[c - 0x1E00];
        } else if (c >= 0x370 && !(c >= 0x2000 && c < 0x2070) && !(c >= 0x2B0 && c < 0x370)) {
            AppendUtf8(key, c); // other scripts as they are; punctuation and modifier letters go
        }
    }
    return key;
}

// Turns page HTML into search text. Tags are removed, and a tag that breaks lines in the view
// becomes a blank. Six named entities are decoded. Each run of bytes at or below 32 becomes one
// space, with none left at either end. A '<' with no '>' after it ends the text, and an entity not
// in the list stays as written.
std::string PlainPageText(std::string_view html) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&#39;", "'"}};
    std::string out;
    out.reserve(html.size());
    bool blank = true;
    auto put = [&](char c) {
        if (static_cast<unsigned char>(c) <= 32) {
            if (!blank) out += ' ';
            blank = true;
        } else {
            out += c;
            blank = false;
        }
    };
    for (size_t i = 0; i < html.size();) {
        char c = html[i];
        if (c == '<') {
            size_t close = html.find('>', i);
            if (close == std::string_view::npos) break;
            // Only the first six characters of the tag are compared. A name matches when the tag
            // starts with it and the next character is not a letter: "<P class=x>" matches P, but
            // "<PRE>" does not.
            std::string tag = UpperCase(html.substr(i + 1, std::min<size_t>(close - i - 1, 6)));
            // Tags that break a line in the view separate words here too.
            for (const char* b : {"BR", "P", "/P", "HR", "TR", "/TR", "TD", "/TD", "TABLE", "/TABLE", "DIV",
                                  "/DIV", "CENTER", "/CENTER", "LI"})
                if (tag.rfind(b, 0) == 0 &&
                    (tag.size() == std::strlen(b) ||
                     !std::isalpha(static_cast<unsigned char>(tag[std::strlen(b)])))) {
                    put(' ');
                    break;
                }
            i = close + 1;
            continue;
        }
        if (c == '&') {
            bool done = false;
            for (const auto& [e, r] : entities) {
                size_t n = std::strlen(e);
                if (html.substr(i, n) == e) {
                    // Every replacement is a single character, so only its first is put.
                    put(*r);
                    i += n;
                    done = true;
                    break;
                }
            }
            if (done) continue;
        }
        put(c);
        ++i;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Gathers every passage to index: story sections, documents, glossary terms and verses. Texts stay
// in Windows-1252; Build converts them. A source whose helper is null is skipped, and a story,
// document or verse that throws is left out. A and B carry the prophet and sub-topic, the document
// index and 0, the term index and 0, or the surah and verse.
TSearchSources CollectSearchSources(TMainDocManager* docs, TPageComposer* composer, TProphetsHelper* stories,
                                    TQuranHelper* quran, TGlossaryHelper* glossary) {
    TSearchSources items;
    if (stories) {
        int32_t current = stories->CurrentProphet();
        for (int32_t p = 1; p <= kProphetCount; ++p) {
            std::string body;
            try {
                body = stories->StoryPageBody(p, false);
            } catch (const std::exception&) {
                continue; // a story that cannot be shown cannot be opened either
            }
            std::string group = ProphetName(p, 0);
            // Split at the sub-topic anchors, as the page is split.
            int32_t topic = -1;
            size_t from = 0;
            // Each round takes the text up to anchor topic + 1. The first round gives the part
            // before SUBTOPIC_0 as topic -1, titled with the prophet's name and kept only when it
            // has text; each sub-topic part is kept even when empty. The loop stops at the first
            // anchor number missing from the body, so the last part runs to the end of the body.
            while (true) {
                std::string anchor = "<A NAME=SUBTOPIC_" + std::to_string(topic + 1) + ">";
                size_t next = body.find(anchor, from);
                std::string part =
                    body.substr(from, next == std::string::npos ? std::string::npos : next - from);
                std::string text = PlainPageText(part);
                if (!text.empty() || topic >= 0) {
                    std::string title = topic >= 0 ? stories->TopicTitle(p, topic) : group;
                    TSearchItem item{TSearchKind::Story, p, topic, group, title, {}, text, {}};
                    const TProphetStory& story = stories->Story(p);
                    // A part lists only the excerpts whose TopicIndex equals its topic; the part
                    // before the first anchor takes those of -1.
                    for (size_t e = 0; e < story.Excerpts.size(); ++e)
                        if (story.Excerpts[e].TopicIndex == topic)
                            item.Quotes.push_back({static_cast<int32_t>(e), story.Excerpts[e].Range});
                    items.push_back(std::move(item));
                }
                if (next == std::string::npos) break;
                from = next;
                ++topic;
            }
        }
        // The loop asks the helper for every story; afterwards the prophet selected before the
        // loop is selected again.
        stories->SelectProphet(current);
    }
    // Both are needed: docs gives the count and the titles, composer the page bodies.
    if (docs && composer) {
        for (int i = 0; i < docs->Count(); ++i) {
            std::string page;
            try {
                page = composer->BuildDocumentPage(i, false);
            } catch (const std::exception&) {
                continue;
            }
            items.push_back(
                {TSearchKind::Document, i, 0, {}, docs->Items(i).Title, {}, PlainPageText(page), {}});
        }
    }
    // An index made before the start-up has read the glossary reads it itself.
    if (glossary && glossary->EnsureLoaded()) {
        for (int i = 0; i < glossary->Count(); ++i) {
            TGlossaryTerm t = glossary->GetTerm(i);
            if (Trim(t.Term).empty()) continue;
            // Joins the alternative and preferred spellings with ", ", the form Build splits again
            // to fill the spellings map.
            std::string spellings = t.AltSpellings;
            if (!Trim(t.PreferredSpellings).empty())
                spellings += (spellings.empty() ? "" : ", ") + t.PreferredSpellings;
            items.push_back(
                {TSearchKind::Glossary, i, 0, {}, Trim(t.Term), spellings, PlainPageText(t.Meaning), {}});
        }
    }
    if (quran) {
        // Verses go in surah by surah and in verse order. ReferenceHits and EnsureArabic depend on
        // that order for their binary searches.
        for (int32_t s = 1; s <= kSurahCount; ++s) {
            std::string group = SurahTitle(s, 2);
            std::string name = SurahTitle(s, 0);
            for (int32_t v = 1; v <= VerseCount(s); ++v) {
                std::string text;
                try {
                    text = quran->VerseText(s, v);
                } catch (const std::exception&) {
                    continue;
                }
                items.push_back({TSearchKind::Quran,
                                 s,
                                 v,
                                 group,
                                 name + " " + std::to_string(s) + ":" + std::to_string(v),
                                 {},
                                 PlainPageText(text),
                                 {}});
            }
        }
    }
    return items;
}

namespace {

// For Exact and Prefix, Text is already the SpellingKey of what was typed. For Word and Phrase it
// is the text as typed, which RenderTerm escapes.
struct TQueryTerm {
    enum TKind { Word, Exact, Prefix, Phrase, Or } Kind = Word;
    std::string Text;
    bool Excluded = false;
};

// The reader's text as terms; OR stays a term of its own here.
std::vector<TQueryTerm> ParseQueryTerms(std::string_view query) {
    std::vector<TQueryTerm> terms;
    size_t i = 0;
    while (i < query.size()) {
        if (static_cast<unsigned char>(query[i]) <= 32) {
            ++i;
            continue;
        }
        bool excluded = false;
        if (query[i] == '-' && i + 1 < query.size() && (query[i + 1] == '"' || IsWordByte(query[i + 1]))) {
            excluded = true;
            ++i;
        }
        if (query[i] == '"') {
            size_t close = query.find('"', i + 1);
            std::string_view inside =
                query.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
            i = close == std::string_view::npos ? query.size() : close + 1;
            // One word in quotes is that word exactly; more are a phrase.
            std::string trimmed = Trim(std::string(inside));
            std::string key = SpellingKey(trimmed);
            // Quotes holding no letter or digit give no term.
            if (key.empty()) continue;
            bool single = std::none_of(trimmed.begin(), trimmed.end(),
                                       [](char c) { return static_cast<unsigned char>(c) <= 32; });
            terms.push_back(
                {single ? TQueryTerm::Exact : TQueryTerm::Phrase, single ? key : trimmed, excluded});
            continue;
        }
        size_t end = i;
        while (end < query.size() && static_cast<unsigned char>(query[end]) > 32 && query[end] != '"')
            ++end;
        std::string word(query.substr(i, end - i));
        i = end;
        // Only "OR" in capitals, and not after '-', can be the operator; "-OR" is an excluded
        // word.
        if (!excluded && word == "OR") {
            terms.push_back({TQueryTerm::Or, word, false});
            continue;
        }
        // A lone "*" is no prefix: stripped of its stars it has no word byte and is dropped, as is
        // any word made only of signs.
        bool prefix = word.size() > 1 && word.back() == '*';
        while (!word.empty() && word.back() == '*')
            word.pop_back();
        if (!HasWordChar(word)) continue;
        if (prefix) {
            std::string key = SpellingKey(word);
            if (!key.empty()) terms.push_back({TQueryTerm::Prefix, key, excluded});
        } else {
            terms.push_back({TQueryTerm::Word, word, excluded});
        }
    }
    return terms;
}

// Exact and Prefix terms become their key with kExactMark before it, inside quotes; a Prefix also
// gets FTS5's trailing *. The tokenizer turns these into "=" keys. A phrase, or an OR taken as a
// word, is one escaped string for the stemmer. A word becomes an OR group of itself and every
// glossary spelling filed under its SpellingKey, without duplicates. If "ismail" is filed as
// Isma'il and Ismail, the word Ismail renders as ("Ismail" OR "Isma'il").
std::string RenderTerm(const TQueryTerm& t,
                       const std::map<std::string, std::vector<std::string>>& spellings) {
    const std::string mark(1, kExactMark);
    switch (t.Kind) {
    case TQueryTerm::Exact:
        return "\"" + mark + t.Text + "\"";
    case TQueryTerm::Prefix:
        return "\"" + mark + t.Text + "\"*";
    case TQueryTerm::Phrase:
    case TQueryTerm::Or:
        return EscapePhrase(t.Text);
    case TQueryTerm::Word:
        break;
    }
    std::vector<std::string> alternatives = {EscapePhrase(t.Text)};
    auto known = spellings.find(SpellingKey(t.Text));
    if (known != spellings.end())
        for (const auto& sp : known->second) {
            std::string e = EscapePhrase(sp);
            if (std::find(alternatives.begin(), alternatives.end(), e) == alternatives.end())
                alternatives.push_back(e);
        }
    if (alternatives.size() == 1) return alternatives[0];
    std::string r = "(";
    for (size_t k = 0; k < alternatives.size(); ++k)
        r += (k ? " OR " : "") + alternatives[k];
    return r + ")";
}

} // namespace

// Terms outside an OR become separate groups joined by AND, and excluded terms are gathered into
// one NOT clause. "a OR b OR c" nests to (("a" OR "b") OR "c"), and a OR b -c gives (("a" OR "b"))
// NOT ("c") when none of them has spellings. The result is empty when no term is left to find, as
// with a query of excluded terms only.
std::string BuildMatchExpression(std::string_view query,
                                 const std::map<std::string, std::vector<std::string>>& spellings) {
    std::vector<TQueryTerm> terms = ParseQueryTerms(query);
    // Groups of alternatives (joined by OR), every group required; a term
    // said twice is one term, so a long pasted text costs no more than its
    // distinct words.
    std::vector<std::string> groups, excluded;
    std::set<std::string> seenGroups, seenExcluded;
    std::string group;
    bool joinNext = false;
    auto closeGroup = [&] {
        // A group that has already been added is not added again, so a word typed twice makes one
        // group.
        if (!group.empty() && seenGroups.insert(group).second) groups.push_back(group);
        group.clear();
    };
    for (size_t k = 0; k < terms.size(); ++k) {
        const TQueryTerm& t = terms[k];
        if (t.Kind == TQueryTerm::Or) {
            // An operator only between two terms to find; elsewhere a word.
            bool before = !group.empty();
            // An OR with no group before it (at the start, or after excluded terms only), or one
            // followed by another OR, an excluded term or nothing, is rendered as a word.
            bool after =
                k + 1 < terms.size() && terms[k + 1].Kind != TQueryTerm::Or && !terms[k + 1].Excluded;
            if (before && after) {
                joinNext = true;
                continue;
            }
        }
        std::string r = RenderTerm(t, spellings);
        if (t.Excluded) {
            if (seenExcluded.insert(r).second) excluded.push_back(r);
            continue;
        }
        if (joinNext) {
            // The term after an operator OR joins the open group instead of starting a new one.
            group = "(" + group + " OR " + r + ")";
            joinNext = false;
            continue;
        }
        closeGroup();
        group = r;
    }
    closeGroup();
    if (groups.empty()) return {};
    std::string expr;
    for (const auto& g : groups)
        expr += (expr.empty() ? "" : " AND ") + g;
    if (excluded.empty()) return expr;
    std::string out;
    for (const auto& e : excluded)
        out += (out.empty() ? "" : " OR ") + e;
    return "(" + expr + ") NOT (" + out + ")";
}

// ------------------------------------------------------------------ the index

TSearchIndex::TSearchIndex() = default;

// The build thread uses FDb and FItems, so it is joined before the database closes.
TSearchIndex::~TSearchIndex() {
    WaitForBuild();
    Close();
}

// The Arabic table and texts live in this database, so they are marked unbuilt together with it.
void TSearchIndex::Close() {
    FArabicBuilt = false;
    FArabicText.clear();
    if (FDb) Sql().close(FDb);
    FDb = nullptr;
}

void TSearchIndex::WaitForBuild() {
    if (FThread.joinable()) FThread.join();
}

// Joins any earlier build before starting the next one, so only one Build runs at a time. Search,
// More, HitTexts and Suggest each call WaitForBuild first, so a search made during a build waits
// for it to finish.
void TSearchIndex::StartBuild(TSearchSources sources) {
    WaitForBuild();
    FReady = false;
    FBuildError.clear();
    FThread = std::thread([this, s = std::move(sources)]() mutable {
        try {
            Build(std::move(s));
        } catch (const std::exception& e) {
            // Left unbuilt: every search then finds nothing, and the window says why.
            FBuildError = e.what();
            FReady = true;
        }
    });
}

// Closes the old database, clears the spellings and vocabulary caches, and indexes sources into a
// fresh in-memory FTS5 table in which rowid r + 1 is FItems[r]. Along the way it marks the verses
// some story quotes, records where each kind's rows begin, converts each item's texts to UTF-8 in
// place, and files every glossary spelling under its SpellingKey.
void TSearchIndex::Build(TSearchSources sources) {
    FReady = false;
    Close();
    FSpellings.clear();
    FVocabulary.clear();
    FItems = std::move(sources);
    // Rows in kind order, each kind in book order: a kind is a run of rowids.
    std::stable_sort(FItems.begin(), FItems.end(), [](const TSearchItem& a, const TSearchItem& b) {
        return static_cast<int>(a.Kind) < static_cast<int>(b.Kind);
    });
    // The verses some story quotes.
    std::vector<bool> quotedVerse(static_cast<size_t>(kQuranVerseCount) + 1, false);
    // quotedVerse is indexed by AbsoluteVerse. A range is clipped to verses 1 to VerseCount of
    // FromSurah, and a range with an invalid surah marks nothing.
    for (const auto& item : FItems)
        for (const auto& [excerpt, range] : item.Quotes) {
            if (!IsValidSurah(range.FromSurah)) continue;
            int32_t last = std::min(range.ToVerse, VerseCount(range.FromSurah));
            for (int32_t v = std::max(1, range.FromVerse); v <= last; ++v)
                quotedVerse[static_cast<size_t>(AbsoluteVerse(range.FromSurah, v))] = true;
        }
    FQuoted.assign(FItems.size(), false);
    sqlite3* db = nullptr;
    if (Sql().open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
        Sql().close(db);
        throw EHalvoraError("Search index: cannot open an in-memory database");
    }
    FDb = db;
    // Sorting and temporary tables in memory too: nothing of the text goes to disk.
    Exec(db, "PRAGMA temp_store=MEMORY");
    RegisterTokenizer(db);
    // Another text of a passage (a script of its own) is one more column here.
    Exec(db, "CREATE VIRTUAL TABLE units USING fts5(title, spellings, body, tokenize='halvora_exact', "
             "detail=full)");
    Exec(db, "BEGIN");
    {
        TStatement insert(db, "INSERT INTO units(rowid, title, spellings, body) VALUES(?1, ?2, ?3, ?4)");
        // FKindStart[k] becomes the rowid of kind k's first row. A kind with no rows takes the
        // start of the next kind, so the rows of kind k run from FKindStart[k] to FKindStart[k +
        // 1] - 1. For four rows of kinds 0, 0, 1, 3, the starts come out as 1, 3, 4, 4 and 5, and
        // kind 2 is the empty run at 4.
        FKindStart.fill(static_cast<int64_t>(FItems.size()) + 1);
        for (size_t r = FItems.size(); r-- > 0;)
            FKindStart[static_cast<size_t>(FItems[r].Kind)] = static_cast<int64_t>(r) + 1;
        FKindStart[kSearchKindCount] = static_cast<int64_t>(FItems.size()) + 1;
        for (int k = kSearchKindCount - 1; k >= 0; --k)
            FKindStart[static_cast<size_t>(k)] =
                std::min(FKindStart[static_cast<size_t>(k)], FKindStart[static_cast<size_t>(k) + 1]);
        for (size_t r = 0; r < FItems.size(); ++r) {
            TSearchItem& item = FItems[r];
            item.Group = AnsiToUtf8(item.Group);
            item.Title = AnsiToUtf8(item.Title);
            item.Spellings = AnsiToUtf8(item.Spellings);
            item.Text = AnsiToUtf8(item.Text);
            // FQuoted is set only for verses; QuotedOnly searches test it.
            if (item.Kind == TSearchKind::Quran && IsValidSurah(item.A) && item.B >= 1 &&
                item.B <= VerseCount(item.A))
                FQuoted[r] = quotedVerse[static_cast<size_t>(AbsoluteVerse(item.A, item.B))];
            insert.Bind(1, static_cast<int64_t>(r) + 1);
            // A verse's reference is no word to search; a story's sub-topic
            // heading is, weighted above its text.
            bool titled = item.Kind != TSearchKind::Quran && !(item.Kind == TSearchKind::Story && item.B < 0);
            insert.Bind(2, titled ? item.Title : std::string());
            insert.Bind(3, item.Spellings);
            insert.Bind(4, item.Text);
            insert.Step();
            insert.Reset();
            // Every spelling of a term, headword included, is filed under its own key with the
            // whole set, so a query word in any of them expands to all of them. Keys shared by
            // several terms merge their lists.
            if (item.Kind == TSearchKind::Glossary) {
                std::vector<std::string> all = {item.Title};
                for (const auto& sp : SplitTrimmed(item.Spellings, ","))
                    if (!sp.empty()) all.push_back(sp);
                for (const auto& sp : all) {
                    auto& list = FSpellings[SpellingKey(sp)];
                    for (const auto& x : all)
                        if (std::find(list.begin(), list.end(), x) == list.end()) list.push_back(x);
                }
            }
        }
    }
    Exec(db, "COMMIT");
    // A spelling with no letters or digits has an empty key. Erasing that entry keeps a query word
    // whose key is empty from picking up alternatives.
    FSpellings.erase(std::string());
    FReady = true;
}

// A kind outside the four cases is not included.
bool TSearchScope::Includes(TSearchKind kind) const {
    switch (kind) {
    case TSearchKind::Story:
        return Stories;
    case TSearchKind::Document:
        return Documents;
    case TSearchKind::Glossary:
        return Glossary;
    case TSearchKind::Quran:
        return Quran;
    }
    return false;
}

namespace {

// Title and headword, then spellings, weigh more than the text.
const char kMatchSql[] = "SELECT rowid, bm25(units, 10.0, 8.0, 1.0) FROM units WHERE units MATCH ?1";

} // namespace

// Runs the match query once and files each row under its kind as (bm25 score, rowid). It skips
// kinds out of scope, unquoted verses under QuotedOnly, and any rowid outside FItems. bm25 weights
// title, spellings and body as 10, 8 and 1 and is lower for better matches, so Rank order sorts
// scores ascending, with rowid breaking ties. The other order is rowid alone, which is book order
// within a kind.
TSearchIndex::TMatches TSearchIndex::Matches(const std::string& expr, const TSearchOptions& options) {
    // One pass over the index finds every match of every kind; each kind is
    // then ordered here. Only the rows listed are highlighted, one by one.
    TMatches m;
    TStatement rows(FDb, kMatchSql);
    rows.Bind(1, expr);
    while (rows.Step()) {
        int64_t rowid = rows.Int(0);
        if (rowid < 1 || rowid > static_cast<int64_t>(FItems.size())) continue;
        const TSearchItem& item = FItems[static_cast<size_t>(rowid - 1)];
        if (!options.Scope.Includes(item.Kind)) continue;
        if (item.Kind == TSearchKind::Quran && options.Scope.QuotedOnly &&
            !FQuoted[static_cast<size_t>(rowid - 1)])
            continue;
        m[static_cast<size_t>(item.Kind)].push_back({Sql().column_double(rows.Handle(), 1), rowid});
    }
    for (auto& kind : m)
        std::sort(kind.begin(), kind.end(), [&](const auto& a, const auto& b) {
            if (options.Order == TSearchOrder::Rank && a.first != b.first) return a.first < b.first;
            return a.second < b.second;
        });
    return m;
}

namespace {

// halvora_shown(rowid): whether the row is one to list (the set the
// function was registered with); the highlights are made for those alone.
void ShownFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* shown = static_cast<const std::set<int64_t>*>(Sql().user_data(ctx));
    Sql().result_int(ctx, argc == 1 && shown->count(Sql().value_int64(argv[0])) ? 1 : 0);
}

} // namespace

// Highlights one page of one kind: entries offset to offset + limit of that kind's sorted list. A
// second query narrows to those rows by rowid range and by halvora_shown, and returns the title
// and spellings highlights and halvora_lead's body. Hits come out in the list's order, and a row
// the second query does not return is left out. An offset outside the list, or a limit of 0 or
// less, adds nothing.
void TSearchIndex::Fetch(const std::string& expr, const TMatches& matches, TSearchKind kind, int offset,
                         int limit, std::vector<TSearchHit>& out) {
    const auto& rowids = matches[static_cast<size_t>(kind)];
    if (offset < 0 || offset >= static_cast<int>(rowids.size()) || limit <= 0) return;
    const size_t stop = std::min(rowids.size(), static_cast<size_t>(offset) + static_cast<size_t>(limit));
    std::set<int64_t> shown;
    for (size_t r = static_cast<size_t>(offset); r < stop; ++r)
        shown.insert(rowids[r].second);
    // Registering again replaces the function, so each call binds its own set.
    Check(
        FDb,
        Sql().create_function(FDb, "halvora_shown", 1, SQLITE_UTF8, &shown, ShownFunction, nullptr, nullptr),
        "function");
    const char mark[] = {kHitStart, 0};
    const char unmark[] = {kHitEnd, 0};
    // marked maps each rowid to its title highlight, its spellings highlight and its lead.
    std::map<int64_t, std::array<std::string, 3>> marked;
    {
        TStatement rows(FDb, "SELECT rowid, highlight(units, 0, ?2, ?3), highlight(units, 1, ?2, ?3), "
                             "halvora_lead(units) FROM units WHERE units MATCH ?1 AND rowid BETWEEN ?4 "
                             "AND ?5 AND halvora_shown(rowid)");
        rows.Bind(1, expr);
        rows.Bind(2, std::string_view(mark));
        rows.Bind(3, std::string_view(unmark));
        // shown is not empty here, since offset lies inside the list and limit is positive.
        rows.Bind(4, *shown.begin());
        rows.Bind(5, *shown.rbegin());
        while (rows.Step())
            marked[rows.Int(0)] = {rows.Text(1), rows.Text(2), rows.Text(3)};
    }
    for (size_t r = static_cast<size_t>(offset); r < stop; ++r) {
        auto found = marked.find(rowids[r].second);
        if (found == marked.end()) continue;
        const TSearchItem& item = FItems[static_cast<size_t>(rowids[r].second - 1)];
        TSearchHit hit{item.Kind, item.A, item.B, item.Group, item.Title, {}, {}, 0, {}, {}};
        const std::string &title = found->second[0], &spellings = found->second[1], &body = found->second[2];
        // The texts the snippet marks; HitTexts gives all of the passage's.
        for (const std::string* column : {&title, &spellings, &body})
            AddMarkedTexts(*column, hit.HitTexts);
        // The body here is only the lead, so the snippet centres on the first marked text. HitText
        // is that text, and Occurrence counts how often it appears in the passage's text before
        // the hit's byte offset in the lead.
        size_t at = body.find(kHitStart);
        if (at != std::string::npos) {
            hit.Snippet = SnippetAround(body, at);
            size_t end = body.find(kHitEnd, at);
            hit.HitText = body.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            hit.Occurrence = CountBefore(item.Text, hit.HitText, at);
        } else {
            // Only the heading, headword or a spelling matched: show those.
            hit.Snippet = BalanceMarks(spellings.empty() ? title : title + " (" + spellings + ")");
            // The hit text comes from the title when it holds a mark, otherwise from the
            // spellings.
            std::string source = title.find(kHitStart) != std::string::npos ? title : spellings;
            size_t s = source.find(kHitStart), e = source.find(kHitEnd);
            if (s != std::string::npos && e != std::string::npos && e > s)
                hit.HitText = source.substr(s + 1, e - s - 1);
            // For a story part, the first 200 bytes of its text follow the heading, unmarked.
            if (item.Kind == TSearchKind::Story && !item.Text.empty())
                hit.Snippet = BalanceMarks(title) + " \xE2\x80\x94 " +
                              SnippetAround(item.Text.substr(0, std::min<size_t>(item.Text.size(), 200)), 0);
        }
        out.push_back(std::move(hit));
    }
}

// The hit's own marked texts come first. The whole passage (title, spellings and full body) is
// then highlighted again, to add marked texts that lie beyond the lead. The item is found by kind,
// A and B. A query with no expression, no database or no such item returns the hit's texts alone.
std::vector<std::string> TSearchIndex::HitTexts(std::string_view query, const TSearchHit& hit) {
    WaitForBuild();
    std::vector<std::string> texts = hit.HitTexts;
    std::string expr = BuildMatchExpression(query, FSpellings);
    if (expr.empty() || !FDb) return texts;
    auto item = std::find_if(FItems.begin(), FItems.end(), [&](const TSearchItem& i) {
        return i.Kind == hit.Kind && i.A == hit.A && i.B == hit.B;
    });
    if (item == FItems.end()) return texts;
    const char mark[] = {kHitStart, 0};
    const char unmark[] = {kHitEnd, 0};
    TStatement row(FDb,
                   "SELECT highlight(units, 0, ?3, ?4), highlight(units, 1, ?3, ?4), highlight(units, 2, ?3, "
                   "?4) FROM units WHERE units MATCH ?1 AND rowid = ?2");
    row.Bind(1, expr);
    row.Bind(2, static_cast<int64_t>(item - FItems.begin()) + 1);
    row.Bind(3, std::string_view(mark));
    row.Bind(4, std::string_view(unmark));
    if (row.Step())
        for (int c = 0; c < 3; ++c)
            AddMarkedTexts(row.Text(c), texts);
    return texts;
}

// Counts every hit of a verse reference for one kind, and builds only hits offset to offset +
// limit into out; with out null it only counts. Quran gives one hit per verse of the range and
// Story one per story part quoting any verse of it. Other kinds give 0, as does a reference to no
// existing verse.
int TSearchIndex::ReferenceHits(const TVerseQuery& ref, TSearchKind kind, int offset, int limit,
                                std::vector<TSearchHit>* out) {
    if (!ref.Exists) return 0;
    int found = 0;
    auto take = [&](TSearchHit&& hit) {
        if (out && found >= offset && found < offset + limit) out->push_back(std::move(hit));
        ++found;
    };
    if (kind == TSearchKind::Quran) {
        for (int32_t v = ref.FromVerse; v <= ref.ToVerse; ++v) {
            // A verse outside the page is counted without building its hit.
            if (out && (found < offset || found >= offset + limit)) {
                ++found;
                continue;
            }
            TSearchHit hit{TSearchKind::Quran,
                           ref.Surah,
                           v,
                           AnsiToUtf8(SurahTitle(ref.Surah, 2)),
                           AnsiToUtf8(SurahTitle(ref.Surah, 0)) + " " + std::to_string(ref.Surah) + ":" +
                               std::to_string(v),
                           {},
                           {},
                           0,
                           {},
                           {}};
            // The verse's text, when the index holds it (verses in book order).
            auto first = FItems.begin() + FKindStart[static_cast<size_t>(TSearchKind::Quran)] - 1;
            // The binary search covers only the Quran run of FItems and compares (surah, verse)
            // pairs. A verse the index lacks keeps an empty snippet; a verse that is found shows
            // at most its first 220 bytes.
            auto last = FItems.begin() + FKindStart[static_cast<size_t>(TSearchKind::Quran) + 1] - 1;
            auto at = std::lower_bound(first, last, std::make_pair(ref.Surah, v),
                                       [](const TSearchItem& item, const std::pair<int32_t, int32_t>& key) {
                                           return std::make_pair(item.A, item.B) < key;
                                       });
            if (at != last && at->A == ref.Surah && at->B == v)
                hit.Snippet = SnippetAround(at->Text.size() > 220 ? at->Text.substr(0, 220) : at->Text, 0);
            take(std::move(hit));
        }
        return found;
    }
    if (kind != TSearchKind::Story) return 0;
    for (const auto& item : FItems) {
        if (item.Kind != TSearchKind::Story) continue;
        // A quote overlaps the reference when it is in the same surah and neither range ends
        // before the other begins: a reference of 2:5-7 takes a quote of 2:7-10 but not one of
        // 2:8-10. Only the first overlapping quote of a part is used, and the hit carries that
        // excerpt's QREF_ anchor.
        for (const auto& [excerpt, range] : item.Quotes) {
            if (range.FromSurah != ref.Surah || range.ToVerse < ref.FromVerse ||
                range.FromVerse > ref.ToVerse)
                continue;
            // The reference gives the surah's name, number and first verse, plus the last verse
            // after a separator when the quote spans more than one.
            std::string where =
                AnsiToUtf8(SurahTitle(range.FromSurah, 0)) + " " + std::to_string(range.FromSurah) + ":" +
                std::to_string(range.FromVerse) +
                (range.ToVerse != range.FromVerse ? "\xE2\x80\x93" + std::to_string(range.ToVerse)
                                                  : std::string());
            TSearchHit hit{
                item.Kind,  item.A,
                item.B,     item.Group,
                item.Title, "Quotes " + std::string(1, kHitStart) + where + std::string(1, kHitEnd),
                {},         0,
                {},         "QREF_" + std::to_string(excerpt)};
            take(std::move(hit));
            break; // one row per passage
        }
    }
    return found;
}

// ------------------------------------------------------------- Arabic

namespace {

// Arabic letter code points only, without marks, digits or signs; HasArabicLetters uses this test
// to recognise an Arabic query.
bool IsArabicLetter(char32_t c) {
    return (c >= 0x0621 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3) || c == 0x06D5;
}

// Letters, marks and signs of the Arabic blocks (not its punctuation or digits).
bool IsArabicScript(char32_t c) {
    return (c >= 0x0610 && c <= 0x061A) || (c >= 0x0620 && c <= 0x065F) || (c >= 0x066E && c <= 0x06D3) ||
           (c >= 0x06D5 && c <= 0x06ED) || (c >= 0x06FA && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
           (c >= 0x08A0 && c <= 0x08FF);
}

// The words of an Arabic query as keys: those to find, those a leading "-"
// excludes; a trailing "*" finds the words that begin so.
struct TArabicTerm {
    std::string Key;
    bool Prefix = false;
};
struct TArabicTerms {
    std::vector<TArabicTerm> Positive, Negative;
};

// A word led by '-' is excluded and one ending in '*' is a prefix; a word with no Arabic letter is
// dropped. ArabicSearchKey may yield several keys from one word, and each key becomes a term with
// that word's sign and prefix flag.
TArabicTerms ArabicTerms(std::string_view query) {
    TArabicTerms terms;
    for (const std::string& word : SplitTrimmed(std::string(query), " ")) {
        std::string w = word;
        const bool negative = !w.empty() && w[0] == '-';
        if (negative) w.erase(0, 1);
        const bool prefix = !w.empty() && w.back() == '*';
        while (!w.empty() && w.back() == '*')
            w.pop_back();
        if (!HasArabicLetters(w)) continue; // other letters are no words of this text
        // Only the Arabic script goes into the key: anything else (quotes,
        // brackets, other scripts) separates words, before the key is made,
        // since the key reads a letter by where it stands in its word.
        std::u32string arabic;
        for (char32_t c : DecodeUtf8(w))
            arabic += IsArabicScript(c) ? c : U' ';
        for (const std::string& key : SplitTrimmed(ArabicSearchKey(EncodeUtf8(arabic)), " "))
            if (!key.empty()) (negative ? terms.Negative : terms.Positive).push_back({key, prefix});
    }
    return terms;
}

// Positive keys are joined by AND, and each negative key is appended after NOT, as in "k1" AND
// "k2" NOT "k3". With no positive key the expression is empty, so excluded words alone find
// nothing.
std::string ArabicExpression(const TArabicTerms& terms) {
    auto render = [](const TArabicTerm& t) { return "\"" + t.Key + "\"" + (t.Prefix ? "*" : ""); };
    std::string expr;
    for (const auto& t : terms.Positive)
        expr += (expr.empty() ? "" : " AND ") + render(t);
    if (expr.empty()) return expr;
    for (const auto& t : terms.Negative)
        expr += " NOT " + render(t);
    return expr;
}

// The verse with every word whose key a term finds between the hit marks.
std::string MarkArabicWords(const std::string& text, const TArabicTerms& terms, std::string& first) {
    std::string out;
    for (const std::string& word : SplitTrimmed(text, " ")) {
        if (word.empty()) continue;
        bool hit = false;
        for (const std::string& key : SplitTrimmed(ArabicSearchKey(word), " "))
            for (const auto& t : terms.Positive)
                if (!key.empty() && (t.Prefix ? key.rfind(t.Key, 0) == 0 : key == t.Key)) hit = true;
        if (!out.empty()) out += ' ';
        if (hit) {
            if (first.empty()) first = word;
            out += kHitStart + word + kHitEnd;
        } else {
            out += word;
        }
    }
    return out;
}

} // namespace

// Moves each verse's text out of what ReadAllVerses returned.
std::vector<TArabicVerseText> ArabicVerseTexts(TQuranArabicHelper& arabic) {
    std::vector<TArabicVerseText> out;
    for (auto& v : arabic.ReadAllVerses())
        out.push_back({v.Surah, v.Verse, std::move(v.Text)});
    return out;
}

bool HasArabicLetters(std::string_view utf8) {
    for (char32_t c : DecodeUtf8(utf8))
        if (IsArabicLetter(c)) return true;
    return false;
}

// A verse reference is tried first, then an Arabic query, then the word search. Each path fills
// Counts per kind and adds the first page of Hits, options.Limit per kind. A word query with no
// term to find sets EmptyQuery, and with no database nothing is found. Suggestions are made only
// when every kind finds nothing.
TSearchResults TSearchIndex::Search(std::string_view query, const TSearchOptions& options) {
    WaitForBuild();
    TSearchResults results;
    results.Reference = ParseVerseQuery(query);
    if (results.Reference.IsReference) {
        // The verses first, then the stories that quote them.
        for (TSearchKind kind : {TSearchKind::Quran, TSearchKind::Story}) {
            results.Counts[static_cast<size_t>(kind)] =
                ReferenceHits(results.Reference, kind, 0, options.Limit, &results.Hits);
        }
        return results;
    }
    if (HasArabicLetters(query)) {
        const auto matches = ArabicMatches(query, options);
        // An Arabic query with no positive word, such as one of excluded words only, is reported
        // as empty.
        if (matches.empty() && ArabicTerms(query).Positive.empty()) results.EmptyQuery = true;
        results.Counts[static_cast<size_t>(TSearchKind::Quran)] = static_cast<int>(matches.size());
        FetchArabic(query, matches, 0, options.Limit, results.Hits);
        return results;
    }
    std::string expr = BuildMatchExpression(query, FSpellings);
    if (expr.empty()) {
        results.EmptyQuery = true;
        return results;
    }
    if (!FDb) return results;
    TMatches matches = Matches(expr, options);
    for (int k = 0; k < kSearchKindCount; ++k) {
        results.Counts[static_cast<size_t>(k)] = static_cast<int>(matches[static_cast<size_t>(k)].size());
        Fetch(expr, matches, static_cast<TSearchKind>(k), 0, options.Limit, results.Hits);
    }
    if (results.Total() == 0) results.Suggestions = Suggest(query);
    return results;
}

// Gives the next page of one kind from offset, chosen by the same three paths as Search; an Arabic
// query has pages only for Quran.
std::vector<TSearchHit> TSearchIndex::More(std::string_view query, const TSearchOptions& options,
                                           TSearchKind kind, int offset) {
    WaitForBuild();
    std::vector<TSearchHit> hits;
    TVerseQuery ref = ParseVerseQuery(query);
    if (ref.IsReference) {
        ReferenceHits(ref, kind, offset, options.Limit, &hits);
        return hits;
    }
    if (HasArabicLetters(query)) {
        if (kind == TSearchKind::Quran)
            FetchArabic(query, ArabicMatches(query, options), offset, options.Limit, hits);
        return hits;
    }
    std::string expr = BuildMatchExpression(query, FSpellings);
    if (!expr.empty() && FDb) Fetch(expr, Matches(expr, options), kind, offset, options.Limit, hits);
    return hits;
}

// Builds the Arabic table on first use. FArabicReader supplies the verses, and each is stored as
// its ArabicSearchKey under the rowid of its translation, so FQuoted and FItems serve both tables.
// A verse with no translation row is skipped. The original text is kept in FArabicText for
// marking. With no reader, no database or no verses it returns false, and the next call tries
// again.
bool TSearchIndex::EnsureArabic() {
    if (FArabicBuilt) return true;
    if (!FArabicReader || !FDb) return false;
    std::vector<TArabicVerseText> verses = FArabicReader();
    if (verses.empty()) return false;
    Exec(FDb, "CREATE VIRTUAL TABLE IF NOT EXISTS arabic USING fts5(key, tokenize='unicode61')");
    Exec(FDb, "BEGIN");
    {
        TStatement insert(FDb, "INSERT INTO arabic(rowid, key) VALUES(?1, ?2)");
        auto first = FItems.begin() + FKindStart[static_cast<size_t>(TSearchKind::Quran)] - 1;
        auto last = FItems.begin() + FKindStart[static_cast<size_t>(TSearchKind::Quran) + 1] - 1;
        for (TArabicVerseText& v : verses) {
            // Verses in book order: the row of the verse's translation.
            auto at = std::lower_bound(first, last, std::make_pair(v.Surah, v.Verse),
                                       [](const TSearchItem& item, const std::pair<int32_t, int32_t>& key) {
                                           return std::make_pair(item.A, item.B) < key;
                                       });
            if (at == last || at->A != v.Surah || at->B != v.Verse) continue;
            const int64_t rowid = static_cast<int64_t>(at - FItems.begin()) + 1;
            insert.Bind(1, rowid);
            insert.Bind(2, ArabicSearchKey(v.Text));
            insert.Step();
            insert.Reset();
            FArabicText[rowid] = std::move(v.Text);
        }
    }
    Exec(FDb, "COMMIT");
    FArabicBuilt = true;
    return true;
}

// Gives the Arabic matches as (bm25 score, rowid), with the same QuotedOnly filter and ordering as
// Matches. It finds nothing when the query has no positive key or Quran is out of scope.
std::vector<std::pair<double, int64_t>> TSearchIndex::ArabicMatches(std::string_view query,
                                                                    const TSearchOptions& options) {
    std::vector<std::pair<double, int64_t>> matches;
    const std::string expr = ArabicExpression(ArabicTerms(query));
    if (expr.empty() || !options.Scope.Quran || !EnsureArabic()) return matches;
    TStatement rows(FDb, "SELECT rowid, bm25(arabic) FROM arabic WHERE arabic MATCH ?1");
    rows.Bind(1, expr);
    while (rows.Step()) {
        const int64_t rowid = rows.Int(0);
        if (rowid < 1 || rowid > static_cast<int64_t>(FItems.size())) continue;
        if (options.Scope.QuotedOnly && !FQuoted[static_cast<size_t>(rowid - 1)]) continue;
        matches.push_back({Sql().column_double(rows.Handle(), 1), rowid});
    }
    std::sort(matches.begin(), matches.end(), [&](const auto& a, const auto& b) {
        if (options.Order == TSearchOrder::Rank && a.first != b.first) return a.first < b.first;
        return a.second < b.second;
    });
    return matches;
}

// Each hit's snippet is the whole verse with its matching words marked, not a window; HitText is
// the first marked word.
void TSearchIndex::FetchArabic(std::string_view query, const std::vector<std::pair<double, int64_t>>& matches,
                               int offset, int limit, std::vector<TSearchHit>& out) {
    if (offset < 0 || limit <= 0) return;
    const TArabicTerms terms = ArabicTerms(query);
    for (size_t r = static_cast<size_t>(offset);
         r < matches.size() && r < static_cast<size_t>(offset) + static_cast<size_t>(limit); ++r) {
        const TSearchItem& item = FItems[static_cast<size_t>(matches[r].second - 1)];
        TSearchHit hit{item.Kind, item.A, item.B, item.Group, item.Title, {}, {}, 0, {}, {}};
        hit.Snippet = MarkArabicWords(FArabicText[matches[r].second], terms, hit.HitText);
        if (!hit.HitText.empty()) hit.HitTexts.push_back(hit.HitText);
        out.push_back(std::move(hit));
    }
}

// ------------------------------------------------------------- suggestions

namespace {

// Edits (insert, delete, change, swap of neighbours) from a to b; any
// number above limit is limit + 1.
int EditDistance(const std::string& a, const std::string& b, int limit) {
    const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    if (std::abs(n - m) > limit) return limit + 1;
    std::vector<int> prev2(static_cast<size_t>(m) + 1), prev(static_cast<size_t>(m) + 1),
        cur(static_cast<size_t>(m) + 1);
    for (int j = 0; j <= m; ++j)
        prev[static_cast<size_t>(j)] = j;
    for (int i = 1; i <= n; ++i) {
        cur[0] = i;
        int best = cur[0];
        for (int j = 1; j <= m; ++j) {
            auto J = static_cast<size_t>(j);
            int cost = a[static_cast<size_t>(i - 1)] == b[J - 1] ? 0 : 1;
            int v = std::min({prev[J] + 1, cur[J - 1] + 1, prev[J - 1] + cost});
            if (i > 1 && j > 1 && a[static_cast<size_t>(i - 1)] == b[J - 2] &&
                a[static_cast<size_t>(i - 2)] == b[J - 1])
                v = std::min(v, prev2[J - 2] + 1);
            cur[J] = v;
            best = std::min(best, v);
        }
        if (best > limit) return limit + 1;
        std::swap(prev2, prev);
        std::swap(prev, cur);
    }
    return std::min(prev[static_cast<size_t>(m)], limit + 1);
}

} // namespace

// Built on the first call after each Build: pairs of (key, word to show), one per key, the first
// word seen keeping the key. Glossary words come first, then the "=" keys of the index, most
// widely held first, each shown as itself with the '=' dropped. The fts5vocab row table lists each
// term with the number of rows holding it, and the range from '=' up to '>' selects the keys.
const std::vector<std::pair<std::string, std::string>>& TSearchIndex::Vocabulary() {
    if (!FVocabulary.empty() || !FDb) return FVocabulary;
    std::set<std::string> seen;
    auto add = [&](const std::string& word) {
        std::string key = SpellingKey(word);
        if (!key.empty() && seen.insert(key).second) FVocabulary.push_back({key, word});
    };
    // The glossary's spellings as it writes them come first: a word of the
    // index spelt the same is shown in the glossary's form.
    for (const auto& item : FItems) {
        if (item.Kind != TSearchKind::Glossary) continue;
        add(item.Title);
        for (const auto& sp : SplitTrimmed(item.Spellings, ","))
            if (!sp.empty()) add(sp);
    }
    Exec(FDb, "CREATE VIRTUAL TABLE IF NOT EXISTS temp.vocab USING fts5vocab(main, units, row)");
    TStatement words(FDb, "SELECT term FROM temp.vocab WHERE term >= '=' AND term < '>' ORDER BY doc DESC");
    while (words.Step())
        add(words.Text(0).substr(1));
    return FVocabulary;
}

// Offers corrected queries for a query of at most 200 bytes. A word is a run from a word byte that
// also takes in apostrophes and hyphens. Each word whose key has three or more bytes, is not "OR"
// and is not in the vocabulary gets up to three vocabulary words. They must lie within 1 edit for
// a key of 4 bytes or fewer, otherwise 2, nearest first and in vocabulary order at equal distance.
std::vector<std::string> TSearchIndex::Suggest(std::string_view query) {
    WaitForBuild();
    std::vector<std::string> out;
    if (!FDb) return out;
    const auto& vocabulary = Vocabulary();
    std::set<std::string> known;
    for (const auto& [key, word] : vocabulary)
        known.insert(key);
    // Each word of the query (letters and marks between blanks and signs).
    std::string q(query);
    struct TWord {
        size_t Start, Length;
        std::vector<std::string> Choices;
    };
    std::vector<TWord> words;
    // A long text is no misspelt word: it is left as it is.
    if (q.size() > 200) return out;
    for (size_t i = 0; i < q.size();) {
        if (!IsWordByte(q[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < q.size() && (IsWordByte(q[end]) || q[end] == '\'' || q[end] == '-'))
            ++end;
        std::string word = q.substr(i, end - i);
        std::string key = SpellingKey(word);
        if (word != "OR" && key.size() >= 3 && !known.count(key)) {
            int limit = key.size() <= 4 ? 1 : 2;
            std::vector<std::pair<int, size_t>> scored;
            for (size_t v = 0; v < vocabulary.size(); ++v) {
                int d = EditDistance(key, vocabulary[v].first, limit);
                if (d <= limit) scored.push_back({d, v});
            }
            std::stable_sort(scored.begin(), scored.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            TWord w{i, end - i, {}};
            for (size_t k = 0; k < scored.size() && k < 3; ++k)
                w.Choices.push_back(vocabulary[scored[k].second].second);
            if (!w.Choices.empty()) words.push_back(std::move(w));
        }
        i = end;
    }
    if (words.empty()) return out;
    // The closest spelling of every word; then the other choices for the first.
    for (size_t c = 0; c < words.front().Choices.size(); ++c) {
        std::string s = q;
        // Each suggestion takes one choice for the first misspelt word and the nearest choice for
        // every other. Words are replaced from the last back, so the earlier offsets stay right.
        // With choices Musa and Mosa for "Muso" and Harun for "Harn", "Muso Harn" gives "Musa
        // Harun" and "Mosa Harun".
        for (size_t k = words.size(); k-- > 0;) {
            const TWord& w = words[k];
            s.replace(w.Start, w.Length, k == 0 ? w.Choices[c] : w.Choices.front());
        }
        out.push_back(Trim(s));
    }
    return out;
}
