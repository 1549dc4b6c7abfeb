// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/quranarabic.h"

#include "content/arabic.h"
#include "content/surahs.h"
#include "platform/resources.h"
#include "storage/cipher.h"
#include "storage/modules.h"
#include "util/errors.h"
#include "util/fileutils.h"

const char* const kArabicModuleFile = "DAQuranAr.dll";
const char* const kArabicFontFaces = "Amiri Quran,Amiri,Noto Naskh Arabic,Scheherazade New,DejaVu Sans";

namespace {

// 114 surah lines plus 6236 verse lines make 6350; Load rejects a module with any other line
// count.
constexpr size_t kModuleLines = 6350;

} // namespace

TQuranArabicHelper::TQuranArabicHelper(std::string moduleFile, std::string expectedSignature)
    : FModuleFile(std::move(moduleFile)), FExpectedSignature(std::move(expectedSignature)) {}

TQuranArabicHelper::~TQuranArabicHelper() = default;

std::string TQuranArabicHelper::GetName() {
    return "Qur'an Arabic Text Module";
}

bool TQuranArabicHelper::Verify() {
    return VerifyQuranModuleFile(FModuleFile, FExpectedSignature);
}

void TQuranArabicHelper::Load() {
    // Returns without reading when an earlier call already ran or FailureShown() holds, so a
    // failed module is never read twice.
    if (FLoaded || FailureShown()) return;
    FLoaded = true; // one attempt: a failure has been reported by the time it returns
    // One read serves the check and the reading: the file checked is the file read.
    std::string bytes;
    if (!ReadFileBytes(ProgramFolder() + FModuleFile, bytes) || BytesSignature(bytes) != FExpectedSignature) {
        FatalVerificationFailure();
        return;
    }
    TResourceLibrary library;
    std::string data;
    // The checked bytes are moved into the library, so the resource comes from exactly the bytes
    // whose signature matched.
    if (!library.LoadFromBytes(std::move(bytes), FModuleFile) ||
        !library.ReadResource("QDATA", "QDATA", data)) {
        FatalVerificationFailure();
        return;
    }
    TStringList lines = ReadTextLines(data);
    if (lines.size() != kModuleLines) {
        FatalVerificationFailure();
        return;
    }
    // On any failure above FLines stays empty, so VerseText later throws its range error and
    // ReadAllVerses returns nothing.
    FLines = std::move(lines);
    // FPlain and FDeciphered are sized to match FLines so PlainLine can index all three alike; no
    // line is deciphered yet.
    FPlain.assign(FLines.size(), {});
    FDeciphered.assign(FLines.size(), false);
}

// Deciphers a line at most once and keeps the result, keyed by the line's own index; it does no
// bounds check, so the caller must pass an index below FLines.size().
std::string TQuranArabicHelper::PlainLine(size_t index) {
    if (!FDeciphered[index]) {
        FPlain[index] = DecipherText(FLines[index], static_cast<int32_t>(index));
        FDeciphered[index] = true;
    }
    return FPlain[index];
}

std::string TQuranArabicHelper::VerseText(int surah, int verse) {
    Load();
    if (!IsValidSurah(surah)) throw ERangeError();
    int64_t index = static_cast<int64_t>(SurahLineOffset(surah)) + verse;
    if (index > INT32_MAX || index < INT32_MIN) throw EIntOverflow();
    if (index < 0 || index >= static_cast<int64_t>(FLines.size()))
        throw ERangeError("List index out of bounds (" + std::to_string(index) + ")");
    // The stored line starts with "255|" for verse 255; the text after that prefix is the verse.
    return TextAfter(PlainLine(static_cast<size_t>(index)), std::to_string(verse) + "|");
}

std::vector<TQuranArabicHelper::TVerse> TQuranArabicHelper::ReadAllVerses() {
    Load();
    std::vector<TVerse> verses;
    if (FLines.size() != kModuleLines) return verses;
    // Only lines not yet deciphered are queued, since earlier VerseText calls may have filled
    // some.
    std::vector<size_t> pending;
    for (size_t i = 0; i < FLines.size(); ++i)
        if (!FDeciphered[i]) pending.push_back(i);
    ForEachWithCipher(pending.size(), [this, &pending](TCipherManager& cipher, size_t k) {
        const size_t i = pending[k];
        FPlain[i] = DecipherTextWith(cipher, FLines[i], static_cast<int32_t>(i));
    });
    // The flags are set after the callbacks, one at a time: std::vector<bool> packs flags into
    // shared words, so writing them from callbacks running at once could clash.
    for (size_t i : pending)
        FDeciphered[i] = true;
    // Every line is now deciphered, so each VerseText below reads from FPlain.
    verses.reserve(6236);
    for (int s = 1; s <= 114; ++s)
        for (int v = 1; v <= VerseCount(s); ++v)
            verses.push_back({s, v, VerseText(s, v)});
    return verses;
}

std::string ArabicVerseHtml(TQuranArabicHelper& arabic, int surah, int verse) {
    std::string text;
    try {
        text = arabic.VerseText(surah, verse);
    } catch (const std::exception&) {
        // A module that cannot be read has reported it; the English verse still shows.
        return {};
    }
    if (text.empty()) return {};
    // Upright (the excerpt around it is italic); the face's own line height
    // leaves room for the marks above and below the letters.
    return "<P DIR=RTL ALIGN=RIGHT STYLE=\"font-style:normal; margin-top:10px; margin-bottom:0px\"><FONT "
           "FACE=\"" +
           std::string(kArabicFontFaces) + "\" SIZE=5>" + Utf8ToHtmlReferences(text) + " " +
           Utf8ToHtmlReferences(VerseEndMark(verse)) + "</FONT></P>";
}

// Unlike ArabicVerseHtml this does not catch, so a range error or unreadable module reaches the
// caller.
std::string ArabicVersePlain(TQuranArabicHelper& arabic, int surah, int verse) {
    std::string text = arabic.VerseText(surah, verse);
    return text.empty() ? text : text + " " + VerseEndMark(verse);
}
