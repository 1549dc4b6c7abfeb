// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Arabic text: the UTF-8 the Arabic module keeps, how it goes into the
// Windows-1252 pages, and the key under which it is searched.
#include <string>
#include <string_view>

// The code points of a UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
// One code point appended to a UTF-8 text.
void AppendUtf8(std::string& out, char32_t c);
// Windows-1252 bytes as UTF-8 (bytes the code page leaves undefined keep their value).
std::string Windows1252ToUtf8(std::string_view ansi);
// The character a Windows-1252 byte stands for (an undefined byte, itself).
char32_t Windows1252Character(unsigned char b);

// A UTF-8 text for a Windows-1252 page: ASCII as it is ("<", ">", "&" and
// quotes escaped), every other character a numeric character reference.
std::string Utf8ToHtmlReferences(std::string_view utf8);

// A number in Arabic-Indic digits (U+0660 to U+0669), UTF-8.
std::string ArabicIndicNumber(int number);
// The end-of-verse mark with the verse's number, as the mushaf writes it:
// U+06DD followed by the number in Arabic-Indic digits, UTF-8.
std::string VerseEndMark(int verse);

// The key an Arabic text is searched by (UTF-8 in and out): the diacritics,
// the Qur'anic annotation marks and tatweel are dropped; the forms of alef
// become alef, alef maqsura ya, ta marbuta ha; the Uthmani small high ya and
// small high noon stand for their letters. The Uthmani script writes many
// long "a" sounds with a small (dagger) alef where the plain spelling has a
// full alef, and some with none at all ("ٱلرَّحۡمَٰنِ" for "الرحمن",
// "ٱلۡعَٰلَمِينَ" for "العالمين"), so an alef inside a word is left out of
// the key on both sides, and a hamza carried before an alef ("ءَا") counts as
// the alef madda it stands for. Words are separated by one blank.
std::string ArabicSearchKey(std::string_view utf8);
