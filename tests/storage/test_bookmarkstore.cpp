// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/bookmarkstore.h"

#include "storage/cipher.h"
#include "util/fileutils.h"

#include "support/bookmark_files.h"

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TBookmark Term(const std::string& name) {
    return {btGlossaryTerm, name, "Glossary Term: " + name, {name}};
}

std::vector<TBookmark> Terms(std::initializer_list<const char*> names) {
    std::vector<TBookmark> out;
    for (const char* n : names)
        out.push_back(Term(n));
    return out;
}

std::vector<TBookmark> BookmarksOf(const TBookmarkStore& s) {
    std::vector<TBookmark> out;
    for (const TStoredBookmark& r : s.Rows())
        out.push_back(r.Bookmark);
    return out;
}

// The list a window keeps, changed only as the store says.
void Apply(std::vector<TBookmark>& list, const TRowsChanges& changes) {
    for (const TRowsChange& c : changes) {
        list.erase(list.begin() + std::ptrdiff_t(c.From), list.begin() + std::ptrdiff_t(c.From + c.Removed));
        list.insert(list.begin() + std::ptrdiff_t(c.From), c.Added.begin(), c.Added.end());
    }
}

// Two copies of the program, each adding 200 bookmarks to the one collection
// at the same time: every one of the 400 is kept, each copy's in its order.
TEST(BookmarkStore, TwoProcessesAddingAtOnceKeepEveryBookmark) {
    TBookmarkFolder d;
    const std::string file = d.path + "HVBookmarks.dbx";
    auto adds = [&](char who) {
        return [&file, who] {
            TBookmarkStore store(file);
            store.Load();
            for (int i = 0; i < 200; ++i)
                store.Add({Term(who + std::to_string(i))});
        };
    };
    ASSERT_TRUE(RunTogether({adds('A'), adds('B')}));
    TBookmarkReadResult r = ReadBookmarkFile(file);
    ASSERT_TRUE(r.Complete) << r.Error;
    ASSERT_EQ(r.Rows.size(), 400u);
    int next[2] = {0, 0};
    std::set<std::string> names;
    for (const TStoredBookmark& row : r.Rows) {
        const int who = row.Bookmark.Name[0] - 'A';
        ASSERT_TRUE(who == 0 || who == 1) << row.Bookmark.Name;
        EXPECT_EQ(row.Bookmark.Name.substr(1), std::to_string(next[who]++)) << "out of order";
        names.insert(row.Bookmark.Name);
    }
    EXPECT_EQ(names.size(), 400u);
}

// A change is made to the file as it is when the change is made: what
// another copy wrote in the meantime stays, and the list learns of it.
TEST(BookmarkStore, ChangesApplyToTheFileAsItIsNow) {
    TBookmarkFolder d;
    const std::string file = d.path + "HVBookmarks.dbx";
    TBookmarkStore a(file), b(file);
    std::vector<TBookmark> listA, listB;
    Apply(listA, a.Load().Changes);
    Apply(listA, a.Add(Terms({"Adam", "Nuh", "Hud"})));
    Apply(listB, b.Load().Changes);
    EXPECT_FALSE(b.ChangedOnDisk());

    Apply(listA, a.Add({Term("Salih")}));
    EXPECT_TRUE(b.ChangedOnDisk());
    // B deletes Nuh where it saw him, renames Hud, then adds: Salih stays.
    Apply(listB, b.Remove(1, Term("Nuh")));
    Apply(listB, b.Rename(1, Term("Hud"), "Prophet Hud"));
    Apply(listB, b.Add({Term("Lut")}));
    std::vector<TBookmark> expected = Terms({"Adam", "Hud", "Salih", "Lut"});
    expected[1].Name = "Prophet Hud";
    EXPECT_EQ(ReadBookmarkFile(file).Bookmarks(), expected);
    EXPECT_EQ(listB, expected);

    // A's rows moved under it: a row is found by what it is, not where A saw it.
    Apply(listA, a.Remove(3, Term("Salih")));
    Apply(listA, a.Remove(0, Term("Nuh"))); // gone already: nothing
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(ReadBookmarkFile(file).Bookmarks(), expected);
    EXPECT_EQ(listA, expected);
    EXPECT_EQ(BookmarksOf(a), expected);
    // B reads what A did when asked.
    Apply(listB, b.Refresh().Changes);
    EXPECT_EQ(listB, expected);
}

// Only the lines whose number changes are enciphered again.
TEST(BookmarkStore, AddingKeepsEveryStoredLine) {
    TBookmarkFolder d;
    const std::string file = d.path + "HVBookmarks.dbx";
    std::vector<TBookmark> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back(Term("T" + std::to_string(i)));
    WriteBookmarkFile(file, many);
    const std::string before = Bytes(file);
    TBookmarkStore s(file);
    s.Load();
    SetTextCipherCacheEnabled(false);
    ResetTextCipherKeysDerived();
    s.Add({Term("One more")});
    EXPECT_EQ(TextCipherKeysDerived(), 1u);
    EXPECT_EQ(Bytes(file).substr(0, before.size()), before);
    // Removing a row enciphers again only the rows after it.
    ResetTextCipherKeysDerived();
    s.Remove(2999, Term("T2999"));
    EXPECT_EQ(TextCipherKeysDerived(), 1u); // the last row moved up by one
    SetTextCipherCacheEnabled(true);
    many.pop_back();
    many.push_back(Term("One more"));
    EXPECT_EQ(ReadBookmarkFile(file).Bookmarks(), many);
}

// One flipped byte in line 3 of five: the other four are kept, line 3 is
// reported, the file as it was stays beside it, and saving writes the four.
TEST(BookmarkStore, ADamagedFileKeepsEveryReadableRowAndACopy) {
    TBookmarkFolder d;
    const std::string file = d.path + "HVBookmarks.dbx";
    WriteBookmarkFile(file, Terms({"One", "Two", "Three", "Four", "Five"}));
    std::string bytes = Bytes(file);
    const size_t line3 = bytes.find("\r\n", bytes.find("\r\n") + 2) + 2;
    bytes[line3 + 3] ^= 0x01;
    WriteFileAtomic(file, bytes);

    TBookmarkStore s(file);
    TBookmarkLoad l = s.Load();
    EXPECT_EQ(BookmarksOf(s), Terms({"One", "Two", "Four", "Five"}));
    EXPECT_NE(l.Report.find("Line 3"), std::string::npos) << l.Report;
    EXPECT_EQ(l.Report.find("Line 4"), std::string::npos) << l.Report;
    const std::string copy = file + ".damaged";
    EXPECT_NE(l.Report.find(copy), std::string::npos) << l.Report;
    EXPECT_EQ(Bytes(copy), bytes);

    // Read again before any save (the next start): the same copy, not a second.
    TBookmarkStore again(file);
    EXPECT_NE(again.Load().Report.find(copy), std::string::npos);
    EXPECT_FALSE(fs::exists(copy + "-2"));

    s.Add({Term("Six")});
    EXPECT_EQ(ReadBookmarkFile(file).Bookmarks(), Terms({"One", "Two", "Four", "Five", "Six"}));
    EXPECT_EQ(Bytes(copy), bytes);
    TBookmarkStore later(file);
    EXPECT_EQ(later.Load().Report, "");
}

// A collection that is a symlink (as dotfile managers make them): the kept
// copy is a file of its own holding the target's bytes, and a save that
// writes through the link leaves it as it was.
TEST(BookmarkStore, TheCopyOfASymlinkedCollectionIsARealFile) {
    TBookmarkFolder d;
    const std::string target = d.path + "dotfiles-bookmarks";
    const std::string file = d.path + "HVBookmarks.dbx";
    WriteFileAtomic(target, EncipherText(FormatBookmarkRecord(Term("Kept")), 0) + "\r\nnot a line\r\n");
    fs::create_symlink(target, file);
    const std::string damaged = Bytes(target);

    TBookmarkStore s(file);
    TBookmarkLoad l = s.Load();
    const std::string copy = file + ".damaged";
    ASSERT_NE(l.Report.find(copy), std::string::npos) << l.Report;
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_TRUE(fs::is_regular_file(copy));
    s.Add({Term("New")});
    EXPECT_TRUE(fs::is_symlink(file)); // written through the link
    EXPECT_EQ(ReadBookmarkFile(target).Bookmarks(), Terms({"Kept", "New"}));
    EXPECT_EQ(Bytes(copy), damaged);
}

// Clear All: the backup takes the last one's place only once the emptied
// collection is saved; when that fails, both stay as they were.
TEST(BookmarkStore, ClearReplacesTheBackupOnlyAfterTheCollectionIsSaved) {
    TBookmarkFolder d;
    const std::string file = d.path + "HVBookmarks.dbx", backup = d.path + "Bookmarks.bak";
    WriteBookmarkFile(backup, Terms({"Older"}));
    WriteBookmarkFile(file, Terms({"A", "B"}));
    const std::string before = Bytes(file), oldBackup = Bytes(backup);
    TBookmarkStore s(file);
    s.Load();
    chmod(file.c_str(), 0444); // a collection that may not be replaced
    EXPECT_THROW(s.Clear(backup), EInOutError);
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(Bytes(backup), oldBackup);
    EXPECT_EQ(BookmarksOf(s), Terms({"A", "B"}));
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(d.path))
        ++files;
    EXPECT_EQ(files, 3) << "the collection, the backup and the lock file, nothing left over";

    chmod(file.c_str(), 0644);
    std::vector<TBookmark> list = Terms({"A", "B"});
    Apply(list, s.Clear(backup));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Bytes(file), "");
    EXPECT_EQ(ReadBookmarkFile(backup).Bookmarks(), Terms({"A", "B"}));
}

// A file that cannot be read at all (a folder in its place) and cannot be
// copied is never saved over.
TEST(BookmarkStore, AFileThatCannotBeKeptIsNeverSavedOver) {
    TBookmarkFolder d;
    const std::string file = d.path + "HVBookmarks.dbx";
    fs::create_directories(file + "/inside");
    TBookmarkStore s(file);
    TBookmarkLoad l = s.Load();
    EXPECT_NE(l.Report.find("cannot be read"), std::string::npos) << l.Report;
    EXPECT_THROW(s.Add({Term("A")}), EInOutError);
    EXPECT_TRUE(fs::exists(file + "/inside"));
    EXPECT_TRUE(s.Rows().empty());
}

} // namespace

namespace {

// A large collection is read back at the next start from the rows kept
// beside it: only the lines that changed since are deciphered, and a cache
// that is stale or damaged never changes what is read.
TEST(BookmarkStore, ALargeCollectionIsReadFromItsKeptRowsAtTheNextStart) {
    TBookmarkFolder d;
    const std::string file = d.path + "HVBookmarks.dbx";
    std::vector<TBookmark> many;
    for (int i = 0; i < 1500; ++i)
        many.push_back(i % 2 ? Term("T" + std::to_string(i))
                             : TBookmark{btSearchTerm, "S\t" + std::to_string(i), "|odd|", {"a", "", "Y"}});
    WriteBookmarkFile(file, many);
    const std::vector<TBookmark> expected = ReadBookmarkFile(file).Bookmarks();
    TBookmarkStore(file).Load();
    ASSERT_TRUE(fs::exists(file + ".rows"));

    SetTextCipherCacheEnabled(false);
    auto derivedOnLoad = [&](const std::vector<TBookmark>& want) {
        ResetTextCipherKeysDerived();
        TBookmarkStore s(file);
        s.Load();
        EXPECT_EQ(BookmarksOf(s), want);
        return TextCipherKeysDerived();
    };
    EXPECT_LE(derivedOnLoad(expected), 1u); // the kept rows' own key
    // What a copy killed while keeping the rows left beside them.
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string stale = file + ".rows.tmp" + std::to_string(dead);
    WriteFileAtomic(stale, "x");
    TBookmarkStore other(file);
    other.Load();
    other.Remove(0, expected[0]);
    other.Add({Term("New")});
    // The removal moved every line, and the rows were kept anew with it; the
    // one added after it is read from the file.
    std::vector<TBookmark> now(expected.begin() + 1, expected.end());
    now.push_back(Term("New"));
    // The rows are written on a worker; a reader in this program waits for them.
    EXPECT_EQ(derivedOnLoad(now), 2u);
    EXPECT_FALSE(fs::exists(stale));
    other.Add({Term("Newer")});
    now.push_back(Term("Newer"));
    EXPECT_EQ(derivedOnLoad(now), 3u);
    WriteFileAtomic(file + ".rows", EncipherText("1\x01"
                                                 "x\x01"
                                                 "3\x01"
                                                 "a\x01"
                                                 "b\x01"
                                                 "c\n",
                                                 0));
    EXPECT_GT(derivedOnLoad(now), 1000u);
    WriteFileAtomic(file + ".rows", "not a cache");
    EXPECT_GT(derivedOnLoad(now), 1000u);
    SetTextCipherCacheEnabled(true);
    // Small again: no rows are kept beside it.
    TBookmarkStore small(file);
    small.Load();
    small.Clear(d.path + "Bookmarks.bak");
    EXPECT_FALSE(fs::exists(file + ".rows"));
}

} // namespace
