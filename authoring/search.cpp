// SPDX-License-Identifier: GPL-3.0-or-later
// search PROGRAM_FOLDER QUERY: the reader's search over a program folder's
// modules, one result a line, for publishers checking an edition.
#include "commands.h"

#include "app/appbase.h"
#include "content/documents.h"
#include "content/glossary.h"
#include "content/quran.h"
#include "content/quranarabic.h"
#include "content/stories.h"
#include "pages/composer.h"
#include "pages/search.h"
#include "storage/verification.h"
#include "util/fileutils.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Label for the first output column; Quran hits read "verse", and a value outside the four cases
// gets an empty label.
const char* KindName(TSearchKind kind) {
    switch (kind) {
    case TSearchKind::Story:
        return "story";
    case TSearchKind::Document:
        return "document";
    case TSearchKind::Glossary:
        return "glossary";
    case TSearchKind::Quran:
        return "verse";
    }
    return "";
}

// The snippet on one line, its hits in [brackets].
std::string PlainSnippet(const std::string& snippet) {
    // Hit markers become fixed two-byte sequences and every byte below 32, tabs and newlines
    // included, becomes a space, so a result stays on one tab-separated line.
    std::string out;
    for (char c : snippet)
        out += c == kHitStart                       ? std::string("\xC2\xAB")
               : c == kHitEnd                       ? std::string("\xC2\xBB")
               : static_cast<unsigned char>(c) < 32 ? std::string(" ")
                                                    : std::string(1, c);
    return out;
}

TSearchOptions ParseOptions(const std::vector<std::string>& args) {
    TSearchOptions o;
    // Without --limit, at most 100 results of each kind are kept.
    o.Limit = 100;
    // Options start after PROGRAM_FOLDER and QUERY, and each one takes the next argument as its
    // value.
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) throw EPackError("a value must follow " + a);
        const std::string& v = args[++i];
        if (a == "--scope") {
            // Naming a scope first clears all five flags, so "--scope glossary" searches the
            // glossary alone and a later --scope replaces an earlier one.
            o.Scope = {false, false, false, false, false};
            for (const auto& part : SplitTrimmed(v, ",")) {
                // Each comma-separated part turns on one area; "quoted" turns on the Quran
                // together with QuotedOnly.
                if (part == "stories")
                    o.Scope.Stories = true;
                else if (part == "documents")
                    o.Scope.Documents = true;
                else if (part == "glossary")
                    o.Scope.Glossary = true;
                else if (part == "quran")
                    o.Scope.Quran = true;
                else if (part == "quoted")
                    o.Scope.Quran = o.Scope.QuotedOnly = true;
                else
                    throw EPackError("unknown scope \"" + part +
                                     "\" (stories, documents, glossary, quran, quoted)");
            }
        } else if (a == "--order") {
            if (v == "rank")
                o.Order = TSearchOrder::Rank;
            else if (v == "book")
                o.Order = TSearchOrder::Book;
            else
                throw EPackError("the order is rank or book, not \"" + v + "\"");
        } else if (a == "--limit") {
            // The limit must parse as an integer of at least 1; "0" and "ten" are both refused.
            if (!TryStrToInt(v, o.Limit) || o.Limit < 1)
                throw EPackError("the limit is a number above 0: " + v);
        } else {
            throw EPackError("unknown option " + a);
        }
    }
    return o;
}

// The reader takes a module whose signature is the one its program carries;
// the program in turn must match its own signature file.
void VerifyFolder(const std::string& folder) {
    bool failed = false;
    // Verification failures reported while the program checks itself set failed; the earlier
    // handlers are restored before any throw.
    TVerificationHandlers previous =
        SetVerificationHandlers({[&](const std::string&, const std::string&) { failed = true; }, [] {}});
    const std::string program = folder + "halvora";
    TProgramSelfCheck self(program, program + ".sig");
    bool ok = self.Verify() && !failed;
    SetVerificationHandlers(previous);
    if (!ok) throw EPackError(program + " does not match its signature file " + program + ".sig");
    // The program's bytes must contain each module's signature verbatim, which ties the modules to
    // this program.
    std::ifstream in(program, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* module : {"DAZaruro2.dll", "DAQuranAr.dll", "HVModule.dll", "QGloss.dbx"}) {
        const std::string sig = FileSignature(folder + module);
        // An empty signature is treated as a module that could not be read.
        if (sig.empty()) throw EPackError("cannot read " + folder + module);
        if (bytes.find(sig) == std::string::npos)
            throw EPackError(folder + module + " is not the module the program in " + folder +
                             " was made with");
    }
}

// Loading reports progress through AppfrmInit; here the reports are dropped.
struct TNoProgress : TfrmInitBase {
    void SetProgressMax(int32_t) override {}
    void SetProgress(int32_t) override {}
};

int RunSearch(const std::vector<std::string>& args) {
    std::string folder = args[0];
    // A trailing slash lets file names be appended directly; an empty folder argument is left as
    // it is.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const TSearchOptions options = ParseOptions(args);
    // The folder is verified before it becomes the program folder and before any module loads.
    VerifyFolder(folder);
    SetProgramFolder(folder);
    TNoProgress progress;
    // AppfrmInit points at a local object only while loading and is cleared before that object
    // goes out of scope.
    AppfrmInit = &progress;
    TQuranDLLHelper quran("DAZaruro2.dll", FileSignature(folder + "DAZaruro2.dll"));
    TProphetsHelper stories("HVModule.dll", &quran, FileSignature(folder + "HVModule.dll"));
    TMainDocManager docs;
    TGlossaryHelper glossary(folder + "QGloss.dbx", FileSignature(folder + "QGloss.dbx"));
    // The Quran loads before the stories, which were given it at construction.
    quran.Load();
    stories.LoadAll();
    OpenBuiltInDocuments(docs);
    docs.LoadAll(); // each document checks its own signature
    glossary.Load();
    AppfrmInit = nullptr;
    TPageComposer composer(&docs, &quran, &stories);

    TSearchIndex index;
    index.Build(CollectSearchSources(&docs, &composer, &stories, &quran, &glossary));
    // The Arabic verse texts come through a callback holding arabic by reference, so arabic must
    // outlive every Search call made here.
    TQuranArabicHelper arabic("DAQuranAr.dll", FileSignature(folder + "DAQuranAr.dll"));
    index.SetArabicReader([&arabic] { return ArabicVerseTexts(arabic); });
    const std::string& query = args[1];
    TSearchResults r = index.Search(query, options);
    // A query read as a verse reference that does not exist fails with the index's message rather
    // than listing nothing.
    if (r.Reference.IsReference && !r.Reference.Exists) throw EPackError(r.Reference.Message);
    if (r.EmptyQuery) throw EPackError("the query has no word to find");
    for (const TSearchHit& h : r.Hits) {
        std::string where;
        switch (h.Kind) {
        case TSearchKind::Story:
            where = h.Group + (h.B >= 0 ? " > " + h.Title : std::string());
            break;
        case TSearchKind::Quran:
            where = std::to_string(h.A) + ":" + std::to_string(h.B);
            break;
        default:
            where = h.Title;
        }
        std::printf("%s\t%s\t%s\n", KindName(h.Kind), where.c_str(), PlainSnippet(h.Snippet).c_str());
    }
    const int listed = static_cast<int>(r.Hits.size());
    // When the limit cut results, the count goes to stderr so standard output stays one result per
    // line.
    if (listed < r.Total())
        std::fprintf(stderr, "%d of %d results listed (--limit %d of each kind)\n", listed, r.Total(),
                     options.Limit);
    // No results exits with 1 after printing any suggestions, all on stderr.
    if (r.Total() == 0) {
        std::fprintf(stderr, "no results for %s\n", query.c_str());
        for (const auto& s : r.Suggestions)
            std::fprintf(stderr, "did you mean: %s\n", s.c_str());
        return 1;
    }
    return 0;
}

// At least the folder and the query; options and their values make up the rest.
const TPackCommandRegistration kSearch{
    {"search",
     "search PROGRAM_FOLDER QUERY [--scope stories,documents,glossary,quran,quoted] [--order rank|book] "
     "[--limit N]",
     "search a program folder's modules as the reader does: kind, location and snippet a line", 2, SIZE_MAX,
     RunSearch}};

} // namespace
