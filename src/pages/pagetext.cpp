// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/pagetext.h"

#include "content/arabic.h"
#include "content/quran.h"
#include "content/quranarabic.h"

std::string ExcerptPlainText(TQuranHelper& quran, const TQuranExcerpt& excerpt) {
    return ExcerptHtml(quran, excerpt.Range, "", false, false);
}

std::string ExcerptCopyText(TQuranHelper& quran, const TQuranExcerpt& excerpt, TQuranArabicHelper* arabic) {
    // Without an Arabic module the whole plain text is converted to UTF-8 at once.
    if (!arabic) return Windows1252ToUtf8(ExcerptPlainText(quran, excerpt));
    const TQuranVerseRange& r = excerpt.Range;
    std::string text;
    // Verses are read from r.FromSurah only. A blank line (two CR LF) goes between verses, and
    // FromVerse above ToVerse gives an empty text.
    for (int v = r.FromVerse; v <= r.ToVerse; ++v) {
        if (v != r.FromVerse) text += "\r\n\r\n";
        std::string line;
        try {
            line = ArabicVersePlain(*arabic, r.FromSurah, v);
        } catch (const std::exception&) {
            // A module that cannot be read has reported it; the English is still copied.
        }
        // An Arabic line that is empty or failed to read is left out, so the English verse stands
        // alone.
        if (!line.empty()) text += line + "\r\n";
        text += Windows1252ToUtf8(VerseHtml(quran, r.FromSurah, v, "", false, false, true));
    }
    return text;
}

TTextRange SubTopicPassage(int topic, int topicCount,
                           const std::function<int(const std::string&)>& anchorPosition, int documentEnd) {
    if (topic < 0) return {};
    const int start = anchorPosition("SUBTOPIC_" + std::to_string(topic));
    if (start < 0) return {};
    // With topicCount 3, topic 2 is the last: end stays -1 and, being below start, becomes
    // documentEnd. A next anchor found earlier than start does the same.
    int end = topic + 1 < topicCount ? anchorPosition("SUBTOPIC_" + std::to_string(topic + 1)) : -1;
    if (end < start) end = documentEnd;
    return {start, end};
}
