// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/bookmarkfile.h"

#include "storage/cipher.h"
#include "util/fileutils.h"

#include "support/bookmark_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::vector<TBookmark> kEveryType = {
    {btSubTopic, "Nuh (pbuh)", "The Ark", {"003+001"}},
    {btExcerpt, "Nuh (pbuh)", "Nuh (pbuh) - Qur'an 011.040", {"003*000"}},
    {btCommentary, "A note", "On the flood", {}},
    {btGlossaryTerm, "Iblis", "Glossary Term: Iblis", {"Iblis"}},
    {btSearchTerm, "Patience", "Search Term: sabr", {"sabr", "12", "Y"}},
};

} // namespace

TEST(BookmarkFile, RecordsOfEveryTypeAndBack) {
    const char* const expected[] = {
        "0||Nuh (pbuh)||The Ark||003+001",
        "1||Nuh (pbuh)||Nuh (pbuh) - Qur'an 011.040||003*000",
        "2||A note||On the flood||", // nothing after the description but the separator
        "3||Iblis||Glossary Term: Iblis||Iblis",
        "4||Patience||Search Term: sabr||sabr||12||Y",
    };
    for (size_t i = 0; i < kEveryType.size(); ++i) {
        EXPECT_EQ(FormatBookmarkRecord(kEveryType[i]), expected[i]);
        EXPECT_EQ(ParseBookmarkRecord(expected[i]), kEveryType[i]) << expected[i];
    }
    EXPECT_STREQ(TypeNames[btCommentary], "Commentary");
    EXPECT_STREQ(TypeNames[btSearchTerm], "Search Term");
    // Fields are trimmed; fields beyond the type's are ignored.
    TBookmark b = ParseBookmarkRecord(" 3 ||  Iblis\t|| Glossary Term: Iblis ||Iblis||extra");
    EXPECT_EQ(b, kEveryType[3]);
}

TEST(BookmarkFile, RecordsThatAreNotBookmarks) {
    const char* const bad[] = {
        "",           // no type
        "x||a||b||c", // a type that is not a number
        "5||a||b||c", // out of range
        "-1||a||b||c",
        "0||a||b",       // a sub-topic without its target
        "4||a||b||c||d", // a search term with two of its three fields
        "2||a",          // even a commentary has a description
    };
    for (const char* r : bad)
        EXPECT_THROW(ParseBookmarkRecord(r), EBookmarkFileError) << r;
}

TEST(BookmarkFile, FieldsAlwaysReadBackAsWritten) {
    // A name the reader types may hold bars; the record must still split the same way.
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"a||b", "a|b"}, {"|a|", "a"}, {"a|||", "a"}, {" a | b ", "a | b"}, {"||", ""}, {"a|b", "a|b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BookmarkFieldText(c.typed), c.stored) << c.typed;
        TBookmark b{btGlossaryTerm, c.typed, c.typed, {c.typed}};
        TBookmark back = ParseBookmarkRecord(FormatBookmarkRecord(b));
        EXPECT_EQ(back.Name, c.stored) << c.typed;
        EXPECT_EQ(back.Description, c.stored);
        EXPECT_EQ(back.Fields, TStringList{c.stored});
    }
}

TEST(BookmarkFile, WritesLinesUnderTheirIndexAndReadsThemBack) {
    TBookmarkFolder d;
    const std::string f = d.path + "HVBookmarks.dbx";
    WriteBookmarkFile(f, kEveryType);
    TStringList records;
    for (const TBookmark& b : kEveryType)
        records.push_back(FormatBookmarkRecord(b));
    EXPECT_EQ(Bytes(f), FileOf(records));
    TBookmarkReadResult r = ReadBookmarkFile(f);
    EXPECT_TRUE(r.Complete);
    EXPECT_FALSE(r.Missing);
    EXPECT_EQ(r.Bookmarks(), kEveryType);

    WriteBookmarkFile(f, {});
    EXPECT_EQ(Bytes(f), "");
    r = ReadBookmarkFile(f);
    EXPECT_TRUE(r.Complete);
    EXPECT_TRUE(r.Rows.empty());

    r = ReadBookmarkFile(d.path + "none.sbk");
    EXPECT_TRUE(r.Missing);
    EXPECT_TRUE(r.Complete);
}

// Every line is read: one that is not a bookmark is skipped and named with
// why, every other is kept. Blank lines at the end are no lines.
TEST(BookmarkFile, SkipsEachLineThatIsNotABookmarkAndKeepsTheOthers) {
    TBookmarkFolder d;
    const std::string f = d.path + "x.sbk";
    const std::string good = FormatBookmarkRecord(kEveryType[3]);
    struct Case {
        std::string file;
        size_t kept;
        std::vector<size_t> skipped;
        const char* mentions;
    } cases[] = {
        {FileOf({good, good, "9||a||b||c", good, good}), 4, {3}, "is not a number from 0 to 4"},
        {FileOf({good, "3||a||b", good}), 2, {2}, "has 4 fields, this one 3"},
        {EncipherText(good, 0) + "\r\nnot%base64\r\n" + EncipherText(good, 2) + "\r\n", 2, {2}, "Base 64"},
        // A line enciphered under another key deciphers to noise.
        {FileOf({good}) + EncipherText(good, 0) + "\r\n", 1, {2}, "Line 2"},
        {FileOf({good, "", good}), 2, {2}, "Line 2"}, // a blank line inside the file
        {FileOf({good, good}) + "\r\n \r\n\r\n", 2, {}, ""},
        {FileOf({"x", good, "y"}), 1, {1, 3}, "Line 3"},
    };
    for (const Case& c : cases) {
        WriteFileAtomic(f, c.file);
        TBookmarkReadResult r = ReadBookmarkFile(f);
        EXPECT_TRUE(r.Readable);
        EXPECT_EQ(r.Complete, c.skipped.empty());
        EXPECT_EQ(r.Rows.size(), c.kept) << c.mentions;
        std::vector<size_t> skipped;
        for (const TSkippedLine& s : r.Skipped)
            skipped.push_back(s.Line);
        EXPECT_EQ(skipped, c.skipped) << c.mentions;
        EXPECT_NE(r.Error.find(c.mentions), std::string::npos) << r.Error;
        if (!c.skipped.empty()) {
            EXPECT_NE(r.Error.find(f), std::string::npos) << r.Error;
            EXPECT_EQ(r.Bytes, c.file); // for the copy kept beside it
        }
        for (const TStoredBookmark& row : r.Rows)
            EXPECT_EQ(row.Bookmark, kEveryType[3]);
    }
    // Not a regular file, or too large to be a collection: not read at all.
    TBookmarkReadResult r = ReadBookmarkFile(d.path);
    EXPECT_FALSE(r.Readable);
    EXPECT_FALSE(r.Error.empty());
    {
        std::FILE* big = std::fopen(f.c_str(), "wb");
        ASSERT_NE(big, nullptr);
        ASSERT_EQ(ftruncate(fileno(big), kMaxBookmarkFileBytes + 1), 0);
        std::fclose(big);
    }
    r = ReadBookmarkFile(f);
    EXPECT_FALSE(r.Readable);
    EXPECT_NE(r.Error.find("too large"), std::string::npos);
}

// One limit for reader and writer: the longest record and the largest file
// the writer makes are read back whole; one more is never written.
TEST(BookmarkFile, TheWriterStaysWithinWhatTheReaderReads) {
    TBookmarkFolder d;
    const std::string f = d.path + "HVBookmarks.dbx";
    // "3||" name "||d||t": a record of exactly n bytes.
    auto record = [](size_t n, char fill) {
        return TBookmark{btGlossaryTerm, std::string(n - 9, fill), "d", {"t"}};
    };
    EXPECT_EQ(FormatBookmarkRecord(record(kMaxBookmarkRecordBytes, 'a')).size(), kMaxBookmarkRecordBytes);
    WriteBookmarkFile(f, {record(kMaxBookmarkRecordBytes, 'a')});
    EXPECT_TRUE(ReadBookmarkFile(f).Complete);
    const std::string before = Bytes(f);
    try {
        WriteBookmarkFile(f, {kEveryType[0], record(kMaxBookmarkRecordBytes + 1, 'b')});
        ADD_FAILURE() << "a record the reader refuses was written";
    } catch (const EBookmarkFileError& e) {
        EXPECT_NE(std::string(e.what()).find("Bookmark 2"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Bytes(f), before);
    // The reader refuses the same line when some other program wrote it.
    WriteFileAtomic(f,
                    EncipherText(FormatBookmarkRecord(record(kMaxBookmarkRecordBytes + 1, 'b')), 0) + "\r\n");
    TBookmarkReadResult r = ReadBookmarkFile(f);
    EXPECT_TRUE(r.Rows.empty());
    ASSERT_EQ(r.Skipped.size(), 1u);
    EXPECT_NE(r.Skipped[0].Why.find("16385 bytes"), std::string::npos) << r.Skipped[0].Why;

    // Rows that make a file of exactly the largest size, then one step more.
    std::vector<TBookmark> rows;
    const size_t full = kMaxBookmarkRecordBytes / 3 * 3; // whole Base64 groups
    const int64_t line = BookmarkLineBytes(full);
    int64_t total = 0;
    while (total + line <= kMaxBookmarkFileBytes) {
        rows.push_back(record(full, 'c'));
        total += line;
    }
    // The rest in a last record; Base64 grows by four characters at a time.
    const int64_t rest = kMaxBookmarkFileBytes - total;
    ASSERT_EQ((rest - 2) % 4, 0);
    rows.push_back(record(size_t(rest - 2) / 4 * 3, 'e'));
    WriteBookmarkFile(f, rows);
    EXPECT_EQ(FileByteCount(f), kMaxBookmarkFileBytes);
    r = ReadBookmarkFile(f);
    EXPECT_TRUE(r.Complete);
    EXPECT_EQ(r.Rows.size(), rows.size());
    rows.back().Name += "e"; // four bytes more in the file
    EXPECT_THROW(WriteBookmarkFile(f, rows), EBookmarkFileError);
    EXPECT_EQ(FileByteCount(f), kMaxBookmarkFileBytes);
}

// The lines of rows already stored under their number are written as they
// are; only the others are enciphered.
TEST(BookmarkFile, OnlyRowsWithoutTheirLineAreEnciphered) {
    TBookmarkFolder d;
    const std::string f = d.path + "HVBookmarks.dbx";
    std::vector<TStoredBookmark> rows = {
        {kEveryType[0], "KEPT", 0}, {kEveryType[1], "MOVED", 0}, {kEveryType[2], {}, -1}};
    SetTextCipherCacheEnabled(false);
    ResetTextCipherKeysDerived();
    WriteBookmarkRows(f, rows);
    EXPECT_EQ(TextCipherKeysDerived(), 2u);
    SetTextCipherCacheEnabled(true);
    EXPECT_EQ(Bytes(f), "KEPT\r\n" + EncipherText(FormatBookmarkRecord(kEveryType[1]), 1) + "\r\n" +
                            EncipherText(FormatBookmarkRecord(kEveryType[2]), 2) + "\r\n");
    EXPECT_EQ(rows[1].Key, 1);
    EXPECT_EQ(rows[2].Line, EncipherText(FormatBookmarkRecord(kEveryType[2]), 2));
}

// A saving process killed at any moment leaves the collection either as it
// was or as the new one, never part of one. The child saves two large
// collections in turn without end; the parent kills it at a random moment.
TEST(BookmarkFile, AKilledSaveLeavesTheOldOrTheNewFile) {
    TBookmarkFolder d;
    const std::string target = d.path + "HVBookmarks.dbx";
    std::vector<TBookmark> a, b;
    for (int i = 0; i < 1500; ++i) {
        a.push_back({btGlossaryTerm,
                     "Term " + std::to_string(i),
                     "Glossary Term: a" + std::to_string(i),
                     {"a" + std::to_string(i)}});
        b.push_back({btSearchTerm, "Search " + std::to_string(i), "b", {"b" + std::to_string(i), "1", "Y"}});
    }
    WriteBookmarkFile(d.path + "a", a);
    WriteBookmarkFile(d.path + "b", b);
    const std::string bytesA = Bytes(d.path + "a"), bytesB = Bytes(d.path + "b");
    WriteBookmarkFile(target, a);
    long saveUs = 0;

    std::mt19937 random(12345);
    int killed = 0, midWrite = 0, sawA = 0, sawB = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (killed < 20 && std::chrono::steady_clock::now() < deadline) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(60); // never outlives a parent that failed to kill it
            // A first save elsewhere, so the timed ones run at full speed; how
            // long it took tells the parent when to kill (the machine may be busy).
            WriteBookmarkFile(d.path + "warm-up", b);
            const auto start = std::chrono::steady_clock::now();
            WriteBookmarkFile(d.path + "warm-up", b);
            const long us = long(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
            if (write(ready[1], &us, sizeof us) != sizeof us) _exit(1);
            for (bool useB = true;; useB = !useB)
                WriteBookmarkFile(target, useB ? b : a);
        }
        close(ready[1]);
        ASSERT_EQ(read(ready[0], &saveUs, sizeof saveUs), ssize_t(sizeof saveUs));
        close(ready[0]);
        std::uniform_int_distribution<long> delay(0, 3 * saveUs);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ++killed;
        const std::string now = Bytes(target);
        ASSERT_TRUE(now == bytesA || now == bytesB)
            << "a half-written collection of " << now.size() << " bytes after kill " << killed;
        (now == bytesA ? sawA : sawB)++;
        // The killed save's temporary file: proof the kill came in the middle of a save.
        const std::string temp = target + ".tmp" + std::to_string(child);
        if (fs::exists(temp)) {
            ++midWrite;
            fs::remove(temp);
        }
    }
    EXPECT_GE(killed, 8);
    EXPECT_GE(midWrite, killed / 2) << "a save takes " << saveUs << " us";
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}
