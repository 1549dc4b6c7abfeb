// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/bookmarkstore.h"

#include "storage/cipher.h"
#include "util/fileutils.h"

#include <algorithm>
#include <cstdio>

#include <future>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace {

bool SameLine(const TStoredBookmark& a, const TStoredBookmark& b) {
    return a.Key == b.Key && a.Line == b.Line;
}

// The one stretch in which two lists of rows differ.
TRowsChange Difference(const std::vector<TStoredBookmark>& from, const std::vector<TStoredBookmark>& to) {
    size_t head = 0;
    while (head < from.size() && head < to.size() && SameLine(from[head], to[head]))
        ++head;
    size_t tail = 0;
    while (tail < from.size() - head && tail < to.size() - head &&
           SameLine(from[from.size() - 1 - tail], to[to.size() - 1 - tail]))
        ++tail;
    TRowsChange c;
    c.From = head;
    c.Removed = from.size() - head - tail;
    for (size_t i = head; i < to.size() - tail; ++i)
        c.Added.push_back(to[i].Bookmark);
    return c;
}

bool Present(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// A large collection keeps the rows it was read as beside it, enciphered as
// one text: the next start takes every line that has not changed from there
// instead of deriving a key for each of them (a fresh key per line is what
// makes reading 100,000 lines take seconds).
constexpr size_t kRowsCacheFrom = 1000;
constexpr char kCacheSeparator = '\x01';

std::string RowsCacheName(const std::string& fileName) {
    return fileName + ".rows";
}

// Kept rows are enciphered and written on a worker, one write after the
// other, so a large collection's window does not wait for them. A reader in
// this process waits for the writes still running: it would read the rows
// they replace.
std::mutex gKeepingLock;
std::shared_future<void> gKeeping;

void WaitForKeptRows() {
    std::shared_future<void> last;
    {
        std::lock_guard<std::mutex> hold(gKeepingLock);
        last = gKeeping;
    }
    if (last.valid()) last.wait();
}

void WriteRowsCache(const std::string& fileName, const std::vector<TStoredBookmark>& rows) {
    std::string plain, entry;
    for (const TStoredBookmark& r : rows) {
        entry.clear();
        entry.append(std::to_string(r.Key)).append(1, kCacheSeparator).append(r.Line);
        entry.append(1, kCacheSeparator).append(std::to_string(r.Bookmark.Type));
        entry.append(1, kCacheSeparator).append(r.Bookmark.Name);
        entry.append(1, kCacheSeparator).append(r.Bookmark.Description);
        for (const std::string& f : r.Bookmark.Fields)
            entry.append(1, kCacheSeparator).append(f);
        // A row that the entry cannot hold exactly is read from the file.
        if (r.Key < 0 ||
            std::count(entry.begin(), entry.end(), kCacheSeparator) !=
                4 + std::ptrdiff_t(r.Bookmark.Fields.size()) ||
            entry.find('\n') != std::string::npos)
            continue;
        plain.append(entry).append(1, '\n');
    }
    auto keep = [key = TextCipherKey(0), name = RowsCacheName(fileName), plain = std::move(plain)] {
        try {
            // What a copy killed while writing them left behind.
            RemoveStaleTempFiles(name);
            WriteFileAtomic(name, EncipherTextUnder(key, plain), TLinkPolicy::Replace);
        } catch (...) {
            // Only time is lost without them.
        }
    };
    std::lock_guard<std::mutex> hold(gKeepingLock);
    try {
        gKeeping = std::async(std::launch::async, [previous = gKeeping, keep = std::move(keep)] {
                       if (previous.valid()) previous.wait();
                       keep();
                   }).share();
    } catch (const std::system_error&) {
        // No thread to spare: they are not kept this time (the collection itself is saved).
    }
}

// The rows the cache holds; none when it is missing or is not a cache.
std::vector<TStoredBookmark> ReadRowsCache(const std::string& fileName) {
    WaitForKeptRows();
    std::string bytes;
    if (!ReadFileBytes(RowsCacheName(fileName), bytes) || int64_t(bytes.size()) > 4 * kMaxBookmarkFileBytes)
        return {};
    std::vector<TStoredBookmark> rows;
    try {
        const std::string plain = DecipherText(bytes, 0);
        for (size_t from = 0, end; (end = plain.find('\n', from)) != std::string::npos; from = end + 1) {
            TStringList f;
            for (size_t at = from;;) {
                const size_t next = std::min(plain.find(kCacheSeparator, at), end);
                f.push_back(plain.substr(at, next - at));
                if (next == end) break;
                at = next + 1;
            }
            TStoredBookmark r;
            int32_t key = -1;
            if (f.size() < 5 || !TryStrToInt(f[0], key) || key < 0 || !TryStrToInt(f[2], r.Bookmark.Type) ||
                r.Bookmark.Type < 0 || r.Bookmark.Type >= kBookmarkTypeCount ||
                f.size() != 5 + size_t(FurtherFieldCount(r.Bookmark.Type)))
                return {};
            r.Key = key;
            r.Line = std::move(f[1]);
            r.Bookmark.Name = std::move(f[3]);
            r.Bookmark.Description = std::move(f[4]);
            r.Bookmark.Fields.assign(f.begin() + 5, f.end());
            rows.push_back(std::move(r));
        }
    } catch (const EHalvoraError&) {
        return {};
    }
    return rows;
}

} // namespace

TBookmarkStore::TBookmarkStore(std::string fileName) : FFileName(std::move(fileName)) {}

TBookmarkStore::~TBookmarkStore() {
    WaitForKeptRows();
}

std::string TBookmarkStore::DamagedCopyName() const {
    const std::string base = FFileName + ".damaged";
    std::string name = base;
    for (int i = 2; Present(name); ++i)
        name = base + "-" + std::to_string(i);
    return name;
}

bool TBookmarkStore::KeepDamagedCopy(const std::string& bytes, std::string& copy) {
    // The same file read again (the next start) is kept once.
    const std::string base = FFileName + ".damaged";
    std::string name = base;
    for (int i = 2; Present(name); ++i) {
        std::string held;
        if (ReadFileBytes(name, held) && held == bytes) {
            copy = name;
            return true;
        }
        name = base + "-" + std::to_string(i);
    }
    try {
        // A real copy of the bytes, also of a collection that is a symlink
        // (a second name for it would change with the next save).
        WriteFileAtomic(name, bytes, TLinkPolicy::Replace);
    } catch (const EInOutError&) {
        return false;
    }
    copy = name;
    return true;
}

TBookmarkLoad TBookmarkStore::ReadRows(const TBookmarkProgress& progress) {
    TBookmarkLoad load;
    // What an earlier run killed in the middle of a save left beside the file.
    RemoveStaleTempFiles(FFileName);
    const bool wasLoaded = FLoaded;
    std::vector<TStoredBookmark> cached;
    if (!wasLoaded) cached = ReadRowsCache(FFileName);
    TBookmarkReadResult r = ReadBookmarkFile(FFileName, progress, FLoaded ? &FRows : &cached);
    load.Changes.push_back(Difference(FRows, r.Rows));
    FRows = std::move(r.Rows);
    FStamp = r.Stamp;
    FLoaded = true;
    FCopyPending = false;
    FUncached = (wasLoaded ? FUncached : 0) + r.Deciphered;
    KeepRows();
    if (r.Complete) return load;
    // Whatever could not be read stays on the disk: the collection is saved
    // over it only once a copy is kept beside it.
    std::string bytes = std::move(r.Bytes);
    std::string copy;
    const bool kept = (r.Readable || ReadFileBytes(FFileName, bytes)) && KeepDamagedCopy(bytes, copy);
    FCopyPending = !kept;
    load.Report =
        r.Error + "\r\n\r\nYour collection lists the " + std::to_string(FRows.size()) +
        " bookmarks that could be read. " +
        (kept ? "The file as it was is kept as \"" + copy + "\"."
              : "The file could not be copied, so changes to your collection cannot be saved over it.");
    return load;
}

TBookmarkLoad TBookmarkStore::Load(const TBookmarkProgress& progress) {
    return ReadRows(progress);
}

bool TBookmarkStore::ChangedOnDisk() const {
    return FLoaded && FileStamp(FFileName) != FStamp;
}

TBookmarkLoad TBookmarkStore::Refresh(const TBookmarkProgress& progress) {
    if (FLoaded && !ChangedOnDisk()) return {};
    return ReadRows(progress);
}

void TBookmarkStore::Sync(TRowsChanges& changes, const TBookmarkProgress& progress) {
    if (!FLoaded || ChangedOnDisk()) {
        TBookmarkLoad l = ReadRows(progress);
        changes = std::move(l.Changes);
        FReport = std::move(l.Report);
    }
    if (!FCopyPending) return;
    std::string bytes, copy;
    if (ReadFileBytes(FFileName, bytes) && KeepDamagedCopy(bytes, copy)) {
        FCopyPending = false;
        return;
    }
    throw EInOutError("Your bookmarks were not saved: \"" + FFileName +
                      "\" could not be read, and no copy of it could be kept beside it.");
}

void TBookmarkStore::WriteRows(const TBookmarkProgress& progress) {
    size_t fresh = 0;
    for (size_t k = 0; k < FRows.size(); ++k)
        fresh += FRows[k].Key != int64_t(k);
    WriteBookmarkRows(FFileName, FRows, progress);
    FStamp = FileStamp(FFileName);
    FUncached += fresh;
    KeepRows();
}

void TBookmarkStore::KeepRows() {
    if (FRows.size() < kRowsCacheFrom) {
        WaitForKeptRows();
        std::remove(RowsCacheName(FFileName).c_str());
    } else if (FUncached >= kRowsCacheFrom) {
        WriteRowsCache(FFileName, FRows);
        FUncached = 0;
    }
}

void TBookmarkStore::Recover() {
    FNeedsRebuild = true;
    FStamp = {};
    ReadRows({});
}

std::string TBookmarkStore::TakeReport() {
    return std::exchange(FReport, {});
}

template <typename Edit, typename Then>
TRowsChanges TBookmarkStore::Change(Edit edit, const TBookmarkProgress& progress, Then then) {
    const size_t slash = FFileName.rfind('/');
    if (slash != std::string::npos) CreateFolderPath(FFileName.substr(0, slash + 1));
    // Another copy may hold the lock for a while (a large import): the window repaints meanwhile.
    TFileLock lock(FFileName, 10000, [&] {
        if (progress) progress(0, 0);
    });
    TRowsChanges changes;
    try {
        Sync(changes, progress);
        edit(changes);
        WriteRows(progress);
        then();
    } catch (...) {
        Recover();
        throw;
    }
    return changes;
}

size_t TBookmarkStore::Find(size_t index, const TBookmark& b) const {
    if (index < FRows.size() && FRows[index].Bookmark == b) return index;
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Bookmark == b) return i;
    return FRows.size();
}

TRowsChanges TBookmarkStore::Add(const std::vector<TBookmark>& bookmarks, const TBookmarkProgress& progress) {
    std::vector<TStoredBookmark> rows;
    rows.reserve(bookmarks.size());
    // Kept as the file will give it back.
    for (const TBookmark& b : bookmarks)
        rows.push_back({ParseBookmarkRecord(FormatBookmarkRecord(b)), {}, -1});
    return Add(std::move(rows), progress);
}

TRowsChanges TBookmarkStore::Add(std::vector<TStoredBookmark> rows, const TBookmarkProgress& progress) {
    return Change(
        [&](TRowsChanges& changes) {
            TRowsChange added{FRows.size(), 0, {}};
            added.Added.reserve(rows.size());
            FRows.reserve(FRows.size() + rows.size());
            for (TStoredBookmark& row : rows) {
                added.Added.push_back(row.Bookmark);
                // A line read under the number it gets here is written again as it is.
                if (row.Key != int64_t(FRows.size()))
                    row.Key = -1;
                else
                    ++FUncached;
                FRows.push_back(std::move(row));
            }
            changes.push_back(std::move(added));
        },
        progress);
}

TRowsChanges TBookmarkStore::Remove(size_t index, const TBookmark& b, const TBookmarkProgress& progress) {
    return Change(
        [&](TRowsChanges& changes) {
            const size_t at = Find(index, b);
            if (at == FRows.size()) return;
            FRows.erase(FRows.begin() + std::ptrdiff_t(at));
            changes.push_back({at, 1, {}});
        },
        progress);
}

TRowsChanges TBookmarkStore::Rename(size_t index, const TBookmark& b, const std::string& name,
                                    const TBookmarkProgress& progress) {
    return Change(
        [&](TRowsChanges& changes) {
            const size_t at = Find(index, b);
            if (at == FRows.size()) return;
            FRows[at].Bookmark.Name = BookmarkFieldText(name);
            FRows[at].Key = -1;
            changes.push_back({at, 1, {FRows[at].Bookmark}});
        },
        progress);
}

TRowsChanges TBookmarkStore::Save(const TBookmarkProgress& progress) {
    return Change([](TRowsChanges&) {}, progress);
}

TRowsChanges TBookmarkStore::Clear(const std::string& backupFile, const TBookmarkProgress& progress) {
    std::optional<TAtomicFileWriter> backup;
    std::vector<TStoredBookmark> held;
    return Change(
        [&](TRowsChanges& changes) {
            // The backup is complete on the disk before the collection changes,
            // and takes the place of the last one only after it has.
            backup.emplace(backupFile);
            WriteBookmarkRows(*backup, FRows, progress);
            backup->Prepare();
            changes.push_back({0, FRows.size(), {}});
            held = std::exchange(FRows, {});
        },
        progress,
        [&] {
            try {
                backup->Commit();
            } catch (...) {
                // The rows are nowhere else now: back into the collection.
                FRows = std::move(held);
                WriteRows({});
                throw;
            }
        });
}

void TBookmarkStore::Reorder(const std::vector<size_t>& order) {
    std::vector<TStoredBookmark> rows;
    rows.reserve(FRows.size());
    for (size_t i : order)
        rows.push_back(std::move(FRows[i]));
    FRows = std::move(rows);
}
