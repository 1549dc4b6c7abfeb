// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/bookmarkfile.h"

#include "storage/cipher.h"
#include "util/fileutils.h"

#include <cerrno>
#include <string_view>
#include <sys/stat.h>

// Converts bookmarks to and from "||"-joined plain records and reads and writes whole bookmark
// files, one enciphered line per bookmark keyed by its line index. ReadBookmarkFile splits the
// file into lines, reuses known rows whose line text is unchanged, deciphers and parses the rest
// through ForEachWithCipher, and collects every failing line with its reason. WriteBookmarkRows
// checks sizes first, enciphers only rows whose Key differs from their index, and writes every
// line with CR LF. A row's Key and Line therefore have to stay in step with its position in the
// vector.
const char* const TypeNames[kBookmarkTypeCount] = {"Sub-Topic", "Qur'an Excerpt", "Commentary",
                                                   "Glossary Term", "Search Term"};

namespace {

const char* const kSeparator = "||";

std::string LineError(int line, const std::string& fileName, const std::string& why) {
    return "Line " + std::to_string(line + 1) + " of the bookmark file \"" + fileName +
           "\" is not a bookmark: " + why;
}

} // namespace

// Commentary and any number outside the cases fall to the default and have no further fields.
int FurtherFieldCount(int32_t type) {
    switch (type) {
    case btSubTopic:
    case btExcerpt:
    case btGlossaryTerm:
        return 1;
    case btSearchTerm:
        return 3;
    default:
        return 0;
    }
}

// "a|||b |" collapses to "a|b |", and dropping the end bar with its blank leaves "a|b".
std::string BookmarkFieldText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '|' || out.empty() || out.back() != '|') out += c;
    std::string t = Trim(out);
    while (!t.empty() && t.front() == '|')
        t = Trim(t.substr(1));
    while (!t.empty() && t.back() == '|')
        t = Trim(t.substr(0, t.size() - 1));
    return t;
}

std::string FormatBookmarkRecord(const TBookmark& b) {
    // The separator after the description is always written, so a commentary record ends in "||"
    // and parses back with an empty fourth field, which is ignored.
    std::string r = std::to_string(b.Type) + kSeparator + BookmarkFieldText(b.Name) + kSeparator +
                    BookmarkFieldText(b.Description) + kSeparator;
    const int n = FurtherFieldCount(b.Type);
    for (int i = 0; i < n; ++i) {
        if (i > 0) r += kSeparator;
        // Missing fields are written empty, keeping the count the type needs so the record parses
        // back.
        if (size_t(i) < b.Fields.size()) r += BookmarkFieldText(b.Fields[size_t(i)]);
    }
    return r;
}

TBookmark ParseBookmarkRecord(std::string_view record) {
    TStringList fields;
    size_t from = 0;
    for (;;) {
        size_t at = record.find(kSeparator, from);
        fields.push_back(Trim(record.substr(from, at == std::string_view::npos ? at : at - from)));
        if (at == std::string_view::npos) break;
        // from skips both separator characters, so "a|||b" splits into "a" and "|b".
        from = at + 2;
    }
    TBookmark b;
    if (!TryStrToInt(fields[0], b.Type) || b.Type < 0 || b.Type >= kBookmarkTypeCount)
        throw EBookmarkFileError("its type \"" + fields[0] + "\" is not a number from 0 to 4.");
    const size_t needed = 3 + size_t(FurtherFieldCount(b.Type));
    if (fields.size() < needed)
        throw EBookmarkFileError("a " + std::string(TypeNames[b.Type]) + " bookmark has " +
                                 std::to_string(needed) + " fields, this one " +
                                 std::to_string(fields.size()) + ".");
    b.Name = fields[1];
    b.Description = fields[2];
    // Fields beyond those the type needs are dropped.
    b.Fields.assign(fields.begin() + 3, fields.begin() + std::ptrdiff_t(needed));
    return b;
}

// A 100-byte record takes 102 / 3 * 4 = 136 characters plus 2 for the line break, 138 in all.
int64_t BookmarkLineBytes(size_t recordBytes) {
    // The cipher keeps the length; Base64 takes four characters for every three bytes begun.
    return int64_t((recordBytes + 2) / 3 * 4) + 2;
}

std::vector<TBookmark> TBookmarkReadResult::Bookmarks() const {
    std::vector<TBookmark> out;
    out.reserve(Rows.size());
    for (const TStoredBookmark& r : Rows)
        out.push_back(r.Bookmark);
    return out;
}

namespace {

// The file's lines as SplitLines gives them, without copying them.
std::vector<std::string_view> LinesOf(std::string_view text) {
    // A CR, an LF or a CR LF each end a line; a last line without a break still counts, and a
    // break at the very end adds no empty line.
    std::vector<std::string_view> lines;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        size_t j = text.find_first_of("\r\n", i);
        if (j == std::string_view::npos) j = n;
        lines.push_back(text.substr(i, j - i));
        i = (j + 1 < n && text[j] == '\r' && text[j + 1] == '\n') ? j + 2 : j + 1;
    }
    // Blank lines at the end are where a file ends, not lines that failed.
    while (!lines.empty() && Trim(lines.back()).empty())
        lines.pop_back();
    return lines;
}

std::string TooLong(size_t bytes) {
    return "it holds " + std::to_string(bytes) + " bytes, more than the " +
           std::to_string(kMaxBookmarkRecordBytes) + " a bookmark may hold.";
}

std::string SkippedSummary(const std::vector<TSkippedLine>& skipped, const std::string& fileName) {
    constexpr size_t kListed = 10;
    std::string text;
    for (size_t i = 0; i < skipped.size() && i < kListed; ++i) {
        if (i > 0) text += "\r\n";
        text += LineError(int(skipped[i].Line - 1), fileName, skipped[i].Why);
    }
    if (skipped.size() > kListed)
        text += "\r\n... and " + std::to_string(skipped.size() - kListed) + " more lines.";
    return text;
}

} // namespace

TBookmarkReadResult ReadBookmarkFile(const std::string& fileName, const TBookmarkProgress& progress,
                                     const std::vector<TStoredBookmark>* knownRows) {
    TBookmarkReadResult r;
    struct stat st {};
    // Only a nonexistent path is Missing, read as a complete, empty collection; any other stat
    // failure falls through to the read attempt.
    if (stat(fileName.c_str(), &st) != 0 && errno == ENOENT) {
        r.Missing = true;
        r.Readable = true;
        r.Complete = true;
        return r;
    }
    // Checked before reading so an oversized regular file is never loaded; the check after reading
    // also covers files that are not regular.
    if (S_ISREG(st.st_mode) && int64_t(st.st_size) > kMaxBookmarkFileBytes) {
        r.Error = "The file \"" + fileName + "\" is too large to be a bookmark file.";
        return r;
    }
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes, &r.Stamp) || int64_t(bytes.size()) > kMaxBookmarkFileBytes) {
        r.Error = "The bookmark file \"" + fileName + "\" cannot be read.";
        return r;
    }
    r.Readable = true;
    const std::vector<std::string_view> lines = LinesOf(bytes);
    // What a line was already read as, by its number.
    std::vector<const TStoredBookmark*> byKey;
    if (knownRows) {
        byKey.assign(lines.size(), nullptr);
        for (const TStoredBookmark& k : *knownRows)
            if (k.Key >= 0 && size_t(k.Key) < lines.size()) byKey[size_t(k.Key)] = &k;
    }
    // Each worker writes only slot k of these vectors; known holds char rather than bool because
    // vector<bool> packs bits, so parallel writes to neighbouring slots would touch the same word.
    std::vector<TStoredBookmark> rows(lines.size());
    std::vector<std::string> why(lines.size());
    std::vector<char> known(lines.size(), 0);
    ForEachWithCipher(
        lines.size(),
        [&](TCipherManager& cipher, size_t k) {
            TStoredBookmark& row = rows[k];
            // A known row is reused only when its stored line matches exactly, so an edited line
            // is deciphered again.
            if (!byKey.empty() && byKey[k] && byKey[k]->Line == lines[k]) {
                row = *byKey[k];
                known[k] = 1;
                return;
            }
            try {
                // Keyed by the line's zero-based index, the same index WriteBookmarkRows enciphers
                // with.
                const std::string record = DecipherTextWith(cipher, lines[k], int32_t(k));
                if (record.size() > kMaxBookmarkRecordBytes) {
                    why[k] = TooLong(record.size());
                    return;
                }
                row.Bookmark = ParseBookmarkRecord(record);
                row.Line = lines[k];
                row.Key = int64_t(k);
            } catch (const EHalvoraError& e) {
                why[k] = e.what();
            }
        },
        [&](size_t done) {
            if (progress) progress(done, lines.size());
        });
    r.Rows.reserve(lines.size());
    // Starts at the line count and loses one per reused row: 10 lines with 7 reused give 3.
    r.Deciphered = lines.size();
    for (size_t k = 0; k < lines.size(); ++k) {
        r.Deciphered -= size_t(known[k]);
        if (why[k].empty())
            r.Rows.push_back(std::move(rows[k]));
        else
            r.Skipped.push_back({k + 1, std::move(why[k])});
    }
    r.Complete = r.Skipped.empty();
    if (!r.Complete) {
        r.Error = SkippedSummary(r.Skipped, fileName);
        r.Bytes = std::move(bytes);
    }
    return r;
}

// Rows stored at their own index count as their line plus CR LF; every other row is formatted to
// test the record limit and estimated with BookmarkLineBytes, and the total must stay within the
// limit ReadBookmarkFile enforces.
void CheckBookmarkRows(const std::vector<TStoredBookmark>& rows) {
    int64_t total = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        // A line kept as it was read passed the reader's own check.
        if (rows[k].Key == int64_t(k)) {
            total += int64_t(rows[k].Line.size()) + 2;
            continue;
        }
        const size_t bytes = FormatBookmarkRecord(rows[k].Bookmark).size();
        if (bytes > kMaxBookmarkRecordBytes)
            throw EBookmarkFileError("Bookmark " + std::to_string(k + 1) + " (" + rows[k].Bookmark.Name +
                                     ") cannot be stored: " + TooLong(bytes));
        total += BookmarkLineBytes(bytes);
    }
    if (total > kMaxBookmarkFileBytes)
        throw EBookmarkFileError("These bookmarks cannot be stored: they would make a bookmark file of " +
                                 std::to_string(total) + " bytes, more than the " +
                                 std::to_string(kMaxBookmarkFileBytes) + " one may hold.");
}

void WriteBookmarkRows(TAtomicFileWriter& writer, std::vector<TStoredBookmark>& rows,
                       const TBookmarkProgress& progress) {
    CheckBookmarkRows(rows);
    // Only rows whose Key is not their index are collected, and only they are enciphered.
    std::vector<size_t> fresh;
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k].Key != int64_t(k)) fresh.push_back(k);
    ForEachWithCipher(
        fresh.size(),
        [&](TCipherManager& cipher, size_t i) {
            TStoredBookmark& row = rows[fresh[i]];
            // Key becomes the index just used, so later writes keep this line and later reads can
            // reuse the row.
            row.Line = EncipherTextWith(cipher, FormatBookmarkRecord(row.Bookmark), int32_t(fresh[i]));
            row.Key = int64_t(fresh[i]);
        },
        [&](size_t done) {
            if (progress) progress(done, fresh.size());
        });
    for (const TStoredBookmark& row : rows) {
        writer.Write(row.Line);
        writer.Write("\r\n");
    }
}

void WriteBookmarkRows(const std::string& fileName, std::vector<TStoredBookmark>& rows,
                       const TBookmarkProgress& progress) {
    TAtomicFileWriter w(fileName);
    WriteBookmarkRows(w, rows, progress);
    // Reached only after every line was written; an exception from the check or the cipher leaves
    // Commit uncalled.
    w.Commit();
}

void WriteBookmarkFile(const std::string& fileName, const std::vector<TBookmark>& bookmarks) {
    // New rows carry Key -1, so every bookmark is formatted and enciphered.
    std::vector<TStoredBookmark> rows(bookmarks.size());
    for (size_t k = 0; k < bookmarks.size(); ++k)
        rows[k].Bookmark = bookmarks[k];
    WriteBookmarkRows(fileName, rows);
}
