// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/searchstate.h"

#include "app/prefs.h"
#include "platform/profile.h"
#include "platform/userdirs.h"
#include "util/fileutils.h"
#include "util/strutils.h"

#include <algorithm>

namespace {

// The section name that load and save share.
const char* const kSearch = "Search";

// Builds the section's values in a fixed order: six flags, then Query1 to Query20. SaveSearchState
// compares them index by index with LastValues, so the order and count must stay the same. A
// shorter History writes empty text into the remaining QueryN keys, which blanks older queries in
// the file.
std::vector<TIniValue> SearchValues(const THVSearchState& s) {
    auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    std::vector<TIniValue> v = {
        {kSearch, "Stories", flag(s.Stories)},       {kSearch, "Documents", flag(s.Documents)},
        {kSearch, "Glossary", flag(s.Glossary)},     {kSearch, "Quran", flag(s.Quran)},
        {kSearch, "QuotedOnly", flag(s.QuotedOnly)}, {kSearch, "BookOrder", flag(s.BookOrder)},
    };
    for (size_t i = 0; i < kSearchHistoryLength; ++i)
        v.push_back({kSearch, "Query" + std::to_string(i + 1), i < s.History.size() ? s.History[i] : ""});
    return v;
}

// Holds the values as last loaded or saved. Before any load it holds the defaults' values, so a
// first save compares against those.
std::vector<TIniValue>& LastValues() {
    static std::vector<TIniValue> values = SearchValues(THVSearchState{});
    return values;
}

} // namespace

THVSearchState LoadSearchState() {
    THVSearchState s;
    TIniFile ini(SettingsFileName());
    s.Stories = ini.ReadBool(kSearch, "Stories", true);
    s.Documents = ini.ReadBool(kSearch, "Documents", true);
    s.Glossary = ini.ReadBool(kSearch, "Glossary", true);
    s.Quran = ini.ReadBool(kSearch, "Quran", true);
    s.QuotedOnly = ini.ReadBool(kSearch, "QuotedOnly", false);
    s.BookOrder = ini.ReadBool(kSearch, "BookOrder", false);
    for (size_t i = 0; i < kSearchHistoryLength; ++i) {
        std::string q = ini.ReadString(kSearch, "Query" + std::to_string(i + 1), "");
        // Blank entries are skipped and the rest close up. For example, Query1 "a", Query2 "",
        // Query3 "b" give History {"a", "b"}.
        if (!Trim(q).empty()) s.History.push_back(q);
    }
    // Records what was read, so the next save can tell which keys changed.
    LastValues() = SearchValues(s);
    return s;
}

void SaveSearchState(const THVSearchState& state) {
    CreateFolderPath(ConfigFolder());
    std::vector<TIniValue> values = SearchValues(state);
    const std::vector<TIniValue>& before = LastValues();
    for (size_t i = 0; i < values.size(); ++i)
        values[i].OnlyIfMissing = values[i].Value == before[i].Value;
    TIniFile(SettingsFileName()).WriteValues(values);
    // Updated only after the write succeeds. If WriteValues throws, the old values stay, and a
    // retry still sees the same keys as changed.
    LastValues() = values;
}

void RememberQuery(THVSearchState& state, const std::string& query) {
    std::string q;
    // Control characters become blanks, so "a\nb" is kept as "a b".
    for (char c : query)
        q += static_cast<unsigned char>(c) < 32 ? ' ' : c; // one line of the file
    q = Trim(q);
    // Length is counted in bytes after trimming. A 150-letter Arabic query takes 300 bytes, so it
    // exceeds kMaxKeptQuery (200) and is not kept.
    if (q.empty() || q.size() > kMaxKeptQuery) return;
    auto& h = state.History;
    // The match is exact, so "Moses" and "moses" are kept as two entries.
    h.erase(std::remove(h.begin(), h.end(), q), h.end());
    h.insert(h.begin(), q);
    if (h.size() > kSearchHistoryLength) h.resize(kSearchHistoryLength);
}
