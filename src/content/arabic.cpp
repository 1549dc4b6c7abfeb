// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/arabic.h"

namespace {

// The replacement character, written for each byte that cannot start a well-formed sequence.
constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr char32_t kHighAnsi[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The letters that KeyCharacter and ArabicSearchKey map to or test for.
constexpr char32_t kAlef = 0x0627, kYa = 0x064A, kHa = 0x0647, kNoon = 0x0646, kHamza = 0x0621;

// A continuation byte has the form 10xxxxxx. For example, 0xA7 & 0xC0 gives 0x80.
bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// What the key makes of one character: 0 drops it.
char32_t KeyCharacter(char32_t c) {
    if (c >= 0x064B && c <= 0x065F) return 0; // harakat, shadda, sukun, hamza and alef marks
    if (c == 0x0670 || c == 0x0640) return 0; // superscript (dagger) alef, tatweel
    if (c == 0x06E7) return kYa;              // small high ya: a ya the plain spelling writes
    if (c == 0x06E8) return kNoon;            // small high noon: likewise a noon
    // This range contains 0x06E7 and 0x06E8, so the two tests above must come first or those
    // letters would be dropped.
    if (c >= 0x06D6 && c <= 0x06ED) return 0; // Qur'anic annotation marks and small letters
    if (c == 0x2009 || (c >= 0x200B && c <= 0x200F)) return 0; // inside a word in the source
    switch (c) {
    case 0x0622:
    case 0x0623:
    case 0x0625:
    case 0x0671:
        return kAlef;
    case 0x0649:
        return kYa;
    case 0x0629:
        return kHa;
    default:
        return c;
    }
}

// No-break space also separates words in the key.
bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x00A0;
}

} // namespace

// On a bad lead byte, a short tail or a non-continuation byte, one U+FFFD is emitted and decoding
// resumes at the next byte. For example, E3 41 42 gives U+FFFD, 'A', 'B'.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // Sequence length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx
        // gives 3, 11110xxx gives 4. A stray continuation byte or F8..FF gives 0.
        size_t len = b < 0x80             ? 1
                     : (b & 0xE0) == 0xC0 ? 2
                     : (b & 0xF0) == 0xE0 ? 3
                     : (b & 0xF8) == 0xF0 ? 4
                                          : 0;
        if (len == 0 || i + len > s.size()) {
            out += kReplacement;
            ++i;
            continue;
        }
        // The mask 0x7F >> len keeps the lead byte's payload: 0x1F, 0x0F or 0x07. For example, D8
        // A7 gives (0x18 << 6) | 0x27 = U+0627.
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (size_t k = 1; k < len && ok; ++k) {
            const auto n = static_cast<unsigned char>(s[i + k]);
            ok = IsContinuation(n);
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out += kReplacement;
            ++i;
            continue;
        }
        out += c;
        i += len;
    }
    return out;
}

// Encodes by range. For example, U+0627 gives 0xC0 | 0x18 = D8, then 0x80 | 0x27 = A7.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    // Reserves two bytes per character, the size each Arabic letter takes.
    out.reserve(text.size() * 2);
    for (char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

char32_t Windows1252Character(unsigned char b) {
    // Only 0x80..0x9F are looked up; zero table entries and every other byte keep their value. For
    // example, 0x81 gives U+0081 and 0xE9 gives U+00E9.
    return b >= 0x80 && b < 0xA0 && kHighAnsi[b - 0x80] ? kHighAnsi[b - 0x80] : char32_t{b};
}

std::string Windows1252ToUtf8(std::string_view ansi) {
    std::u32string text;
    text.reserve(ansi.size());
    for (char ch : ansi)
        text += Windows1252Character(static_cast<unsigned char>(ch));
    return EncodeUtf8(text);
}

std::string Utf8ToHtmlReferences(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() * 4);
    // The text is decoded first, so a malformed byte comes out as "&#65533;".
    for (char32_t c : DecodeUtf8(utf8)) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Printable ASCII is copied as is. From DEL upward each character becomes a decimal
            // reference, so alef U+0627 becomes "&#1575;".
            if (c >= 0x20 && c < 0x7F)
                out += static_cast<char>(c);
            else if (c >= 0x20)
                out += "&#" + std::to_string(static_cast<uint32_t>(c)) + ";";
            else
                out += ' '; // a control character has no place in a verse line
        }
    }
    return out;
}

std::string ArabicIndicNumber(int number) {
    std::u32string digits;
    // Each decimal digit d becomes U+0660 + d, while a minus sign stays ASCII. For example, 25
    // gives U+0662 U+0665.
    for (char d : std::to_string(number))
        digits += d == '-' ? char32_t{'-'} : char32_t{0x0660} + static_cast<char32_t>(d - '0');
    return EncodeUtf8(digits);
}

std::string VerseEndMark(int verse) {
    // For example, verse 7 gives U+06DD U+0667.
    return EncodeUtf8(U"\u06DD") + ArabicIndicNumber(verse);
}

std::string ArabicSearchKey(std::string_view utf8) {
    std::u32string key;
    std::u32string word;
    // Finishes the word being gathered and appends its kept letters to the key.
    auto endWord = [&] {
        if (word.empty()) return;
        std::u32string kept;
        for (size_t i = 0; i < word.size(); ++i) {
            // A hamza carried before an alef is the plain spelling's alef madda.
            if (word[i] == kHamza && i + 1 < word.size() && word[i + 1] == kAlef) continue;
            // An alef is kept only as the word's first kept letter. So "ٱلۡعَٰلَمِينَ" and
            // "العالمين" both give alef, lam, ain, lam, mim, ya, noon. A leading "ءا" keeps just
            // the alef.
            if (word[i] == kAlef && !kept.empty()) continue;
            kept += word[i];
        }
        // A word whose characters were all dropped adds nothing, so runs of blanks or mark-only
        // words never give a double blank.
        if (!key.empty()) key += ' ';
        key += kept;
        word.clear();
    };
    for (char32_t c : DecodeUtf8(utf8)) {
        if (IsBlank(c)) {
            endWord();
            continue;
        }
        // A zero from KeyCharacter drops the character.
        if (char32_t k = KeyCharacter(c)) word += k;
    }
    // Closes the last word, since the text need not end in a blank.
    endWord();
    return EncodeUtf8(key);
}
