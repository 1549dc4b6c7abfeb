// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text Copy Text takes from a story page: an excerpt's verses as plain
// text, or a sub-topic's passage between its anchor and the next one's.
#include "content/quran.h"
#include "content/stories.h"

#include <functional>
#include <string>

// An excerpt's verse lines as plain text (Windows-1252, CR LF line breaks).
std::string ExcerptPlainText(TQuranHelper& quran, const TQuranExcerpt& excerpt);
// What Copy Text puts on the clipboard for an excerpt: its verse lines as
// UTF-8 (CR LF line breaks), each verse's Arabic on the line above it when
// an Arabic module is given (the page shows the Arabic).
std::string ExcerptCopyText(TQuranHelper& quran, const TQuranExcerpt& excerpt, TQuranArabicHelper* arabic);

struct TTextRange {
    int Start = -1; // -1: the passage is not in the page
    int End = -1;
    bool Found() const { return Start >= 0; }
};

// Sub-topic `topic` of `topicCount` runs from its anchor "SUBTOPIC_" + topic to
// the next sub-topic's; the last one, or one whose next anchor is missing or
// earlier, runs to `documentEnd`. `anchorPosition` gives an anchor's character
// position, -1 when the page has none.
TTextRange SubTopicPassage(int topic, int topicCount,
                           const std::function<int(const std::string&)>& anchorPosition, int documentEnd);
