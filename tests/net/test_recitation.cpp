// SPDX-License-Identifier: GPL-3.0-or-later
// The recitation module over a table written by the test, downloading from a
// server on 127.0.0.1 started by the test.
#include "net/http.h"
#include "net/recitation.h"
#include "platform/uihooks.h"
#include "storage/modules.h"
#include "support/edition_fixture.h"
#include "support/fake_main.h"
#include "support/loopback_server.h"
#include "support/scoped.h"
#include "util/errors.h"
#include "util/fileutils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Names entry n "R<n>.ram", so the entry number can be read back from requests and cached file
// names.
std::string VerseName(int n) {
    return "R" + std::to_string(n) + ".ram";
}

// The stored table: four header lines, then the given names (entry 1 first).
TStringList TableLines(const TStringList& names) {
    // The count line holds the number of names, for example "<<C:20>>" for Names(20);
    // EncipherLines then turns every line, header included, into its stored form.
    TStringList lines = {"<<N:test>>", "<<V:1>>", "<<F:x>>", "<<C:" + std::to_string(names.size()) + ">>"};
    lines.insert(lines.end(), names.begin(), names.end());
    EncipherLines(lines);
    return lines;
}

// The names R1.ram to R<count>.ram in table order.
TStringList Names(int count) {
    TStringList names;
    for (int n = 1; n <= count; ++n)
        names.push_back(VerseName(n));
    return names;
}

class RecitationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each dialog is stored with its kind, height, buttons, text and heading and answered with
        // answer_, so no window is shown.
        UiHooks().ShowMessageDialog = [this](uint8_t kind, int32_t height, uint16_t buttons,
                                             const std::string& message, const std::string& heading, bool) {
            messages_.push_back({kind, height, buttons, message, heading});
            return answer_;
        };
        // Each target is kept and reported as opened.
        UiHooks().ShellOpen = [this](const std::string& target) {
            opened_.push_back(target);
            return true;
        };
        // The cache folder lies inside the fixture folder and does not exist until Load creates
        // it.
        cache_ = folder_.Path() + "cache/";
    }

    // A loaded module over a table of the given names.
    std::unique_ptr<TQRemoteAudio> Module(const TStringList& names, const std::string& server = {}) {
        WriteFileLines(folder_.Path() + kRecitationFileName, TableLines(names));
        // Passes the file's current signature so Verify can match, and busy_ as the busy
        // indicator.
        auto m = std::make_unique<TQRemoteAudio>(&busy_, FileSignature(folder_.Path() + kRecitationFileName));
        m->CacheFolder = cache_;
        m->Server = server;
        m->Load();
        return m;
    }

    struct TMessage {
        int Kind, Height, Buttons;
        std::string Text, Heading;
    };
    TFixtureFolder folder_;
    TScopedUiHooks hooks_;
    std::vector<TMessage> messages_;
    std::vector<std::string> opened_;
    // Tests change this to answer the ClearCache question in other ways.
    int answer_ = mrOk;
    // Records every busy state the module sets, for example {4, 0} for one click.
    TFakeMain busy_;
    std::string cache_;
};

TEST_F(RecitationTest, LoadTakesEveryEntryAndMakesTheCacheFolder) {
    // Entries run across surahs: surah 1 has 7 verses, so 2:1 is entry 8 and 2:13 is entry 20.
    auto m = Module(Names(20));
    EXPECT_EQ(m->Count(), 20);
    EXPECT_FALSE(m->Damaged());
    EXPECT_EQ(m->GetFileName(1, 1), "R1.ram");
    EXPECT_EQ(m->GetFileName(1, 7), "R7.ram");
    EXPECT_EQ(m->GetFileName(2, 1), "R8.ram");
    EXPECT_EQ(m->GetFileName(2, 13), "R20.ram");
    // A verse inside the surah's range but past the end of the table gives an empty name, while a
    // verse outside the range throws.
    EXPECT_EQ(m->GetFileName(2, 14), "") << "past the table: empty";
    EXPECT_THROW(m->GetFileName(0, 0), ERangeError);
    EXPECT_THROW(m->GetFileName(1, 8), ERangeError) << "surah 1 has 7 verses";
    EXPECT_THROW(m->GetFileName(115, 1), ERangeError);
    EXPECT_TRUE(FolderExists(cache_));
}

TEST_F(RecitationTest, DamagedOrOverlongTablesEndTheLoadWithoutTheFolder) {
    // A line that is not a stored line anywhere (even in the header) leaves no entry.
    for (size_t bad : {size_t(1), size_t(9)}) {
        // Index 1 is a header line and index 9 is the sixth name.
        TStringList lines = TableLines(Names(10));
        // An "!" put in at offset 3 leaves the line unreadable as a stored line.
        lines[bad].insert(3, "!");
        WriteFileLines(folder_.Path() + kRecitationFileName, lines);
        TQRemoteAudio m(nullptr, "");
        m.CacheFolder = cache_;
        m.Load();
        EXPECT_TRUE(m.Damaged()) << bad;
        EXPECT_EQ(m.Count(), 0) << bad;
        EXPECT_EQ(m.FileName(1), "") << bad;
        EXPECT_FALSE(FolderExists(cache_)) << bad;
    }
    // More lines than verses: the first 6236 entries, no folder.
    TStringList names = Names(6238);
    // Names(6238) also makes the count line read 6238.
    auto m = Module(names);
    EXPECT_FALSE(m->Damaged());
    EXPECT_EQ(m->Count(), 6236);
    // The last verse, 114:6, is entry 6236.
    EXPECT_EQ(m->GetFileName(114, 6), "R6236.ram");
    EXPECT_FALSE(FolderExists(cache_));
    // A missing file: nothing, silently.
    fs::remove(folder_.Path() + kRecitationFileName);
    // Loading again with the file gone empties the module and shows no message.
    m->Load();
    EXPECT_EQ(m->Count(), 0);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(RecitationTest, DownloadsSavesAndOpens) {
    TLoopbackServer server([](const std::string&) {
        return TLoopbackServer::TReply{TLoopbackServer::Reply(200, "OK", "pnm://audio/001001.ra\r\n")};
    });
    auto m = Module(Names(20), server.Address());
    // "001.002" is surah 1, verse 2, which is entry 2 and so R2.ram.
    m->PlayReference("001.002");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], "GET /Quran_RAM/R2.ram HTTP/1.1");
    std::string saved;
    ASSERT_TRUE(ReadFileBytes(cache_ + "R2.ram", saved));
    EXPECT_EQ(saved, "pnm://audio/001001.ra\r\n");
    EXPECT_EQ(opened_, std::vector<std::string>{cache_ + "R2.ram"});
    EXPECT_TRUE(messages_.empty());
    // The busy state is 4 while the click is handled and 0 afterwards.
    EXPECT_EQ(busy_.BusyStates, (std::vector<int>{4, 0}));
    EXPECT_EQ(fs::directory_iterator(cache_) == fs::directory_iterator(), false);
    // The cache holds exactly one file, so nothing was left under a temporary name.
    EXPECT_EQ(std::distance(fs::directory_iterator(cache_), fs::directory_iterator()), 1)
        << "no temporary left";
}

TEST_F(RecitationTest, ACachedVerseOpensWithTheServerDown) {
    // Every request to this server fails to connect.
    auto m = Module(Names(20), "127.0.0.1:" + std::to_string(TLoopbackServer::ClosedPort()));
    { std::ofstream(cache_ + "R8.ram") << "cached"; }
    m->PlayVerse(2, 1);
    EXPECT_EQ(opened_, std::vector<std::string>{cache_ + "R8.ram"});
    EXPECT_TRUE(messages_.empty());
    // The next verse is not cached: the closed port is reported, nothing is opened.
    m->PlayVerse(2, 2);
    EXPECT_EQ(opened_.size(), 1u);
    ASSERT_EQ(messages_.size(), 1u);
    // The reason is quoted after "Reason: -", and the lines are separated by CRLF.
    EXPECT_NE(messages_[0].Text.find("Reason: -\r\n\"Unable to connect to Server\"\r\n\r\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(cache_ + "R9.ram"));
}

TEST_F(RecitationTest, EveryFailedDownloadShowsItsReasonAndSavesNothing) {
    struct TCase {
        std::string Reply;
        int StallMs;
        const char* Reason;
    };
    // Statuses with codes of their own show those codes' texts, 302 and a reply with no status
    // line show "Status Unknown", and a status without a number, an over-limit body and a 4000 ms
    // delay all show the connection failure text.
    const TCase cases[] = {
        {TLoopbackServer::Reply(400, "Bad Request", "x"), 0, "Bad Request"},
        {TLoopbackServer::Reply(401, "Unauthorized", "x"), 0, "Authorisation Required"},
        {TLoopbackServer::Reply(403, "Forbidden", "x"), 0, "Forbidden by Server"},
        {TLoopbackServer::Reply(404, "Not Found", "x"), 0, "Not Found on Server"},
        {TLoopbackServer::Reply(500, "Internal Server Error", "x"), 0, "Internal Server Error"},
        {TLoopbackServer::Reply(302, "Found", "", "Location: /R1.ram\r\n"), 0, "Status Unknown"},
        {"no status line\r\n", 0, "Status Unknown"},
        {"HTTP/1.1 Fine\r\nContent-Length: 1\r\n\r\nx", 0, "Unable to connect to Server"},
        {TLoopbackServer::Reply(200, "OK", std::string(kHttpMaxBody + 10, 'x')), 0,
         "Unable to connect to Server"},
        {TLoopbackServer::Reply(200, "OK", "late"), 4000, "Unable to connect to Server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reason);
        messages_.clear();
        // A fresh server for each case, sending its reply after StallMs.
        TLoopbackServer server([&](const std::string&) {
            return TLoopbackServer::TReply{c.Reply, c.StallMs};
        });
        auto m = Module(Names(20), server.Address());
        m->PlayVerse(1, 1);
        ASSERT_EQ(messages_.size(), 1u);
        // Every failure gives the same kind of dialog: a warning 240 high, with only an OK button
        // and a fixed heading.
        EXPECT_EQ(messages_[0].Kind, mkWarning);
        EXPECT_EQ(messages_[0].Height, 240);
        EXPECT_EQ(messages_[0].Buttons, mbOKOnly);
        EXPECT_EQ(messages_[0].Heading, "Remote Recitation Server Error");
        EXPECT_EQ(messages_[0].Text,
                  std::string("Ostravel was unable to download the RealAudio MetaData from the Recitation "
                              "Server.\r\n\r\nReason: -\r\n\"") +
                      c.Reason +
                      "\"\r\n\r\nCheck the \"Remote Audio\" settings which can be accessed from the "
                      "\"Options\" Menu. Please also ensure that your internet connection is active.");
        EXPECT_TRUE(opened_.empty());
        // Nothing is left in the cache, not even part of a file.
        EXPECT_TRUE(fs::is_empty(cache_));
    }
}

TEST_F(RecitationTest, UnsafeNamesAreRefusedWithoutARequest) {
    TLoopbackServer server([](const std::string&) {
        return TLoopbackServer::TReply{TLoopbackServer::Reply(200, "OK", "owned")};
    });
    // Verse v of surah 1 is names[v-1]: six names that PlayVerse refuses (empty, a ../ path, an
    // absolute path, subfolders with either slash, "..") and then one it accepts.
    TStringList names = {"", "../escape.ram", "/tmp/abs.ram", "sub/x.ram", "a\\b.ram", "..", "ok.ram"};
    auto m = Module(names, server.Address());
    for (int v = 1; v <= 6; ++v)
        m->PlayVerse(1, v);
    // Each refusal comes before any request is made.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(opened_.empty());
    ASSERT_EQ(messages_.size(), 6u);
    for (const auto& msg : messages_)
        EXPECT_EQ(msg.Kind, mkWarning);
    EXPECT_FALSE(fs::exists(folder_.Path() + "escape.ram"));
    EXPECT_FALSE(fs::exists("/tmp/abs.ram"));
    // The seventh name, "ok.ram", is downloaded and opened as usual.
    m->PlayVerse(1, 7);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(opened_, std::vector<std::string>{cache_ + "ok.ram"});
    // Ordinary names are accepted, spaces included.
    for (const char* name : {"a.ram", "Q001001.ram", "x y.ram"})
        EXPECT_TRUE(TQRemoteAudio::SafeCacheName(name));
}

TEST_F(RecitationTest, ClearTempFilesDeletesOnlyTheTablesFiles) {
    auto m = Module(Names(20));
    fs::create_directories(cache_ + "sub");
    // R1.ram and R20.ram are table names; R21.ram is not (the table has 20 entries), nor is
    // notes.txt, and sub/R2.ram sits in a subfolder.
    for (const char* f : {"R1.ram", "R20.ram", "R21.ram", "notes.txt", "sub/R2.ram"})
        std::ofstream(cache_ + f) << "x";
    fs::create_directories(cache_ + "R3.ram"); // a folder that bears a table name stays
    // No, Escape (which answers Cancel) and no window layer at all keep every file.
    for (int refusal : {mrNo, mrCancel, mrNone}) {
        answer_ = refusal;
        // ClearCache returns how many files it deleted, 0 when the question is not answered Yes.
        EXPECT_EQ(m->ClearCache(), 0) << refusal;
        EXPECT_TRUE(fs::exists(cache_ + "R1.ram")) << refusal;
    }
    answer_ = mrYes;
    // Exactly R1.ram and R20.ram go.
    EXPECT_EQ(m->ClearCache(), 2);
    // Three refused questions plus the accepted one.
    ASSERT_EQ(messages_.size(), 4u);
    EXPECT_EQ(messages_[3].Heading, "Delete Temporary files?");
    EXPECT_EQ(messages_[3].Buttons, mbYesNo);
    // The question names the folder and what in it goes, whoever put it there.
    EXPECT_EQ(messages_[3].Text,
              "Would you like to delete the temporary files?\r\n\r\nEvery file in \"" + cache_ +
                  "\" that bears the name of a verse in Ostravel's recitation table is "
                  "deleted, whoever saved it there. Other files, and the folders, are kept.");
    EXPECT_FALSE(fs::exists(cache_ + "R1.ram"));
    EXPECT_FALSE(fs::exists(cache_ + "R20.ram"));
    for (const char* f : {"R21.ram", "notes.txt", "sub/R2.ram", "R3.ram"})
        EXPECT_TRUE(fs::exists(cache_ + f)) << f;
}

TEST_F(RecitationTest, VerifyComparesTheSignature) {
    auto m = Module(Names(5));
    // Verify compares the table file's signature with the one given at construction.
    EXPECT_TRUE(m->Verify());
    EXPECT_EQ(folder_.Reports, 0);
    // A signature that does not match fails, and the failure is counted once in folder_.Reports.
    TQRemoteAudio wrong(nullptr, "0000-0000-0000-0000");
    EXPECT_FALSE(wrong.Verify());
    EXPECT_EQ(folder_.Reports, 1);
    fs::remove(folder_.Path() + kRecitationFileName);
    // ResetFailureShown is called before the next failure, so it is reported again and Reports
    // reaches 2.
    ResetFailureShown();
    EXPECT_FALSE(m->Verify());
    EXPECT_EQ(folder_.Reports, 2);
    EXPECT_EQ(m->GetName(), "Remote Audio Recitation Module");
}

TEST_F(RecitationTest, AReferenceNamingNoVerseIsARangeError) {
    TLoopbackServer server(
        [](const std::string&) { return TLoopbackServer::TReply{TLoopbackServer::Reply(200, "OK", "x")}; });
    auto m = Module(Names(20), server.Address());
    // Text that is not a reference, and a verse past the end of surah 1, both throw before any
    // request.
    EXPECT_THROW(m->PlayReference("abc"), ERangeError);
    EXPECT_THROW(m->PlayReference("001.999"), ERangeError);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(opened_.empty());
    // The busy state still goes to 4 and back to 0 for each of the two calls.
    EXPECT_EQ(busy_.BusyStates, (std::vector<int>{4, 0, 4, 0}));
}

// A server whose reply for the first verse comes late.
TLoopbackServer::THandler SlowFirstVerse(int stallMs) {
    // The first verse is picked out by "/R1.ram" in the request line; other verses are answered at
    // once, and every body names the request line it answers.
    return [stallMs](const std::string& line) {
        bool first = line.find("/R1.ram") != std::string::npos;
        return TLoopbackServer::TReply{TLoopbackServer::Reply(200, "OK", "audio of " + line),
                                       first ? stallMs : 0};
    };
}

TEST_F(RecitationTest, TheVerseClickedLastOpensLast) {
    // The second click comes while the first verse downloads; its verse is
    // either downloaded or already cached.
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "downloaded");
        opened_.clear();
        // A fresh cache in each round, so only the "cached" round has R2.ram beforehand.
        fs::remove_all(cache_);
        TLoopbackServer server(SlowFirstVerse(700));
        auto m = Module(Names(20), server.Address());
        if (cached) std::ofstream(cache_ + "R2.ram") << "cached";
        bool clicked = false;
        // ProcessMessages is called while the first download waits; its first call plays verse 2
        // from inside that wait, like a second click.
        UiHooks().ProcessMessages = [&] {
            if (clicked) return;
            clicked = true;
            m->PlayVerse(1, 2);
        };
        m->PlayVerse(1, 1);
        // The hook is cleared before the checks, so later calls cannot play verse 2 again.
        UiHooks().ProcessMessages = nullptr;
        EXPECT_TRUE(clicked);
        // Only verse 2 is opened; the first download is dropped once superseded, and R1.ram is not
        // saved.
        EXPECT_EQ(opened_, std::vector<std::string>{cache_ + "R2.ram"}) << "the first verse opens nothing";
        EXPECT_FALSE(fs::exists(cache_ + "R1.ram"));
        EXPECT_TRUE(messages_.empty());
        // The first was superseded, not kept: the next click on it downloads again.
        m->PlayVerse(1, 1);
        EXPECT_EQ(opened_.back(), cache_ + "R1.ram");
    }
}

TEST_F(RecitationTest, ClosingDuringADownloadOpensNothingAfterwards) {
    TLoopbackServer server(SlowFirstVerse(2000));
    auto m = Module(Names(20), server.Address());
    bool closed = false;
    // The first call from inside the wait shuts the module down.
    UiHooks().ProcessMessages = [&] {
        if (closed) return;
        closed = true;
        m->Shutdown();
    };
    auto start = std::chrono::steady_clock::now();
    m->PlayVerse(1, 1);
    UiHooks().ProcessMessages = nullptr;
    EXPECT_TRUE(closed);
    // The 2000 ms delay is not waited out: the call returns within 1800 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1800))
        << "the download is cancelled, not waited for";
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(fs::exists(cache_ + "R1.ram"));
    // Nothing more is started, even for a cached verse.
    std::ofstream(cache_ + "R2.ram") << "cached";
    m->PlayVerse(1, 2);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(RecitationTest, ADownloadKeepsTheServerAndFolderOfItsClick) {
    TLoopbackServer server(SlowFirstVerse(300));
    auto m = Module(Names(20), server.Address());
    std::string first = cache_;
    bool changed = false;
    // Folder and server change from inside the wait, after the click.
    UiHooks().ProcessMessages = [&] {
        if (changed) return;
        changed = true;
        m->CacheFolder = folder_.Path() + "other/";
        m->Server = "127.0.0.1:" + std::to_string(TLoopbackServer::ClosedPort());
    };
    m->PlayVerse(1, 1);
    UiHooks().ProcessMessages = nullptr;
    EXPECT_TRUE(changed);
    // The file is saved to and opened from the folder in effect at the click, and no message
    // shows, so the new closed-port server was never asked.
    EXPECT_EQ(opened_, std::vector<std::string>{first + "R1.ram"});
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(fs::exists(folder_.Path() + "other/R1.ram"));
}

} // namespace
