// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Module texts read ahead on a worker thread while the windows are built at
// start-up. A load on the main thread takes a text's lines only for the very
// bytes it has read itself, so what it makes never differs from splitting
// (and deciphering) them there; without a match it does the work as ever.
#include "util/strutils.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TReadAheadText {
    std::string Name;
    // Runs on the worker: the text's bytes, false when they cannot be read.
    std::function<bool(std::string& bytes)> Read;
    // Each line deciphered under its index, as DecipherLines does.
    bool Decipher = false;
};

// Starts the worker (after ending one that runs).
void StartReadAhead(std::vector<TReadAheadText> texts);
// The lines read ahead for the text, when bytes are the bytes the worker
// read; waits for the worker first. A text is taken once.
bool TakeReadAhead(std::string_view name, std::string_view bytes, TStringList& lines);
// Waits for the worker and forgets what was not taken.
void EndReadAhead();
