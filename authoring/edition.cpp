// SPDX-License-Identifier: GPL-3.0-or-later
// The sample edition's own commands: the generated recitation and index files,
// the source checks and the table of expected signatures.
#include "commands.h"
#include "translation.h"

#include "content/arabic.h"
#include "content/documents.h"
#include "content/glossary.h"
#include "content/prophets.h"
#include "content/surahs.h"
#include "platform/resources.h"
#include "storage/cipher.h"
#include "storage/modules.h"
#include "util/errors.h"
#include "util/fileutils.h"
#include "util/strutils.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

void WritePlain(const std::string& file, const TStringList& lines) {
    WriteFileLines(file, lines);
}

TStringList ReadPlain(const std::string& file) {
    TStringList lines;
    // Throws EInOutError naming the file when it cannot be read.
    if (!ReadFileLines(file, lines)) throw EInOutError("cannot read " + file);
    return lines;
}

// recitation OUT.txt: four header lines, then one cache file name per verse.
int CmdRecitation(const std::string& out) {
    // Four fixed header lines come first, then the verse lines.
    TStringList lines = {"<<N:Remote Audio Recitation Data>>", "<<V:1.5>>", "<<F:RealAudio MetaData>>",
                         "<<C:6236>>"};
    // Verse lines go surah by surah, verse by verse; each is Q, the three-digit surah and the
    // three-digit verse, so surah 2 verse 255 gives Q002255.ram.
    for (int s = 1; s <= 114; ++s)
        for (int v = 1; v <= VerseCount(s); ++v)
            lines.push_back("Q" + ZeroPad(s, 3) + ZeroPad(v, 3) + ".ram");
    WritePlain(out, lines);
    return 0;
}

std::string StoryFile(const std::string& dir, int n) {
    // Story n lives in dir/NN.txt, so 7 gives dir/07.txt.
    return dir + "/" + ZeroPad(n, 2) + ".txt";
}

// Why a heading title cannot be a node of the index tree, or empty: the tree
// reads blanks at a line's start as its level and a TAB as the start of its data.
std::string TitleTreeProblem(const std::string& title) {
    // An empty result means the title is usable; an empty title passes here, and CheckStory
    // reports it separately.
    if (!title.empty() && (title[0] == ' ' || title[0] == '\t'))
        return "heading title \"" + title + "\" begins with a blank";
    if (title.find('\t') != std::string::npos) return "heading title \"" + title + "\" holds a TAB";
    return {};
}

// index STORIES_DIR OUT.txt: the indented tree of prophets, their sub-topics
// and their excerpts, with each node's location text as its data.
int CmdIndex(const std::string& dir, const std::string& out) {
    TStringList lines;
    // Each of stories 1 to 29 gives a top-level node: the prophet's name, a TAB, and the story
    // number padded to three digits.
    for (int n = 1; n <= 29; ++n) {
        lines.push_back(ProphetName(n, 2) + "\t" + ZeroPad(n, 3));
        // topic starts at -1 so the first heading becomes topic 0; excerpt counts through the
        // whole story, not per topic.
        int topic = -1, excerpt = 0;
        const std::string file = StoryFile(dir, n);
        const TStringList story = ReadPlain(file);
        for (size_t i = 0; i < story.size(); ++i) {
            std::string line = Trim(story[i]);
            // One line may carry both a heading and an excerpt marker; the heading node is then
            // added first.
            if (Contains("<[", line)) {
                ++topic;
                std::string title = TextBetween(line, "<[", "]>");
                // index stops at the first bad title and reports it as FILE:LINE, with lines
                // counted from 1.
                if (std::string why = TitleTreeProblem(title); !why.empty())
                    throw EConvertError(file + ":" + std::to_string(i + 1) + ": " + why);
                // One leading blank makes a heading a child of the prophet; two make an excerpt a
                // child of the heading before it.
                lines.push_back(" " + title + "\t" + FormatTopicLocation(n, topic));
            }
            if (Contains("<<", line)) {
                lines.push_back("  " + FormatVerseRange(ParseExcerptMarker(line), true) + "\t" +
                                FormatExcerptLocation(n, excerpt));
                ++excerpt;
            }
        }
    }
    WritePlain(out, lines);
    return 0;
}

void Problem(TStringList& problems, const std::string& file, size_t line, const std::string& what) {
    // line is a 0-based index and is printed 1-based.
    problems.push_back(file + ":" + std::to_string(line + 1) + ": " + what);
}

// "line N: what" from the module checks, as "FILE:N: what" like the rest.
std::string AtLine(const std::string& file, const std::string& problem) {
    std::string p = problem.rfind("line ", 0) == 0 ? problem.substr(5) : problem;
    return file + ":" + p;
}

void CheckStory(const std::string& file, TStringList& problems) {
    TStringList lines;
    // Problems are collected rather than thrown, so one run reports every fault in every file.
    if (!ReadFileLines(file, lines)) {
        problems.push_back(file + ": missing");
        return;
    }
    std::vector<std::pair<std::string, size_t>> titles;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = Trim(lines[i]);
        if (Contains("<[", line)) {
            std::string t = TextBetween(line, "<[", "]>");
            if (t.empty()) Problem(problems, file, i, "heading without a title");
            if (std::string why = TitleTreeProblem(t); !why.empty()) Problem(problems, file, i, why);
            // Two titles clash when one begins the other, so equal titles clash too. Each title is
            // compared with all earlier ones and reported at its own line: "Early years abroad"
            // after "Early years" is reported.
            for (const auto& [other, at] : titles)
                if (other.compare(0, t.size(), t) == 0 || t.compare(0, other.size(), other) == 0)
                    Problem(problems, file, i,
                            "heading \"" + t + "\" equals or begins the heading \"" + other + "\" of line " +
                                std::to_string(at + 1));
            titles.emplace_back(t, i);
        }
        if (Contains("<<", line)) {
            // An excerpt before any heading is reported, and its verses are still checked.
            if (titles.empty()) Problem(problems, file, i, "excerpt before the first heading");
            try {
                TQuranVerseRange r = ParseExcerptMarker(line);
                // Verse bounds are checked against FromSurah's verse count only, and FromVerse
                // must not exceed ToVerse.
                if (!IsValidSurah(r.FromSurah))
                    Problem(problems, file, i, "excerpt names no surah: " + line);
                else if (r.FromVerse < 1 || r.ToVerse > VerseCount(r.FromSurah) || r.FromVerse > r.ToVerse)
                    Problem(problems, file, i, "excerpt names verses that do not exist: " + line);
            } catch (const std::exception&) {
                // Any exception from parsing the marker is reported as non-numeric verses.
                Problem(problems, file, i, "excerpt verses are not numbers: " + line);
            }
        }
    }
    if (titles.empty()) problems.push_back(file + ": no heading");
}

bool IsLibraryFile(const std::string& path) {
    // Accepts ".dll" in any letter case at the end of the path, but not a directory with such a
    // name.
    return path.size() >= 4 && SameText(path.substr(path.size() - 4), ".dll") &&
           !std::filesystem::is_directory(path);
}

// Prints every problem and then their count; the exit code is 1 if there are any, otherwise 0.
int ReportProblems(const TStringList& problems) {
    for (const auto& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    if (!problems.empty()) {
        std::fprintf(stderr, "halvora-pack check: %zu problem(s)\n", problems.size());
        return 1;
    }
    return 0;
}

// A translation source: source.txt names the npm package, the JSON file in it
// and the keys of a verse's text and of its Arabic; corrections.txt mends the
// translation's glitches (the Arabic is packed as it is).
void CheckTranslations(const std::string& dir, TStringList& problems) {
    namespace fs = std::filesystem;
    std::vector<std::string> sources;
    std::error_code ec;
    // The error_code overload does not throw: a missing translations folder yields no entries and
    // the "no translation source" problem below.
    for (const auto& entry : fs::directory_iterator(dir + "/translations", ec))
        if (entry.is_directory()) sources.push_back(entry.path().string());
    if (sources.empty()) problems.push_back(dir + "/translations: no translation source");
    for (const auto& source : sources) {
        std::string file = source + "/source.txt";
        TStringList lines;
        if (!ReadFileLines(file, lines)) {
            problems.push_back(file + ": missing");
        } else {
            // Each key must start a trimmed line and be followed by non-blank text, so "file:"
            // alone on a line does not count.
            for (const char* key : {"package:", "file:", "text:", "arabic:"}) {
                bool found = false;
                for (const auto& l : lines)
                    if (Trim(l).rfind(key, 0) == 0 && !Trim(TextAfter(l, key)).empty()) found = true;
                if (!found) problems.push_back(file + ": no \"" + std::string(key) + "\" line");
            }
        }
        // corrections.txt is checked whether or not source.txt could be read.
        ReadCorrections(source + "/corrections.txt", problems);
    }
}

// A Qur'an module (the translation's scrambled lines or the Arabic text's
// enciphered ones): one resource "QDATA" of type "QDATA", a surah line and
// then "v|text" for every verse, 6350 lines, the enciphered ones UTF-8.
void CheckQuranModule(const std::string& file, TStringList& problems) {
    std::string bytes, data;
    TResourceLibrary lib;
    if (!ReadFileBytes(file, bytes)) {
        problems.push_back(file + ": cannot read");
        return;
    }
    if (!lib.LoadFromBytes(std::move(bytes), file)) {
        problems.push_back(file + ": " + lib.Error());
        return;
    }
    if (!lib.ReadResource("QDATA", "QDATA", data)) {
        problems.push_back(file + ": no resource QDATA of type QDATA");
        return;
    }
    TStringList lines = ReadTextLines(data);
    bool enciphered = true;
    try {
        // Deciphering is tried first, and an EConvertError means the lines are not enciphered. The
        // lines are then taken again from data before unscrambling, so unscrambling starts from
        // the resource's own text.
        DecipherLines(lines);
    } catch (const EConvertError&) {
        // Scrambled text of plain characters is never Base64.
        enciphered = false;
        lines = ReadTextLines(data);
        for (auto& l : lines)
            l = UnscrambleText(l);
    }
    // The checks below index lines by surah offsets, so a wrong line count ends the module's check
    // here.
    if (lines.size() != 6350) {
        problems.push_back(file + ": " + std::to_string(lines.size()) + " lines, expected 6350");
        return;
    }
    for (int s = 1; s <= 114; ++s) {
        const size_t at = static_cast<size_t>(SurahLineOffset(s));
        // The surah's own line must start with its number and a bar, e.g. "2|".
        if (lines[at].rfind(std::to_string(s) + "|", 0) != 0)
            Problem(problems, file, at,
                    "surah " + std::to_string(s) + "'s line does not begin with its number");
        for (int v = 1; v <= VerseCount(s); ++v) {
            const std::string& line = lines[at + static_cast<size_t>(v)];
            const std::string prefix = std::to_string(v) + "|";
            const std::string where = std::to_string(s) + ":" + std::to_string(v);
            // A verse line needs its number, a bar and at least one character after them, so
            // "255|" alone is reported. Only deciphered text is tested for UTF-8, and a U+FFFD in
            // the decoded line counts as invalid.
            if (line.rfind(prefix, 0) != 0 || line.size() == prefix.size())
                Problem(problems, file, at + static_cast<size_t>(v), "verse " + where + " has no text");
            else if (enciphered && DecodeUtf8(line).find(U'\uFFFD') != std::u32string::npos)
                Problem(problems, file, at + static_cast<size_t>(v), "verse " + where + " is not UTF-8");
        }
    }
}

// check DATA_DIR | MODULE.dll: the sources must pack into modules the reader
// accepts; a packed Qur'an module must have the layout the reader reads.
int CmdCheck(const std::string& dir) {
    TStringList problems;
    // A .dll path checks only that module; any other argument is taken as the data folder.
    if (IsLibraryFile(dir)) {
        CheckQuranModule(dir, problems);
        return ReportProblems(problems);
    }
    CheckTranslations(dir, problems);
    // The stories are read from DATA_DIR/stories, whereas index is given the stories folder
    // itself.
    for (int n = 1; n <= 29; ++n)
        CheckStory(StoryFile(dir + "/stories", n), problems);
    std::string glossary = dir + "/glossary.txt";
    TStringList lines;
    // The glossary and document checks report "line N: …", which AtLine turns into FILE:N.
    if (!ReadFileLines(glossary, lines))
        problems.push_back(glossary + ": missing");
    else
        for (const auto& p : CheckGlossarySource(lines))
            problems.push_back(AtLine(glossary, p));
    TStringList docs;
    ListFolder(dir + "/documents/*.txt", faAnyFile, docs);
    // The documents folder must hold at least one .txt file.
    if (docs.empty()) problems.push_back(dir + "/documents: no document");
    for (const auto& d : docs) {
        std::string file = dir + "/documents/" + d;
        TStringList doc;
        if (!ReadFileLines(file, doc)) {
            problems.push_back(file + ": unreadable");
            continue;
        }
        for (const auto& p : CheckDocumentSource(doc))
            problems.push_back(AtLine(file, p));
    }
    return ReportProblems(problems);
}

// document SRC.txt OUT.dbi
int CmdDocument(const std::string& src, const std::string& out) {
    TStringList plain = ReadPlain(src);
    // Only the first problem is raised, as FILE:N; check lists them all.
    TStringList problems = CheckDocumentSource(plain);
    if (!problems.empty()) throw EConvertError(AtLine(src, problems.front()));
    WriteFileLines(out, PackMainDocument(plain));
    return 0;
}

// signatures OUT.cpp NAME=FILE...: the expected signature of each shipped file.
int CmdSignatures(const std::vector<std::string>& args) {
    // args: OUT.cpp NAME=FILE...
    std::ostringstream cpp;
    // A fixed header and include, then one constant per NAME=FILE pair.
    cpp << "// Written by the build from the packed module files.\n"
        << "#include \"storage/signatures.h\"\n\n";
    for (size_t i = 1; i < args.size(); ++i) {
        // A pair with an empty name or an empty file is rejected, such as "=x.dll" or "SigX=".
        std::string name = TextBefore(args[i], "="), file = TextAfter(args[i], "=");
        if (name.empty() || file.empty()) throw EConvertError("expected NAME=FILE: " + args[i]);
        std::string sig = FileSignature(file);
        if (sig.empty()) throw EInOutError("cannot read " + file);
        // Each pair becomes a line like const char* const SigX = "…"; the name has to be a C++
        // identifier for the output to compile.
        cpp << "const char* const " << name << " = \"" << sig << "\";\n";
    }
    std::string text = cpp.str();
    // A missing output file fails the read, so it counts as changed and is written.
    std::string old;
    // Rewriting an unchanged file would rebuild everything that links it.
    if (!ReadFileBytes(args[0], old) || old != text) WriteFileAtomic(args[0], text);
    return 0;
}

// RunPackCommand has already checked the argument count against the registration, so the indexed
// arguments exist.
int RunRecitation(const std::vector<std::string>& a) {
    return CmdRecitation(a[0]);
}
int RunIndex(const std::vector<std::string>& a) {
    return CmdIndex(a[0], a[1]);
}
int RunCheck(const std::vector<std::string>& a) {
    return CmdCheck(a[0]);
}
int RunDocument(const std::vector<std::string>& a) {
    return CmdDocument(a[0], a[1]);
}

const TPackCommandRegistration kRecitation{
    {"recitation", "recitation OUT.txt", "the plain recitation data lines", 1, 1, RunRecitation}};
const TPackCommandRegistration kIndex{
    {"index", "index STORIES_DIR OUT.txt", "the plain index tree of the stories", 2, 2, RunIndex}};
const TPackCommandRegistration kCheck{{"check", "check DATA_DIR | MODULE.dll",
                                       "check the edition's sources before packing, or a Qur'an module", 1, 1,
                                       RunCheck}};
const TPackCommandRegistration kDocument{
    {"document", "document SRC.txt OUT.dbi", "pack a main document", 2, 2, RunDocument}};
// At least OUT.cpp and one pair, and SIZE_MAX allows any number of pairs; CmdSignatures takes the
// whole argument list directly.
const TPackCommandRegistration kSignatures{{"signatures", "signatures OUT.cpp NAME=FILE...",
                                            "write the expected signatures of packed files", 2, SIZE_MAX,
                                            CmdSignatures}};

} // namespace
