// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search window's choices and the reader's last queries, kept in the
// section "Search" of "Halvora.ini".
#include <string>
#include <vector>

inline constexpr size_t kSearchHistoryLength = 20;
// A longer query is answered but not kept.
inline constexpr size_t kMaxKeptQuery = 200;

struct THVSearchState {
    bool Stories = true;
    bool Documents = true;
    bool Glossary = true;
    bool Quran = true;
    bool QuotedOnly = false;          // of the verses, only those the stories quote
    bool BookOrder = false;           // false: best matches first
    std::vector<std::string> History; // UTF-8, the latest first

    bool operator==(const THVSearchState&) const = default;
};

// A missing file or section gives the defaults.
THVSearchState LoadSearchState();
// Writes the keys that changed since the last load or save (another running
// copy's other changes stay); raises EIniFileError when the file cannot be written.
void SaveSearchState(const THVSearchState& state);
// The query put first, an earlier copy of it removed, at most
// kSearchHistoryLength kept; blank and overlong queries change nothing.
void RememberQuery(THVSearchState& state, const std::string& query);
