// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader's collection file, which more than one running copy of the
// program may change: every change takes the file's lock, is made to the
// collection as the file holds it at that moment, and is written atomically,
// so no copy undoes another's. Rows are kept with their stored lines: a line
// whose number does not change is written again as it was.
//
//   TBookmarkStore store(UserDataFolder() + "HVBookmarks.dbx");
//   TBookmarkLoad l = store.Load();              // l.Report: a damaged file, kept beside it
//   view.Apply(store.Add({b}));                  // what changed, for the list on screen
//   if (store.ChangedOnDisk()) view.Apply(store.Refresh());
#include "storage/bookmarkfile.h"

#include <string>
#include <vector>

// A change to the list of rows: Removed rows go at From, then Added come in there.
struct TRowsChange {
    size_t From = 0;
    size_t Removed = 0;
    std::vector<TBookmark> Added;
};
using TRowsChanges = std::vector<TRowsChange>;

struct TBookmarkLoad {
    TRowsChanges Changes;
    // For the reader when the file was not read whole: which lines, why, and
    // where the file as it was is kept. Empty otherwise.
    std::string Report;
};

class TBookmarkStore {
public:
    explicit TBookmarkStore(std::string fileName);
    // Waits for the rows it keeps beside the file to be written.
    ~TBookmarkStore();
    TBookmarkStore(const TBookmarkStore&) = delete;
    TBookmarkStore& operator=(const TBookmarkStore&) = delete;

    const std::string& FileName() const { return FFileName; }
    // The rows in list order.
    const std::vector<TStoredBookmark>& Rows() const { return FRows; }
    bool Loaded() const { return FLoaded; }

    // Reads the file: a missing one is an empty collection. A file that is not
    // read whole is kept beside it before anything is saved over it.
    TBookmarkLoad Load(const TBookmarkProgress& progress = {});
    // True when another program wrote the file since it was last read or written.
    bool ChangedOnDisk() const;
    // Reads the file again when it changed, reusing every line that did not.
    TBookmarkLoad Refresh(const TBookmarkProgress& progress = {});

    // The changes. Each raises EInOutError or EBookmarkFileError when the
    // file cannot be written; the rows are then what the file holds, and the
    // list is to be shown anew (NeedsRebuild).
    TRowsChanges Add(const std::vector<TBookmark>& bookmarks, const TBookmarkProgress& progress = {});
    // Rows read from another file: a row that lands on the line number it
    // was read from keeps its line.
    TRowsChanges Add(std::vector<TStoredBookmark> rows, const TBookmarkProgress& progress = {});
    // The row at index when it still is b, else the first row that is; none, nothing.
    TRowsChanges Remove(size_t index, const TBookmark& b, const TBookmarkProgress& progress = {});
    TRowsChanges Rename(size_t index, const TBookmark& b, const std::string& name,
                        const TBookmarkProgress& progress = {});
    // Writes the rows as they are (in the order the list shows them).
    TRowsChanges Save(const TBookmarkProgress& progress = {});
    // Empties the collection; the backup file gets the rows it held, but only
    // once the empty collection is saved: a failure leaves both as they were.
    TRowsChanges Clear(const std::string& backupFile, const TBookmarkProgress& progress = {});
    // The rows in another order (order[i]: the old index of new row i), as the
    // list sorted them; the next change writes them so.
    void Reorder(const std::vector<size_t>& order);

    // What the last change found wrong with the file when it read it anew
    // (as Load's Report); empty when nothing.
    std::string TakeReport();
    // Set when a failed change left the rows other than the list shows them.
    bool NeedsRebuild() const { return FNeedsRebuild; }
    void Rebuilt() { FNeedsRebuild = false; }

    // Where a file that could not be read whole is kept: the first free of
    // FileName() + ".damaged", ".damaged-2", ...
    std::string DamagedCopyName() const;

private:
    // Reads the file into the rows, keeping known lines; the changes from the old rows.
    TBookmarkLoad ReadRows(const TBookmarkProgress& progress);
    // The file as it is now, before a change (the lock is held).
    void Sync(TRowsChanges& changes, const TBookmarkProgress& progress);
    void WriteRows(const TBookmarkProgress& progress);
    // Keeps the rows beside a large file once enough of them are not kept yet.
    void KeepRows();
    // After a failed write: the rows back to what the file holds.
    void Recover();
    bool KeepDamagedCopy(const std::string& bytes, std::string& copy);
    // Takes the lock, reads what another copy changed, edits, writes, then runs then.
    template <typename Edit, typename Then = void (*)()>
    TRowsChanges Change(
        Edit edit, const TBookmarkProgress& progress = {}, Then then = [] {});
    size_t Find(size_t index, const TBookmark& b) const;

    std::string FFileName;
    std::vector<TStoredBookmark> FRows;
    TFileStamp FStamp; // the file as last read or written
    bool FLoaded = false;
    bool FCopyPending = false; // a file not read whole, of which no copy is kept yet
    bool FNeedsRebuild = false;
    std::string FReport;
    size_t FUncached = 0; // rows whose lines the kept rows do not hold
};
