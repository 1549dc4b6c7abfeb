// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/quran.h"

#include "app/appbase.h"
#include "content/quranarabic.h"
#include "platform/resources.h"
#include "platform/uihooks.h"
#include "storage/cipher.h"
#include "storage/modules.h"
#include "storage/readahead.h"
#include "storage/tree.h"
#include "util/errors.h"
#include "util/fileutils.h"

const char* const kQuranModuleFile = "DAZaruro2.dll";

namespace {
// The index is created during static initialisation and freed at program exit. Being const, the
// pointer can never be reset or replaced.
const std::unique_ptr<TQuranIndexHelper> gQuranIndex = std::make_unique<TQuranIndexHelper>();
} // namespace

TQuranIndexHelper* QuranIndexHelper() {
    // Hands out the pointer without passing ownership; the object lives until exit.
    return gQuranIndex.get();
}

std::string TQuranHelper::SurahHeading(int surah) {
    return SurahTitle(surah, 2);
}

std::string TQuranHelper::VerseTextByRef(const std::string& ref) {
    int surah = 0, verse = 0;
    // The numbers start at 0, so whatever ParseVerseRef does not fill reaches VerseText as 0.
    ParseVerseRef(ref, surah, verse);
    return VerseText(surah, verse);
}

int TQuranHelper::FindInVerse(int surah, int verse, const std::string& word, bool wholeWord,
                              bool caseSensitive) {
    // The search starts at position 0 of the verse text. A bad surah or verse raises VerseText's
    // error here too.
    return FindFrom(word, VerseText(surah, verse), 0, wholeWord, caseSensitive);
}

TQuranDLLHelper::TQuranDLLHelper(std::string moduleFile, std::string expectedSignature, bool rightToLeft)
    : FModuleFile(std::move(moduleFile)), FExpectedSignature(std::move(expectedSignature)),
      FRightToLeft(rightToLeft) {
    // Inside this constructor, the virtual call goes to TQuranDLLHelper::Verify, even for an
    // object of a further derived type.
    Verify();
}

TQuranDLLHelper::~TQuranDLLHelper() = default;

std::string TQuranDLLHelper::GetName() {
    return "Internal Qur'an Translation";
}

bool VerifyQuranModuleFile(const std::string& moduleFile, const std::string& expectedSignature) {
    // Module files are found beside the program, whatever the current folder.
    std::string path = ProgramFolder() + moduleFile;
    // A missing file fails before any signature is computed or shown.
    if (FileByteCount(path) < 0) {
        FatalVerificationFailure();
        return false;
    }
    std::string sig = FileSignature(path);
    // The signature is shown in the dialog before the comparison, whether or not it matches.
    ShowVerifyItemText(sig);
    bool ok = sig == expectedSignature;
    if (!ok) FatalVerificationFailure();
    return ok;
}

bool TQuranDLLHelper::Verify() {
    return VerifyQuranModuleFile(FModuleFile, FExpectedSignature);
}

void TQuranDLLHelper::Load() {
    // Once a failure has been shown, loading is skipped entirely. Each call replaces the previous
    // resource handle.
    if (FailureShown()) return;
    FModuleHandle = std::make_unique<TResourceLibrary>();
    FModuleHandle->Open(ProgramFolder() + FModuleFile);
    std::string bytes;
    if (!FModuleHandle->ReadResource("QDATA", "QDATA", bytes)) {
        FatalVerificationFailure();
        return;
    }
    TStringList lines;
    // Lines read ahead under the key "file:QDATA" are used when present; otherwise they are parsed
    // from the resource bytes.
    if (!TakeReadAhead(FModuleFile + ":QDATA", bytes, lines)) lines = ReadTextLines(bytes);
    ProcessMessages();
    FLines = std::move(lines); // the list is not used again: a copy would only cost time
    ProcessMessages();
    // FLines is already filled when this check returns, so only the progress display is missed.
    if (!AppfrmInit) {
        ShowPlainMessage("AppfrmInit Base Class is Nil!");
        return;
    }
    // The progress maximum is the last line index. With no lines, last is -1 and the loop does not
    // run.
    int32_t last = static_cast<int32_t>(FLines.size()) - 1;
    AppfrmInit->SetProgressMax(last);
    for (int32_t i = 0; i <= last; ++i)
        AppfrmInit->SetProgress(i);
}

std::string TQuranDLLHelper::VerseText(int surah, int verse) {
    if (!IsValidSurah(surah)) throw ERangeError();
    int64_t index = static_cast<int64_t>(SurahLineOffset(surah)) + verse;
    if (index > INT32_MAX || index < INT32_MIN) throw EIntOverflow();
    if (index < 0 || index >= static_cast<int64_t>(FLines.size()))
        throw ERangeError("List index out of bounds (" + std::to_string(index) + ")");
    std::string line = UnscrambleText(FLines[static_cast<size_t>(index)]);
    // The verse text follows its number and "|": for verse 3, everything after "3|".
    std::string text = TextAfter(line, std::to_string(verse) + "|");
    if (FRightToLeft) text = "<BDO DIR=RTL>" + text + "</BDO>";
    return text;
}

std::string VerseHtml(TQuranHelper& module, int surah, int verse, const std::string& image, bool audio,
                      bool bold, bool numbered, TQuranArabicHelper* arabic) {
    std::string ref = FormatVerseRef(surah, verse);
    // Unnumbered verses return the bare text, with no reference, audio link or Arabic.
    if (!numbered) return module.VerseText(surah, verse);
    std::string html = bold ? "<B>" + ref + "</B> " + module.VerseText(surah, verse)
                            : ref + " " + module.VerseText(surah, verse);
    // The audio link, which targets "RAUDIO_" plus the reference, appears only when both bold and
    // audio are set.
    if (bold && audio)
        html = "<A HREF=\"RAUDIO_" + ref + "\"><IMG BORDER=\"0\" SRC=\"" + image +
               "\" ALT=\"Remote Audio\"></A>" + html;
    // The Arabic is a paragraph of its own above the English, which keeps to
    // the left to right of its own paragraph (a block after a right-to-left
    // one would take its direction).
    if (arabic) html = ArabicVerseHtml(*arabic, surah, verse) + "<DIV DIR=LTR ALIGN=LEFT>" + html + "</DIV>";
    // This break is added last, so it stands before the Arabic paragraph as well.
    if (bold && audio) html = "<BR>" + html;
    return html;
}

std::string ExcerptHtml(TQuranHelper& module, const TQuranVerseRange& range, const std::string& image,
                        bool audio, bool bold, TQuranArabicHelper* arabic) {
    // A single verse goes straight to VerseHtml, numbered.
    if (IsSingleVerse(range))
        return VerseHtml(module, range.FromSurah, range.FromVerse, image, audio, bold, true, arabic);
    std::string html;
    // All verses are taken from FromSurah. When ToVerse is below FromVerse, the result is empty.
    for (int v = range.FromVerse; v <= range.ToVerse; ++v) {
        // The Arabic's paragraph keeps the verses apart: a blank line more would part them too far.
        if (v != range.FromVerse && !arabic) html += "\r\n\r\n";
        html += VerseHtml(module, range.FromSurah, v, image, audio, bold, true, arabic);
    }
    return html;
}
