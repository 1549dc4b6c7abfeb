// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources.h"

#include "storage/modules.h"
#include "util/fileutils.h"

std::string ModuleFilePath(const std::string& fileName) {
    if (fileName.empty() || fileName.find('/') != std::string::npos) return fileName;
    return ProgramFolder() + fileName;
}

bool TResourceLibrary::Open(const std::string& fileName) {
    std::string path = ModuleFilePath(fileName);
    std::string bytes;
    // A failed read also clears the old bytes and parses an empty view, so Loaded() turns false
    // and the image no longer looks into the previous file.
    if (!ReadFileBytes(path, bytes)) {
        FFileName = path;
        FBytes.clear();
        FImage.Parse({});
        FError = "cannot read " + path;
        return false;
    }
    return LoadFromBytes(std::move(bytes), path);
}

bool TResourceLibrary::LoadFromBytes(std::string bytes, const std::string& fileName) {
    FFileName = fileName;
    // FBytes is replaced before Parse because the image keeps a view into it, not a copy.
    FBytes = std::move(bytes);
    FError.clear();
    // The image keeps a view of FBytes, which stays put until the next load.
    if (!FImage.Parse(FBytes)) FError = FImage.Error();
    return Loaded();
}

bool TResourceLibrary::HasResource(std::string_view name, std::string_view type) const {
    // Both texts go through FromText, so "#5" matches numeric identifier 5 and string names match
    // regardless of ASCII case.
    return FImage.FindResource(TPeResourceId::FromText(name), TPeResourceId::FromText(type)).has_value();
}

bool TResourceLibrary::ReadResource(std::string_view name, std::string_view type, std::string& data) const {
    auto found = FImage.FindResource(TPeResourceId::FromText(name), TPeResourceId::FromText(type));
    if (!found) return false;
    // The bytes are copied out of the view, so data stays valid after a later Open or
    // LoadFromBytes.
    data.assign(found->data(), found->size());
    return true;
}

bool TResourceLibrary::ListResources(std::vector<TPeResourceEntry>& entries) const {
    return FImage.ListResources(entries);
}

bool TResourceLibrary::ReadEntryData(const TPeResourceEntry& entry, std::string& data) const {
    // Each listed entry is read by its own RVA and size, so every language is reachable.
    auto bytes = FImage.MapRva(entry.DataRva, entry.Size);
    if (!bytes) return false;
    data.assign(bytes->data(), bytes->size());
    return true;
}

TStringList ReadResourceLines(const TResourceLibrary& library, std::string_view name, std::string_view type) {
    std::string data;
    // A missing resource and an empty one both give no lines.
    if (!library.ReadResource(name, type, data)) return {};
    return ReadTextLines(data);
}
