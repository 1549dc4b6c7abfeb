// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bookmark file: the reader's collection, its backup and the files it is
// exported to and imported from share one format. One bookmark per CR LF
// line; line k is the record enciphered under key k; a record is the type
// number, the name, the description and the type's further fields, joined
// by "||".
//
//   TBookmarkReadResult r = ReadBookmarkFile(path);
//   if (!r.Complete) report(r.Error);      // r.Rows: every line that could be read
//   WriteBookmarkFile(path, bookmarks);    // through a temporary file
#include "util/errors.h"
#include "util/fileutils.h"
#include "util/strutils.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum TBookmarkType : int32_t {
    btSubTopic = 0,
    btExcerpt = 1,
    btCommentary = 2,
    btGlossaryTerm = 3,
    btSearchTerm = 4
};
inline constexpr int32_t kBookmarkTypeCount = 5;

// The type names by type number.
extern const char* const TypeNames[kBookmarkTypeCount];
// How many fields follow the description: 1, 1, 0, 1 and 3.
int FurtherFieldCount(int32_t type);

struct TBookmark {
    int32_t Type = btSubTopic;
    std::string Name;
    std::string Description;
    TStringList Fields; // the further fields of the type, in order
    bool operator==(const TBookmark&) const = default;
};

// A line of a bookmark file that is not a bookmark.
class EBookmarkFileError : public EHalvoraError {
public:
    using EHalvoraError::EHalvoraError;
};

// A field as it can be stored: "||" would end it early and a "|" at either
// end would join the separator, so runs of "|" become one and end bars go;
// blanks at the ends go as reading would drop them.
std::string BookmarkFieldText(std::string_view text);

// The plain record of a bookmark ("3||Iblis||Glossary Term: Iblis||Iblis").
std::string FormatBookmarkRecord(const TBookmark& b);
// Splits a record at every "||" and trims each field. Raises
// EBookmarkFileError for a type that is not a number from 0 to 4 and for
// fewer fields than the type calls for; more are ignored.
TBookmark ParseBookmarkRecord(std::string_view record);

// The longest record a line may hold (its name, description and fields
// together): a longer one is never written, and a longer line never read.
inline constexpr size_t kMaxBookmarkRecordBytes = 16384;
// The largest file read, and so the largest file written.
inline constexpr int64_t kMaxBookmarkFileBytes = 64ll << 20;
// The bytes a record of n bytes takes in the file, its line break included.
int64_t BookmarkLineBytes(size_t recordBytes);

// A bookmark with the line that stores it. Line is enciphered under Key, the
// line number it was read from or written to; -1 for none yet. A row whose
// bookmark changes gets Key -1.
struct TStoredBookmark {
    TBookmark Bookmark;
    std::string Line;
    int64_t Key = -1;
};

// A line that is not a bookmark: its number (from 1) and why.
struct TSkippedLine {
    size_t Line = 0;
    std::string Why;
};

struct TBookmarkReadResult {
    std::vector<TStoredBookmark> Rows; // every line that is a bookmark, in order
    std::vector<TSkippedLine> Skipped; // every line that is not
    bool Missing = false;              // the file does not exist
    bool Readable = false;             // the file was read, perhaps with lines skipped
    bool Complete = false;             // ... and every line was a bookmark
    std::string Error;                 // why not, for the reader
    std::string Bytes;                 // the file as read, when it is not complete
    TFileStamp Stamp;                  // the file as read
    size_t Deciphered = 0;             // lines deciphered, not taken from known

    std::vector<TBookmark> Bookmarks() const;
};

// How far a long read or write is: done of total lines.
using TBookmarkProgress = std::function<void(size_t done, size_t total)>;

// Reads every line of the file on every core; a line that is not a bookmark
// is skipped and listed, the others are kept. Empty lines at the end are no
// lines. A line equal to the line of the same number in known is taken from
// there without deciphering it.
TBookmarkReadResult ReadBookmarkFile(const std::string& fileName, const TBookmarkProgress& progress = {},
                                     const std::vector<TStoredBookmark>* known = nullptr);

// Raises EBookmarkFileError, naming the row and why, when the rows would make
// a file the reader does not read back whole.
void CheckBookmarkRows(const std::vector<TStoredBookmark>& rows);
// Writes the rows in order, replacing the file only once all of them are
// written (EInOutError on failure, the old file then stays). A row already
// stored under its index keeps its line; the others are enciphered.
void WriteBookmarkRows(const std::string& fileName, std::vector<TStoredBookmark>& rows,
                       const TBookmarkProgress& progress = {});
// The same into a writer the caller commits.
void WriteBookmarkRows(TAtomicFileWriter& writer, std::vector<TStoredBookmark>& rows,
                       const TBookmarkProgress& progress = {});
void WriteBookmarkFile(const std::string& fileName, const std::vector<TBookmark>& bookmarks);
