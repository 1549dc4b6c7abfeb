// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startupread.h"

#include "content/quran.h"
#include "content/stories.h"
#include "net/recitation.h"
#include "platform/resources.h"
#include "storage/readahead.h"
#include "util/fileutils.h"

#include <memory>

// Gathers one entry per text, pairing a name with a reader that the worker runs later. The story
// entries carry true as their third field, the others false.
void StartModuleReadAhead() {
    const std::string folder = ProgramFolder();
    std::vector<TReadAheadText> texts;
    // The inner lambda captures its own copies of the strings, because it runs after this function
    // has returned. Each call opens its own TResourceLibrary, so no two reads share one.
    auto resource = [](std::string file, std::string name, std::string type) {
        return [file = std::move(file), name = std::move(name), type = std::move(type)](std::string& bytes) {
            TResourceLibrary library;
            return library.Open(file) && library.ReadResource(name, type, bytes);
        };
    };
    texts.push_back({std::string(kQuranModuleFile) + ":QDATA",
                     resource(folder + kQuranModuleFile, "QDATA", "QDATA"), false});
    texts.push_back(
        {kRecitationFileName,
         [file = folder + kRecitationFileName](std::string& bytes) { return ReadFileBytes(file, bytes); },
         false});
    // Adds story resources HV1 to HV29: 29 entries, all of type HVDATA from the story module file.
    for (int n = 1; n <= 29; ++n) {
        const std::string name = "HV" + std::to_string(n);
        texts.push_back({std::string(kStoryModuleFile) + ":" + name,
                         resource(folder + kStoryModuleFile, name, "HVDATA"), true});
    }
    // The order handed over is the Quran data, then the recitation file, then the stories.
    StartReadAhead(std::move(texts));
}
