// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/documents.h"

#include "platform/uihooks.h"

#include "storage/cipher.h"
#include "storage/modules.h"
#include "util/errors.h"
#include "util/fileutils.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

// OpenBuiltInDocuments opens these in this order.
const char* const kBuiltInDocuments[3] = {"Introduction.dbi", "SoftFeat.dbi", "Distribution.dbi"};

namespace {

// Header markers; each field runs from its start marker to the first end
// marker of the line.
const char* const kSigOpen = "<<CRCSL3:";
const char* const kSigClose = ">>+";
const char* const kNameOpen = "<<N:";
const char* const kNameClose = ">>";
const char* const kTitleOpen = "|<<T:";
const char* const kTitleClose = ">>+";
const char* const kPriorityOpen = "<<SORT_PRIORITY:";
const char* const kPriorityClose = ">>|<<";
const char* const kPLOpen = "<<PL:";
const char* const kPLClose = ">>|<<WORDHL:";
const char* const kWordHLOpen = "<<WORDHL:";
const char* const kWordHLClose = ">>|<<FONT:";
const char* const kFontOpen = "<<FONT:";
const char* const kFontClose = ">>+";
const char* const kDescOpen = "<<D:";
const char* const kDescClose = ">>";

// Shared by every document and replaced through SetMainDocHooks.
TMainDocHooks& Hooks() {
    static TMainDocHooks hooks;
    return hooks;
}

// Uses the installed pause, else PauseResponsive.
void Pause(int ms) {
    if (Hooks().Pause)
        Hooks().Pause(ms);
    else
        PauseResponsive(ms);
}

// Compared trimmed and in any letter case. Anything else, including an empty or absent field,
// reads as false.
bool IsTrueFlag(std::string_view value) {
    return SameTextTrimmed(value, "TRUE");
}

// The stored bytes of lines as a file holds them: each line and CR LF.
std::string StoredBytes(const TStringList& lines, size_t from) {
    // Joins each line with CR LF whatever endings the file used. PackMainDocument signs the stored
    // body in this form.
    std::string bytes;
    for (size_t i = from; i < lines.size(); ++i) {
        bytes += lines[i];
        bytes += "\r\n";
    }
    return bytes;
}

// A field is present when both markers are there and the end marker comes
// after the start marker's text (the reader takes the first end marker).
bool HasField(std::string_view line, std::string_view open, std::string_view close) {
    // For example, "<<N:x>>" has a = 0, b = 5, 0 + 4 <= 5, so it is present. ">><<N:" has b = 0,
    // so it is absent.
    size_t a = line.find(open);
    size_t b = line.find(close);
    return a != std::string_view::npos && b != std::string_view::npos && a + open.size() <= b;
}

} // namespace

// Returns the old hooks so that a caller can restore them.
TMainDocHooks SetMainDocHooks(TMainDocHooks hooks) {
    return std::exchange(Hooks(), std::move(hooks));
}

// ---------------------------------------------------------------------------
// TMainDoc

TMainDoc::TMainDoc(const std::string& fileName) : FileName(fileName) {
    // Catches what escapes Load, such as a throw from its size check, which runs before Load's own
    // try.
    try {
        Load();
    } catch (const std::exception&) {
        Valid = false;
    }
}

void TMainDoc::Load() {
    // Set first, so every early return leaves the document invalid.
    Valid = false;
    if (FileByteCount(FileName) < 0) return;
    try {
        TStringList lines;
        if (!ReadFileLines(FileName, lines)) return;
        // A file with fewer than eight lines has no complete header.
        if (lines.size() < static_cast<size_t>(kMainDocHeaderLines)) return;

        int64_t headerSize = 0;
        // Counts each header line as stored plus two for CR LF, before deciphering. For example,
        // eight 50-byte lines give 416. Verify compares the file size with this and passes it to
        // FileSignature.
        for (int i = 0; i < kMainDocHeaderLines; ++i)
            headerSize += static_cast<int64_t>(lines[i].size()) + 2;
        if (headerSize > INT32_MAX) return;
        HeaderSize = static_cast<int32_t>(headerSize);

        for (int i = 0; i < kMainDocHeaderLines; ++i)
            lines[i] = DecipherText(lines[i], i);

        ExpectedSignature = TextBetween(lines[0], kSigOpen, kSigClose);
        DocName = TextBetween(lines[1], kNameOpen, kNameClose);
        Title = TextBetween(lines[1], kTitleOpen, kTitleClose);
        int32_t priority;
        SortPriority =
            TryStrToInt(TextBetween(lines[2], kPriorityOpen, kPriorityClose), priority) ? priority : 100;
        PLFlag = IsTrueFlag(TextBetween(lines[2], kPLOpen, kPLClose));
        WordHighlight = IsTrueFlag(TextBetween(lines[2], kWordHLOpen, kWordHLClose));
        // For example, the field face="Arial" gives <FONT face="Arial">. An empty field gives
        // "<FONT >".
        DocFontTag = "<FONT " + TextBetween(lines[2], kFontOpen, kFontClose) + ">";
        Description = TextBetween(lines[3], kDescOpen, kDescClose);

        // Runs before the body is deciphered. It rereads the file and reports the signature
        // through the hook.
        bool valid = Verify();

        TStringList body(lines.begin() + kMainDocHeaderLines, lines.end());
        for (size_t j = 0; j < body.size(); ++j)
            body[j] = DecipherText(body[j], static_cast<int32_t>(j));
        Body = std::move(body);
        // Set last, so a throw while deciphering the body leaves the document invalid.
        Valid = valid;
    } catch (const std::exception&) {
        Valid = false;
    }
}

bool TMainDoc::Verify() {
    std::string actual;
    // A file cut short since loading no longer reaches past its header.
    int64_t size = FileByteCount(FileName);
    // A file shorter than the header keeps the empty signature.
    if (size >= HeaderSize) actual = FileSignature(FileName, HeaderSize);
    if (Hooks().ShowItemText)
        Hooks().ShowItemText(actual);
    else
        ShowVerifyItemText(actual);
    // An unreadable file has the empty signature; it never passes, even
    // against a header that carries none.
    return !actual.empty() && actual == ExpectedSignature;
}

std::string TMainDoc::BodyText() const {
    return StoredBytes(Body, 0);
}

// ---------------------------------------------------------------------------
// TMainDocManager

void TMainDocManager::Add(std::unique_ptr<TMainDoc> doc) {
    // A null document is ignored.
    if (doc) FDocs.push_back(std::move(doc));
}

bool TMainDocManager::ContainsDoc(const TMainDoc& doc) const {
    // Duplicates are judged by link name alone.
    return IndexOfName(doc.DocName) >= 0;
}

int TMainDocManager::IndexOfName(std::string_view name) const {
    for (size_t i = 0; i < FDocs.size(); ++i)
        if (SameTextTrimmed(FDocs[i]->DocName, name)) return static_cast<int>(i);
    return -1;
}

void TMainDocManager::LoadAll() {
    TStringList names;
    // Lists the names of files with these attributes; each path is rebuilt against the program
    // folder.
    ListFolder(ProgramFolder() + "*.dbi", faReadOnly | faHidden | faSysFile | faArchive, names);
    for (const auto& name : names) {
        std::string path = ProgramFolder() + name;
        // Only regular files: reading a pipe or device would block or never end.
        if (FileByteCount(path) < 0) {
            FSkipped.push_back(name + ": not a plain file");
            continue;
        }
        try {
            auto doc = std::make_unique<TMainDoc>(path);
            // When the built-in documents were added first, their own files are found again here.
            // They are then skipped as already-listed link names.
            if (!doc->Valid)
                FSkipped.push_back(name + ": damaged or incomplete");
            else if (ContainsDoc(*doc))
                FSkipped.push_back(name + ": the link name " + doc->DocName + " is already listed");
            else
                Add(std::move(doc));
        } catch (const std::exception& e) {
            FSkipped.push_back(name + ": " + e.what());
        }
    }
    // Stable, so documents of equal priority keep the order they came in.
    std::stable_sort(FDocs.begin(), FDocs.end(),
                     [](const auto& a, const auto& b) { return a->SortPriority < b->SortPriority; });
}

TMainDoc& TMainDocManager::Items(int index) const {
    if (index < 0 || index >= Count())
        throw ERangeError("List index out of bounds (" + std::to_string(index) + ")");
    return *FDocs[static_cast<size_t>(index)];
}

bool TMainDocManager::Verify() {
    for (auto& doc : FDocs) {
        // Each result is ignored. The pause of 200 ms follows every document, the last one
        // included.
        doc->Verify();
        Pause(200);
    }
    return true;
}

void OpenBuiltInDocuments(TMainDocManager& manager) {
    for (const char* name : kBuiltInDocuments) {
        auto doc = std::make_unique<TMainDoc>(ProgramFolder() + name);
        // Execution continues after this call, so the document is still marked and added.
        if (!doc->Valid) FatalVerificationFailure();
        doc->MarkBuiltIn();
        manager.Add(std::move(doc));
    }
}

// ---------------------------------------------------------------------------
// Placeholders

std::string MainDocProgramFile() {
    const std::string exe = ProgramFilePath();
    // An empty program path falls back to the name "halvora".
    const std::string name =
        exe.empty() ? std::string("halvora") : std::filesystem::path(exe).filename().string();
    return ProgramFolder() + name;
}

std::string ExpandPlaceholders(std::string_view text, std::string_view versionText) {
    std::string out = ReplaceAll(text, "<VER>", versionText);
    // MainDocProgramFile is called only when the marker is present.
    if (out.find("<APP_IMG>") != std::string::npos)
        out = ReplaceAll(out, "<APP_IMG>", "res://" + MainDocProgramFile());
    return out;
}

// ---------------------------------------------------------------------------
// Authoring

TStringList CheckDocumentSource(const TStringList& plain) {
    TStringList problems;
    auto problem = [&](size_t index, const std::string& text) {
        // Lines are numbered from 1 for the author.
        problems.push_back("line " + std::to_string(index + 1) + ": " + text);
    };
    if (plain.size() < static_cast<size_t>(kMainDocHeaderLines)) {
        problem(plain.size(), "the header ends here; it needs " + std::to_string(kMainDocHeaderLines) +
                                  " lines before the body");
    }
    struct Field {
        size_t line;
        const char* open;
        const char* close;
        const char* what;
    };
    const Field fields[] = {
        {0, kSigOpen, kSigClose, "signature"}, {1, kNameOpen, kNameClose, "link name"},
        {1, kTitleOpen, kTitleClose, "title"}, {2, kPriorityOpen, kPriorityClose, "sort priority"},
        {2, kPLOpen, kPLClose, "PL flag"},     {2, kWordHLOpen, kWordHLClose, "WORDHL flag"},
        {2, kFontOpen, kFontClose, "font"},    {3, kDescOpen, kDescClose, "description"},
    };
    for (const auto& f : fields) {
        // A field on a missing line is not reported again.
        if (f.line >= plain.size()) continue;
        if (!HasField(plain[f.line], f.open, f.close))
            problem(f.line,
                    std::string("no ") + f.what + " field (\"" + f.open + "\" ... \"" + f.close + "\")");
    }
    if (plain.size() > 1 && HasField(plain[1], kNameOpen, kNameClose)) {
        std::string name = TextBetween(plain[1], kNameOpen, kNameClose);
        if (Trim(name).empty())
            problem(1, "the link name is empty");
        else if (name.find("MDOC_") == std::string::npos)
            problem(1, "the link name " + name + " does not contain \"MDOC_\"; no page link could reach it");
    }
    if (plain.size() > 2) {
        const std::string& line = plain[2];
        int32_t priority;
        if (HasField(line, kPriorityOpen, kPriorityClose) &&
            !TryStrToInt(TextBetween(line, kPriorityOpen, kPriorityClose), priority))
            problem(2, "the sort priority is not a whole number");
        // Dropping "<<" makes the message read, for example, the PL: value "yes".
        for (auto [open, close] : {std::pair{kPLOpen, kPLClose}, std::pair{kWordHLOpen, kWordHLClose}}) {
            if (!HasField(line, open, close)) continue;
            std::string v = TextBetween(line, open, close);
            if (!SameTextTrimmed(v, "TRUE") && !SameTextTrimmed(v, "FALSE"))
                problem(2, std::string("the ") + std::string(open).substr(2) + " value \"" + v +
                               "\" is neither TRUE nor FALSE");
        }
    }
    return problems;
}

TStringList PackMainDocument(const TStringList& plain) {
    // Checks first. Its success guarantees the markers that the signature splice below looks for.
    TStringList problems = CheckDocumentSource(plain);
    if (!problems.empty()) {
        std::string msg = "The document source is not well-formed:";
        for (const auto& p : problems)
            msg += "\n" + p;
        throw EConvertError(msg);
    }
    TStringList stored(plain);
    for (size_t j = kMainDocHeaderLines; j < stored.size(); ++j)
        stored[j] = EncipherText(plain[j], static_cast<int32_t>(j - kMainDocHeaderLines));
    // The signature covers the enciphered body with CR LF endings.
    std::string sig = BytesSignature(StoredBytes(stored, kMainDocHeaderLines));

    // The reader takes the text between the start marker and the first end
    // marker of the line: put the signature exactly there.
    std::string& line0 = stored[0];
    size_t start = line0.find(kSigOpen) + std::string_view(kSigOpen).size();
    size_t end = line0.find(kSigClose);
    // Whatever stood between the markers is replaced by the signature.
    line0 = line0.substr(0, start) + sig + line0.substr(end);

    // The header is enciphered last, after the signature is in place, mirroring Load's order of
    // deciphering the header before reading its fields.
    for (int i = 0; i < kMainDocHeaderLines; ++i)
        stored[i] = EncipherText(stored[i], i);
    return stored;
}

void WriteMainDocument(const std::string& fileName, const TStringList& plain) {
    // A failure while packing or writing propagates to the caller.
    WriteFileLines(fileName, PackMainDocument(plain));
}
