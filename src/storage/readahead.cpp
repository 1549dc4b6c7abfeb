// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/readahead.h"

#include "storage/cipher.h"
#include "storage/modules.h"

#include <map>
#include <thread>

namespace {

struct TReadText {
    std::string Bytes;
    TStringList Lines;
};

struct TReadAhead {
    std::map<std::string, TReadText, std::less<>> Texts; // the worker's until joined
    // A worker still running at exit is waited for, not killed mid-read; last,
    // so it is joined before the texts it writes are destroyed.
    std::jthread Worker;

    void Join() {
        if (Worker.joinable()) Worker.join();
    }
};

TReadAhead& State() {
    static TReadAhead state;
    return state;
}

void ReadAll(const std::vector<TReadAheadText>& texts, std::map<std::string, TReadText, std::less<>>& out) {
    TCipherManager cipher;
    // The texts of one module share their line keys.
    cipher.KeepKeys();
    for (const TReadAheadText& t : texts) {
        try {
            TReadText read;
            if (!t.Read || !t.Read(read.Bytes)) continue;
            read.Lines = ReadTextLines(read.Bytes);
            if (t.Decipher)
                for (size_t i = 0; i < read.Lines.size(); ++i)
                    read.Lines[i] = DecipherTextWith(cipher, read.Lines[i], static_cast<int32_t>(i));
            out[t.Name] = std::move(read);
        } catch (...) {
            // The main thread meets the same fault and reports it.
        }
    }
}

} // namespace

void StartReadAhead(std::vector<TReadAheadText> texts) {
    EndReadAhead();
    TReadAhead& state = State();
    state.Worker = std::jthread([texts = std::move(texts), &out = state.Texts] { ReadAll(texts, out); });
}

bool TakeReadAhead(std::string_view name, std::string_view bytes, TStringList& lines) {
    TReadAhead& state = State();
    state.Join();
    auto it = state.Texts.find(name);
    if (it == state.Texts.end()) return false;
    const bool same = it->second.Bytes == bytes;
    if (same) lines = std::move(it->second.Lines);
    state.Texts.erase(it);
    return same;
}

void EndReadAhead() {
    TReadAhead& state = State();
    state.Join();
    state.Texts.clear();
}
