// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/glossary.h"

#include "storage/cipher.h"
#include "storage/modules.h"
#include "util/errors.h"
#include "util/fileutils.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

const char* const kTermMarker = "<<T:";
const char* const kAltMarker = "|<<O:";
const char* const kPreferredMarker = "<<RW:";
const char* const kAltPreferredJoin = ">>|<<RW:";
const char* const kPMarker = "[P]";

bool IsTermLine(std::string_view line) {
    return line.find(kTermMarker) != std::string_view::npos;
}

// Every comma followed by exactly one space.
std::string NormaliseCommas(std::string_view text) {
    // Traced on "a,  b, c,d": the first step gives "a,b, c,d", the second "a,b,c,d" and the last
    // "a, b, c, d". The headword is normalised this way in both ReadTermLine and
    // CheckGlossarySource, so their comparisons agree.
    std::string s = ReplaceAll(text, ",  ", ",");
    s = ReplaceAll(s, ", ", ",");
    return ReplaceAll(s, ",", ", ");
}

// The headword is cut before "[P]" is removed, which is why TermLineProblem rejects a "[P]" inside
// it. PFlag only records that the marker was present somewhere on the line.
TGlossaryTerm ReadTermLine(std::string line) {
    TGlossaryTerm t;
    t.Term = NormaliseCommas(TextBetween(line, kTermMarker, ">>"));
    t.PFlag = line.find(kPMarker) != std::string::npos;
    // The marker is taken out before the spellings are cut, so it never ends up in AltSpellings or
    // PreferredSpellings.
    if (t.PFlag) line = RemoveAll(line, kPMarker);
    // With a preferred field, the alternates end where ">>|<<RW:" begins and the preferred
    // spellings are everything after it. Without one, the alternates are the rest of the line
    // after "|<<O:", with every ">>" dropped.
    if (line.find(kPreferredMarker) != std::string::npos) {
        t.AltSpellings = TextBetween(line, kAltMarker, kAltPreferredJoin);
        t.PreferredSpellings = RemoveAll(TextAfter(line, kAltPreferredJoin), ">>");
    } else {
        t.AltSpellings = RemoveAll(TextAfter(line, kAltMarker), ">>");
    }
    return t;
}

// substr clamps to the string's length, so a string shorter than the prefix compares a shorter
// text and gives false.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Why a term line is not of the form
// "<<T:" headword ">>|<<O:" alternates ">>" ["|<<RW:" preferred ">>"], with
// "[P]" anywhere; empty when it is.
std::string TermLineProblem(std::string_view line) {
    // This is checked on the raw line, because once "[P]" is removed below, a headword that held
    // it would look valid.
    if (TextBetween(line, kTermMarker, ">>").find(kPMarker) != std::string::npos)
        return "the marker \"[P]\" stands inside the headword";
    // The fixed offsets below count from the first character of this trimmed, marker-free text.
    // The numbers 4, 5 and 6 are the lengths of "<<T:", "|<<O:" and "|<<RW:".
    std::string s = Trim(RemoveAll(line, kPMarker));
    if (!StartsWith(s, kTermMarker)) return "a term line must start with \"<<T:\"";
    // Traced on "<<T:Ayah>>|<<O:Aya>>": end is 8 and the headword is "Ayah". rest becomes "Aya>>",
    // its ">>" is at 3, and nothing is left, so there is no problem.
    size_t end = s.find(">>", 4);
    if (end == std::string::npos) return "the headword has no closing \">>\"";
    if (Trim(s.substr(4, end - 4)).empty()) return "the headword is empty";
    std::string rest = s.substr(end + 2);
    if (!StartsWith(rest, kAltMarker)) return "no \"|<<O:\" field after the headword";
    rest = rest.substr(5);
    end = rest.find(">>");
    if (end == std::string::npos) return "the alternate spellings have no closing \">>\"";
    rest = rest.substr(end + 2);
    if (rest.empty()) return {};
    if (!StartsWith(rest, "|<<RW:")) return "unexpected text after the alternate spellings: " + rest;
    rest = rest.substr(6);
    end = rest.find(">>");
    // The first ">>" of the preferred field must be the line's last two characters. "X>>" passes
    // (end 1, size 3), but "X>>Y" fails.
    if (end == std::string::npos || end + 2 != rest.size())
        return "the preferred spellings must end the line with \">>\"";
    return {};
}

} // namespace

// Traced: 8 lines give 4; 11 give half 5, raised to 6; 5 give 2. The table is sized from the line
// count before any line is deciphered. Term lines beyond this size land in SkippedLines.
int GlossaryTableSize(int lineCount) {
    if (lineCount <= 0) return 0;
    int half = lineCount / 2;
    if (lineCount % 2 == 0) return half;
    return half % 2 == 0 ? half : half + 1;
}

TGlossaryHelper::TGlossaryHelper(std::string fileName, std::string expectedSignature)
    : FileName(std::move(fileName)), FExpectedSignature(std::move(expectedSignature)) {}

// Everything is built in locals and assigned to the members only at the end. A throw from reading
// or deciphering therefore leaves Terms, SkippedLines and Loaded as they were.
void TGlossaryHelper::Load() {
    TStringList lines;
    // Plain files only: a pipe or device would block the reader.
    if (FileByteCount(FileName) < 0 || !ReadFileLines(FileName, lines))
        throw EInOutError("Cannot open file \"" + FileName + "\"");

    // Entries that no term line fills stay default, with an empty Term. These are the empty
    // entries at the end of the table.
    std::vector<TGlossaryTerm> terms(static_cast<size_t>(GlossaryTableSize(static_cast<int>(lines.size()))));
    std::vector<int> skipped;
    size_t n = 0;
    // The entry that meaning lines belong to; -1 before the first term line
    // and after a term line the table has no room for, so that a stray
    // meaning never overwrites another entry's.
    int current = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line is deciphered under its position in the file, so lines must be taken in file
        // order and none dropped before this call.
        std::string line = DecipherText(lines[i], static_cast<int32_t>(i));
        if (!IsTermLine(line)) {
            // A second meaning line for the same term replaces the first. With the lines T, M1,
            // M2, entry 0 ends with M2.
            if (current >= 0)
                terms[static_cast<size_t>(current)].Meaning = std::move(line);
            else
                skipped.push_back(static_cast<int>(i));
            continue;
        }
        // Traced on the three lines T, T, T: the table size is 2, so the third term line is
        // skipped, and current becomes -1 so that a meaning after it is skipped too.
        if (n >= terms.size()) {
            skipped.push_back(static_cast<int>(i));
            current = -1;
            continue;
        }
        terms[n] = ReadTermLine(std::move(line));
        current = static_cast<int>(n);
        ++n;
    }
    Terms = std::move(terms);
    FSkippedLines = std::move(skipped);
    Loaded = true;
}

// Load sets Loaded only when it succeeds, so the return after the call reports success. A failed
// load leaves Loaded false and is tried again on the next look-up.
bool TGlossaryHelper::EnsureLoaded() {
    if (Loaded) return true;
    try {
        Load();
    } catch (const std::exception&) {
        // The verification reports a missing or damaged glossary; a look-up
        // simply finds nothing.
        return false;
    }
    return Loaded;
}

bool TGlossaryHelper::Verify() {
    std::string actual = FileSignature(FileName);
    // A missing file has the empty signature: it fails even an empty expectation.
    bool ok = !actual.empty() && actual == FExpectedSignature;
    // The failure handler runs before false is returned, so callers only see the result after it
    // has been reported.
    if (!ok) FatalVerificationFailure();
    return ok;
}

void TGlossaryHelper::FillTerms(TStringList& list) const {
    list.clear();
    list.reserve(Terms.size());
    for (const auto& t : Terms)
        list.push_back(t.Term);
}

// Returns a copy, checked against Count(). Before a load, every index is out of bounds.
TGlossaryTerm TGlossaryHelper::GetTerm(int index) const {
    if (index < 0 || index >= Count())
        throw ERangeError("Glossary index out of bounds (" + std::to_string(index) + ")");
    return Terms[static_cast<size_t>(index)];
}

// The first match in table order wins. An entry whose headword repeats an earlier one, in any
// letter case, is therefore never returned; CheckGlossarySource reports exactly this case.
int TGlossaryHelper::FindTerm(std::string_view word) {
    if (!EnsureLoaded()) return -1;
    // An empty word would name the empty entries at the end of the table.
    if (Trim(word).empty()) return -1;
    std::string upper = UpperCase(word);
    for (size_t i = 0; i < Terms.size(); ++i) {
        const TGlossaryTerm& t = Terms[i];
        // The tests run in this order: exact headword, then upper-cased headword, then each
        // comma-separated alternate compared without regard to case. The word is trimmed only for
        // the emptiness test, not for these comparisons.
        if (t.Term == word || UpperCase(t.Term) == upper ||
            (!t.AltSpellings.empty() && IndexOfSameText(SplitCommas(t.AltSpellings), word) >= 0))
            return static_cast<int>(i);
    }
    return -1;
}

// Traced: "Prophet's" becomes "Prophet". "Imams" fails as it stands and is then tried as "Imam".
// Every "'s" in the word is removed, not only a final one.
int TGlossaryHelper::LookupWord(std::string_view word) {
    std::string w = Trim(word);
    if (w.empty()) return -1;
    // A typographic apostrophe (Windows-1252 0x92) is the headwords' plain one.
    std::replace(w.begin(), w.end(), '\x92', '\'');
    // The emptiness test comes first, so a blank word returns without loading the file.
    if (!EnsureLoaded()) return -1;
    if (w.find("'s") != std::string::npos) w = RemoveAll(w, "'s");
    int i = FindTerm(w);
    if (i != -1) return i;
    char last = LastChar(w);
    if (last == 's' || last == 'S') return FindTerm(std::string_view(w).substr(0, w.size() - 1));
    return -1;
}

// FindTerm loads the file if needed. An unknown word is returned unchanged with PreferredUsed
// false.
TProperSpelling TGlossaryHelper::ProperSpelling(std::string_view word, bool usePreferred) {
    TProperSpelling r;
    int i = FindTerm(word);
    if (i < 0) {
        r.Spelling = std::string(word);
        return r;
    }
    const TGlossaryTerm& t = Terms[static_cast<size_t>(i)];
    r.Spelling = t.Term;
    if (usePreferred && !t.PreferredSpellings.empty()) {
        r.PreferredUsed = true;
        // Only the first comma-separated preferred spelling is used. Preferred spellings "Quran,
        // Koran" give "Quran".
        size_t comma = t.PreferredSpellings.find(',');
        r.Spelling =
            comma == std::string::npos ? t.PreferredSpellings : t.PreferredSpellings.substr(0, comma);
    }
    return r;
}

// GetTerm raises ERangeError for a bad index, and the file is not loaded here. The pieces are
// joined with CR LF, the alternates block appears only when there are alternates, and the
// meaning's HTML goes in as it is stored.
std::string TGlossaryHelper::TermPage(int index, uint32_t colour) const {
    TGlossaryTerm t = GetTerm(index);
    TStringList lines;
    lines.push_back(FontTag("Verdana", "2", HtmlColor(colour)));
    lines.push_back("<B>" + t.Term + "</B>");
    lines.push_back("<HR NOSHADE COLOR=Silver SIZE=1");
    lines.push_back("</FONT>");
    if (!t.AltSpellings.empty()) {
        lines.push_back(FontTag("Verdana", "1", "Black"));
        lines.push_back("<B>Alternate Spellings</B><BR>");
        lines.push_back("</FONT>");
        lines.push_back("<I>" + t.AltSpellings + "</I>" + "<BR><BR>");
    }
    lines.push_back(FontTag("Verdana", "1", "Black"));
    lines.push_back("<BB><B>Meaning</B></BB><BR><BR>");
    lines.push_back(t.Meaning);
    lines.push_back("</FONT>");
    std::string page;
    for (const auto& l : lines)
        page += l + "\r\n";
    return page;
}

// ---------------------------------------------------------------------------
// Authoring

TStringList CheckGlossarySource(const TStringList& plain) {
    TStringList problems;
    auto problem = [&](size_t index, const std::string& text) {
        problems.push_back("line " + std::to_string(index + 1) + ": " + text);
    };
    if (plain.empty()) problem(0, "the glossary is empty");
    // Keys are the upper-cased, comma-normalised headwords, the same equivalence FindTerm uses. A
    // later duplicate is therefore an entry no look-up can reach.
    std::map<std::string, size_t> headwords; // upper-case headword -> line
    long lastTerm = -1;
    bool haveMeaning = false;
    for (size_t i = 0; i < plain.size(); ++i) {
        const std::string& line = plain[i];
        if (IsTermLine(line)) {
            // A term line that directly follows another term line reports the missing meaning
            // against the earlier term's line.
            if (lastTerm >= 0 && !haveMeaning)
                problem(static_cast<size_t>(lastTerm), "the term has no meaning line after it");
            std::string why = TermLineProblem(line);
            if (!why.empty()) {
                problem(i, why);
            } else {
                std::string key = UpperCase(NormaliseCommas(TextBetween(line, kTermMarker, ">>")));
                // emplace keeps the first line number when the key already exists, so every later
                // duplicate names the first occurrence.
                auto [it, fresh] = headwords.emplace(key, i);
                if (!fresh)
                    problem(i, "the headword is already on line " + std::to_string(it->second + 1) +
                                   "; this entry could never be found");
            }
            // lastTerm moves even for a malformed term line, so its meaning line is not also
            // reported as having no term above it.
            lastTerm = static_cast<long>(i);
            haveMeaning = false;
            continue;
        }
        // The checks are ordered: a line that looks like a term line without "<<T:", then a
        // meaning with no term line above it, then a second meaning, then an empty meaning. Only
        // the first that applies is reported.
        if (StartsWith(Trim(line), "<<") && line.find(kAltMarker) != std::string::npos)
            problem(i, "looks like a term line but has no \"<<T:\"");
        else if (lastTerm < 0)
            problem(i, "a meaning line with no term line above it");
        else if (haveMeaning)
            problem(i, "a second meaning line for the term of line " + std::to_string(lastTerm + 1) +
                           "; it would replace the first");
        else if (Trim(line).empty())
            problem(i, "the meaning is empty");
        // This is set even for lines that were reported. In a run of meaning lines, each one after
        // the first is reported as a second meaning.
        haveMeaning = true;
    }
    // The last term has no following term line to trigger the check above, so it is checked after
    // the loop.
    if (lastTerm >= 0 && !haveMeaning)
        problem(static_cast<size_t>(lastTerm), "the term has no meaning line after it");
    return problems;
}

// Every problem goes into one message, one per line. Nothing is enciphered unless the source
// passes.
TStringList PackGlossary(const TStringList& plain) {
    TStringList problems = CheckGlossarySource(plain);
    if (!problems.empty()) {
        std::string msg = "The glossary source is not well-formed:";
        for (const auto& p : problems)
            msg += "\n" + p;
        throw EConvertError(msg);
    }
    TStringList stored(plain);
    EncipherLines(stored);
    return stored;
}

void WriteGlossary(const std::string& fileName, const TStringList& plain) {
    // When PackGlossary throws, WriteFileLines is never called, so no file is written.
    WriteFileLines(fileName, PackGlossary(plain));
}
