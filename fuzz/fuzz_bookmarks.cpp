// SPDX-License-Identifier: GPL-3.0-or-later
// Any file may be the bookmark collection: it reads as the lines that are
// bookmarks and a reason for each other line, and never anything else.
#include "fuzz_target.h"
#include "storage/bookmarkfile.h"

HALVORA_FUZZ_TARGET(bookmarks) {
    TBookmarkReadResult r = ReadBookmarkFile(FuzzInputFile(data, size, ".dbx"));
    if (!r.Complete && !r.Missing && r.Error.empty()) __builtin_trap();
    if (r.Complete != r.Skipped.empty() && r.Readable) __builtin_trap();
    for (const TStoredBookmark& row : r.Rows)
        FormatBookmarkRecord(row.Bookmark);
    return 0;
}
