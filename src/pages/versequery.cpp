// SPDX-License-Identifier: GPL-3.0-or-later
// Queries that name verses rather than words.
#include "pages/search.h"
#include "util/strutils.h"

#include <regex>

namespace {

// A name's key, spelt loosely: no doubled letters, no final "h"
// ("Baqarah" and "Baqara", "Mumenoon" and "Mumenon").
std::string LooseKey(std::string_view utf8) {
    // SpellingKey has already dropped punctuation and folded case and accents; collapsing repeated
    // letters then turns "Mumenoon" into "mumenon".
    std::string key = SpellingKey(utf8), out;
    for (char c : key)
        if (out.empty() || out.back() != c) out += c;
    // Only keys longer than three letters lose the final "h", so a short key keeps it; "Baqarah"
    // gives "baqarah" and then "baqara", the same key as "Baqara".
    if (out.size() > 3 && out.back() == 'h') out.pop_back();
    return out;
}

// The name without a leading article ("Al-", "An-", "Ash-", "Aal-E-").
std::string WithoutArticle(std::string_view name) {
    // Matches "aal-e", or an "a" followed by up to two letters, then hyphens or blanks; icase also
    // takes "AL-" or "Ash ".
    static const std::regex article("^(aal-e|a[a-z]{0,2})[- ]+", std::regex::icase);
    std::string s(name);
    std::smatch m;
    // The name is kept whole when the article would be all of it, so a key is never empty just
    // because the text was "Al-".
    if (std::regex_search(s, m, article) && static_cast<size_t>(m.length(0)) < s.size()) return m.suffix();
    return s;
}

int32_t ToNumber(const std::string& digits) {
    // A text of more than four digits becomes 100000, which is beyond every surah and verse
    // number, so the range checks report it.
    return digits.size() > 4 ? 100000 : std::stoi(digits);
}

} // namespace

int32_t FindSurahByName(std::string_view utf8) {
    std::string name = Trim(std::string(utf8));
    if (name.empty()) return 0;
    // The typed name and its form without an article are compared with both forms of each title,
    // so "Baqarah", "al-baqara" and "Al-Baqarah" all meet.
    const std::string wanted[] = {LooseKey(name), LooseKey(WithoutArticle(name))};
    // Titles are tried in surah order, and the first surah whose key matches wins.
    for (int32_t s = 1; s <= kSurahCount; ++s) {
        std::string title = SurahTitle(s, 0);
        const std::string keys[] = {LooseKey(title), LooseKey(WithoutArticle(title))};
        for (const auto& w : wanted)
            for (const auto& k : keys)
                if (!w.empty() && w == k) return s;
    }
    return 0;
}

TVerseQuery ParseVerseQuery(std::string_view utf8) {
    TVerseQuery q;
    std::string text = Trim(std::string(utf8));
    // A reference is short; a long text is words whatever it holds.
    if (text.empty() || text.size() > 60) return q;
    text = ReplaceAll(ReplaceAll(text, "\xE2\x80\x93", "-"), "\xE2\x80\x94", "-"); // en and em dash
    // Two numbers separated by a colon, a dot or blanks, then an optional "-" and an end verse;
    // "018.060" gives surah 18, verses 60 to 60.
    static const std::regex numbers(
        R"(^(?:sura[ht]?\s+)?(\d{1,4})\s*(?:[:.]\s*|\s+)(\d{1,4})(?:\s*-\s*(\d{1,4}))?$)", std::regex::icase);
    // The name group is lazy, so trailing blanks go to the separator and do not become part of the
    // name passed to FindSurahByName.
    static const std::regex named(
        R"(^(?:sura[ht]?\s+)?([a-z][a-z' -]*?)\s*(?:[:.]\s*|\s+)(\d{1,4})(?:\s*-\s*(\d{1,4}))?$)",
        std::regex::icase);
    static const std::regex whole(R"(^sura[ht]?\s+(\d{1,4}|[a-z][a-z' -]*)$)", std::regex::icase);
    std::smatch m;
    int32_t surah = 0, from = 0, to = 0;
    if (std::regex_match(text, m, numbers)) {
        surah = ToNumber(m[1]);
        from = ToNumber(m[2]);
        to = m[3].matched ? ToNumber(m[3]) : from;
    } else if (std::regex_match(text, m, named) && FindSurahByName(m[1].str()) != 0) {
        surah = FindSurahByName(m[1].str());
        from = ToNumber(m[2]);
        to = m[3].matched ? ToNumber(m[3]) : from;
    } else if (std::regex_match(text, m, whole)) {
        std::string what = m[1];
        if (std::isdigit(static_cast<unsigned char>(what[0]))) {
            surah = ToNumber(what);
        } else {
            surah = FindSurahByName(what);
            // A named whole surah is a reference even when no surah has that name, so the reader
            // gets the message instead of a word search.
            q.IsReference = true;
            if (surah == 0) {
                q.Message = "The Qur'an has no surah named \"" + Trim(what) + "\".";
                return q;
            }
        }
        // -1 marks the whole surah, and it becomes 1 to the surah's verse count once the surah is
        // known to exist.
        from = -1; // the whole surah
    } else {
        return q;
    }
    q.IsReference = true;
    q.Surah = surah;
    if (!IsValidSurah(surah)) {
        q.Message =
            "The Qur'an has no surah " + std::to_string(surah) + ": its surahs are numbered 1 to 114.";
        return q;
    }
    const int32_t count = VerseCount(surah);
    if (from < 0) {
        from = 1;
        to = count;
    }
    // A reversed range is read forwards: "18:82-60" becomes verses 60 to 82.
    if (to < from) std::swap(from, to);
    if (from < 1 || to > count) {
        // The message names whichever end is out of range: a start below 1 (verse 0) first,
        // otherwise the end past the verse count.
        const int32_t missing = from < 1 ? from : to;
        q.Message = "The Qur'an has no verse " + std::to_string(surah) + ":" + std::to_string(missing) +
                    ": " + SurahTitle(surah, 0) + " (surah " + std::to_string(surah) + ") has " +
                    std::to_string(count) + " verses.";
        return q;
    }
    q.Exists = true;
    q.FromVerse = from;
    q.ToVerse = to;
    return q;
}
