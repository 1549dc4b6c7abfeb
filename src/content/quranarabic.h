// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Arabic text of the Qur'an: the resource library "DAQuranAr.dll", laid
// out like the translation module (a surah line, then "v|text" per verse),
// its lines UTF-8, each enciphered under its index. Pages show it only when
// the reader asks for it, so it is read at the first page that needs it,
// never at start-up; its signature is checked before it is read.
#include "content/quran.h"
#include "storage/signatures.h"

#include <memory>
#include <string>
#include <vector>

class TResourceLibrary;

class TQuranArabicHelper : public TQuranHelper {
public:
    // Reads nothing: the registry's verification and the first Load check the file.
    explicit TQuranArabicHelper(std::string moduleFile = "DAQuranAr.dll",
                                std::string expectedSignature = kSignatureArabicModule);
    ~TQuranArabicHelper() override;

    bool Verify() override;
    std::string GetName() override;
    // Checks the file's signature, then keeps its stored lines. Runs once; a
    // failed check, a missing resource or a module of another length reports
    // the fatal verification failure and leaves the module empty.
    void Load() override;
    // The verse's Arabic text, UTF-8, exactly as packed; loads the module
    // first when needed. Errors as the translation module's VerseText.
    std::string VerseText(int surah, int verse) override;

    struct TVerse {
        int Surah = 0;
        int Verse = 0;
        std::string Text; // UTF-8
    };
    // Every verse in order, 6236 of them (for the search index); deciphered on
    // every core. Empty when the module could not be read.
    std::vector<TVerse> ReadAllVerses();

    bool Loaded() const { return FLoaded; }
    const std::string& ModuleFile() const { return FModuleFile; }
    size_t LineCount() const { return FLines.size(); }

private:
    std::string PlainLine(size_t index);

    std::string FModuleFile;
    std::string FExpectedSignature;
    bool FLoaded = false;
    TStringList FLines;              // as stored
    std::vector<std::string> FPlain; // deciphered on demand
    std::vector<bool> FDeciphered;
};

extern const char* const kArabicModuleFile; // "DAQuranAr.dll"

// The verse's Arabic for a page: its own right-to-left paragraph in the
// Arabic face, larger than the English, ending in the end-of-verse mark with
// the verse's number; Windows-1252 HTML (the Arabic as character references).
// Empty when the text cannot be read: the English verse still shows.
std::string ArabicVerseHtml(TQuranArabicHelper& arabic, int surah, int verse);
// The same as plain UTF-8 text, for copying.
std::string ArabicVersePlain(TQuranArabicHelper& arabic, int surah, int verse);

// The faces the Arabic is shown in, the first that is installed: Amiri Quran
// (Debian's fonts-hosny-amiri), then other Arabic faces, then DejaVu Sans,
// which the program already needs and which has Arabic letters.
extern const char* const kArabicFontFaces;
