// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/pagetext.h"

#include "content/quran.h"

std::string ExcerptPlainText(TQuranHelper& quran, const TQuranExcerpt& excerpt) {
    return ExcerptHtml(quran, excerpt.Range, "", false, false);
}

TTextRange SubTopicPassage(int topic, int topicCount,
                           const std::function<int(const std::string&)>& anchorPosition, int documentEnd) {
    if (topic < 0) return {};
    const int start = anchorPosition("SUBTOPIC_" + std::to_string(topic));
    if (start < 0) return {};
    int end = topic + 1 < topicCount ? anchorPosition("SUBTOPIC_" + std::to_string(topic + 1)) : -1;
    if (end < start) end = documentEnd;
    return {start, end};
}
