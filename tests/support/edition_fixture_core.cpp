// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/edition_fixture.h"

#include "content/surahs.h"
#include "platform/pe.h"
#include "storage/cipher.h"
#include "util/fileutils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string BuildQuranModuleBytes(int lineCount) {
    // Each surah gives a title line "s|title" and then verse lines "v|text s:v", all passed
    // through UnscrambleText. Title lines count toward lineCount along with verses, so a small
    // lineCount cuts off inside surah 1.
    std::string data;
    int written = 0;
    for (int s = 1; s <= 114 && written < lineCount; ++s) {
        data += UnscrambleText(std::to_string(s) + "|" + SurahTitle(s, 2)) + "\r\n";
        ++written;
        for (int v = 1; v <= VerseCount(s) && written < lineCount; ++v, ++written)
            data +=
                UnscrambleText(std::to_string(v) + "|text " + std::to_string(s) + ":" + std::to_string(v)) +
                "\r\n";
    }
    // The lines go into a resource library as one resource with type and name both QDATA.
    return BuildResourceLibrary({{"QDATA", "QDATA", data}});
}

std::string BuildArabicModuleBytes(int lineCount) {
    std::string data;
    // index counts the lines written so far and is also the cipher key of each line. Titles use
    // SurahTitle(s, 0) here, while the translation uses SurahTitle(s, 2).
    int32_t index = 0;
    for (int s = 1; s <= 114 && index < lineCount; ++s) {
        data += EncipherText(std::to_string(s) + "|" + SurahTitle(s, 0), index++) + "\r\n";
        for (int v = 1; v <= VerseCount(s) && index < lineCount; ++v)
            data += EncipherText(std::to_string(v) + "|\u0646\u0635 " + std::to_string(s) + ":" +
                                     std::to_string(v),
                                 index++) +
                    "\r\n";
    }
    return BuildResourceLibrary({{"QDATA", "QDATA", data}});
}

std::string BuildStoryModuleBytes(const std::map<int, TStringList>& stories) {
    std::vector<TPeResourceItem> items;
    // Writes resources HV1 to HV29 of type HVDATA. A number missing from stories gets a "<[Story
    // n]>" heading and "A line."; the lines of each story are enciphered from key 0.
    for (int n = 1; n <= 29; ++n) {
        auto it = stories.find(n);
        TStringList lines =
            it != stories.end() ? it->second : TStringList{"<[Story " + std::to_string(n) + "]>", "A line."};
        std::string data;
        for (size_t i = 0; i < lines.size(); ++i)
            data += EncipherText(lines[i], static_cast<int32_t>(i)) + "\r\n";
        items.push_back({"HVDATA", "HV" + std::to_string(n), data});
    }
    return BuildResourceLibrary(items);
}

TFixtureFolder::TFixtureFolder() {
    char tmpl[] = "/tmp/hvfixtureXXXXXX";
    FPath = std::string(mkdtemp(tmpl)) + "/";
    // The old folder is saved before the switch so that the destructor can restore it. Clearing
    // the failure flag keeps an earlier failure from hiding the reports counted here.
    FOldFolder = ProgramFolder();
    SetProgramFolder(FPath);
    ResetFailureShown();
    FOld = SetVerificationHandlers({[this](const std::string& heading, const std::string&) {
                                        ++Reports;
                                        Headings.push_back(heading);
                                    },
                                    [this] { ++Terminations; }});
}

TFixtureFolder::~TFixtureFolder() {
    // Undoes the constructor in reverse order, then deletes the folder and everything written into
    // it.
    SetVerificationHandlers(FOld);
    ResetFailureShown();
    SetProgramFolder(FOldFolder);
    std::filesystem::remove_all(FPath);
}

std::string TFixtureFolder::Write(const std::string& name, const std::string& bytes) const {
    // Truncates any earlier file of that name before it is signed.
    std::ofstream(FPath + name, std::ios::binary | std::ios::trunc) << bytes;
    return FileSignature(FPath + name);
}

int CountOf(const std::string& text, const std::string& sub) {
    int n = 0;
    // The search resumes after the end of each match, so "aa" occurs once in "aaa".
    for (size_t p = text.find(sub); p != std::string::npos; p = text.find(sub, p + sub.size()))
        ++n;
    return n;
}

TStringList MainDocSource(const std::string& name, const std::string& title, int priority,
                          const TStringList& body) {
    // The eight header lines come in this order: CRC marker, name and title, sort priority with
    // flags and font, description, author, publisher, edition and revision.
    TStringList l = {"<<CRCSL3:>>+",
                     "<<N:" + name + ">>|<<T:" + title + ">>+",
                     "<<SORT_PRIORITY:" + std::to_string(priority) +
                         ">>|<<PL:FALSE>>|<<WORDHL:TRUE>>|<<FONT:FACE=\"Verdana\">>+",
                     "<<D:" + title + ">>",
                     "<<AUTHOR:a>>",
                     "<<PUBLISHER:p>>",
                     "<<EDITION:e>>",
                     "<<REVISION:1>>"};
    l.insert(l.end(), body.begin(), body.end());
    return l;
}

std::unique_ptr<TQuranDLLHelper> LoadedQuranModule(const TFixtureFolder& folder) {
    auto quran = std::make_unique<TQuranDLLHelper>("DAZaruro2.dll",
                                                   folder.Write("DAZaruro2.dll", BuildQuranModuleBytes()));
    TNoProgress progress;
    TfrmInitBase* previous = AppfrmInit;
    // AppfrmInit is pointed at a window that ignores the gauge while Load runs, then set back.
    AppfrmInit = &progress;
    quran->Load();
    AppfrmInit = previous;
    return quran;
}

std::unique_ptr<TProphetsHelper> LoadedStoryModule(const TFixtureFolder& folder, TQuranHelper* quran,
                                                   const std::map<int, TStringList>& stories) {
    // Takes the signature returned when the module is written, and loads all 29 stories over the
    // given translation.
    auto h = std::make_unique<TProphetsHelper>("HVModule.dll", quran,
                                               folder.Write("HVModule.dll", BuildStoryModuleBytes(stories)));
    h->LoadAll();
    return h;
}
