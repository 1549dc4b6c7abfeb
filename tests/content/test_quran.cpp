// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appbase.h"
#include "content/quran.h"
#include "platform/pe.h"
#include "platform/uihooks.h"
#include "storage/cipher.h"
#include "storage/tree.h"
#include "support/edition_fixture.h"
#include "util/errors.h"
#include "util/fileutils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Records the progress range and each progress position the loader reports, so a test can check
// them after Load.
struct FakeInit : TfrmInitBase {
    int32_t max = -1;
    std::vector<int32_t> steps;
    void SetProgressMax(int32_t count) override { max = count; }
    void SetProgress(int32_t position) override { steps.push_back(position); }
};

class QuranTest : public ::testing::Test {
protected:
    // Clears the global start-up window pointer and the message hook. Each test points them at
    // objects on its own stack, and leaving them set would leave later tests with dangling
    // pointers.
    void TearDown() override {
        AppfrmInit = nullptr;
        UiHooks().ShowMessage = nullptr;
    }
    // Writes the module into the fixture folder and returns what the tests pass as the expected
    // signature.
    std::string WriteModule(const std::string& bytes) { return folder_.Write("DAZaruro2.dll", bytes); }
    TFixtureFolder folder_;
    int& reports_ = folder_.Reports;
    int& terminations_ = folder_.Terminations;
};

TEST_F(QuranTest, LoadsAndReadsVerseLines) {
    std::string sig = WriteModule(BuildQuranModuleBytes());
    FakeInit init;
    AppfrmInit = &init;
    TQuranDLLHelper q("DAZaruro2.dll", sig);
    EXPECT_EQ(reports_, 0);
    q.Load();
    ASSERT_EQ(q.Lines().size(), 6350u);
    // The progress maximum is the line count minus one, and one step is reported per line, from 0
    // to 6349.
    EXPECT_EQ(init.max, 6349);
    ASSERT_EQ(init.steps.size(), 6350u);
    EXPECT_EQ(init.steps.front(), 0);
    EXPECT_EQ(init.steps.back(), 6349);
    EXPECT_EQ(q.VerseText(1, 1), "text 1:1");
    EXPECT_EQ(q.VerseText(2, 1), "text 2:1");
    EXPECT_EQ(q.VerseText(114, 6), "text 114:6");
    // A reference "SSS.VVV" reads the same verse as VerseText(2, 255); text that is not a
    // reference throws.
    EXPECT_EQ(q.VerseTextByRef("002.255"), "text 2:255");
    EXPECT_THROW(q.VerseTextByRef("nonsense"), ERangeError);
    EXPECT_EQ(q.VerseText(1, 8), ""); // the next surah's own line
    EXPECT_EQ(q.VerseText(1, 9), ""); // verse 1 of surah 2: "1|" is not "9|"
    // Surah 0, surah 115 and verse 7 of surah 114 are all out of range.
    EXPECT_THROW(q.VerseText(0, 1), ERangeError);
    EXPECT_THROW(q.VerseText(115, 1), ERangeError);
    EXPECT_THROW(q.VerseText(114, 7), ERangeError);
    // Returns the match position: "2:255" starts at index 5 of "text 2:255". With the last
    // argument true the search is case-sensitive, so "TEXT" is not found, while with false it is
    // found at index 0.
    EXPECT_EQ(q.FindInVerse(2, 255, "2:255", false, true), 5);
    EXPECT_EQ(q.FindInVerse(2, 255, "TEXT", false, false), 0);
    EXPECT_EQ(q.FindInVerse(2, 255, "TEXT", false, true), -1);
    q.SetRightToLeft(true);
    // Right-to-left mode wraps each verse in a BDO element.
    EXPECT_EQ(q.VerseText(1, 2), "<BDO DIR=RTL>text 1:2</BDO>");
    EXPECT_EQ(q.GetName(), "Internal Qur'an Translation");
    EXPECT_EQ(q.SurahHeading(1), "Al-Fatiha [The Opening]");
}

TEST_F(QuranTest, ExcerptHtml) {
    std::string sig = WriteModule(BuildQuranModuleBytes());
    FakeInit init;
    AppfrmInit = &init;
    TQuranDLLHelper q("DAZaruro2.dll", sig);
    q.Load();
    EXPECT_EQ(ExcerptHtml(q, {2, 1, 2, 3}, "Audio.jpg", false, true),
              "<B>002.001</B> text 2:1\r\n\r\n<B>002.002</B> text 2:2\r\n\r\n<B>002.003</B> text 2:3");
    // With audio, the reference is preceded by a break and a remote-audio link named after the
    // verse.
    EXPECT_EQ(ExcerptHtml(q, {2, 255, 2, 255}, "Audio.jpg", true, true),
              "<BR><A HREF=\"RAUDIO_002.255\"><IMG BORDER=\"0\" SRC=\"Audio.jpg\" "
              "ALT=\"Remote Audio\"></A><B>002.255</B> text 2:255");
    EXPECT_EQ(ExcerptHtml(q, {7, 11, 7, 12}, "", false, false), "007.011 text 7:11\r\n\r\n007.012 text 7:12");
    // A range whose end comes before its start produces nothing.
    EXPECT_EQ(ExcerptHtml(q, {7, 12, 7, 11}, "", false, false), "");
    EXPECT_EQ(VerseHtml(q, 1, 1, "", true, true, false), "text 1:1");
    // audio without bold writes no link
    EXPECT_EQ(VerseHtml(q, 1, 1, "A.jpg", true, false, true), "001.001 text 1:1");
}

TEST_F(QuranTest, MissingOrAlteredModuleFailsOnceAndLoadsNothing) {
    // A module that cannot be found is reported as soon as the helper is constructed.
    TQuranDLLHelper missing("DAZaruro2.dll", "X");
    EXPECT_EQ(reports_, 1);
    std::string sig = WriteModule(BuildQuranModuleBytes());
    // Appending one byte changes the file after its signature was taken.
    std::ofstream(folder_.Path() + "DAZaruro2.dll", std::ios::binary | std::ios::app) << "x";
    TQuranDLLHelper altered("DAZaruro2.dll", sig);
    EXPECT_FALSE(altered.Verify());
    // The failure was already reported for the missing module, so the altered one adds no second
    // report, though it still ends the run once.
    EXPECT_EQ(reports_, 1); // reported once per run
    EXPECT_EQ(terminations_, 1);
    altered.Load();
    // After a failed check Load reads nothing, so even verse 1:1 is out of range.
    EXPECT_TRUE(altered.Lines().empty());
    EXPECT_THROW(altered.VerseText(1, 1), ERangeError);
}

TEST_F(QuranTest, MissingResourceIsFatalAndNoStartUpWindowIsReported) {
    // A library with only an unrelated resource, so the translation resource is missing.
    std::string sig = WriteModule(BuildResourceLibrary({{"OTHER", "QDATA", "x"}}));
    TQuranDLLHelper q("DAZaruro2.dll", sig);
    q.Load();
    EXPECT_EQ(reports_, 1);
    // Resets the once-per-run failure report, so the next module is checked afresh.
    ResetFailureShown();
    std::string message;
    UiHooks().ShowMessage = [&](const std::string& m) { message = m; };
    sig = WriteModule(BuildQuranModuleBytes(20));
    TQuranDLLHelper small("DAZaruro2.dll", sig);
    // No start-up window is set here, so loading shows the message through the hook instead of
    // reporting progress, and still reads all 20 lines.
    small.Load();
    EXPECT_EQ(small.Lines().size(), 20u);
    EXPECT_EQ(message, "AppfrmInit Base Class is Nil!");
}

} // namespace

namespace {

TEST(QuranIndex, CreatedAtStartUpAndNeverLoaded) {
    // The index helper exists before any test creates one, and it is reached through a global
    // accessor.
    TQuranIndexHelper* index = QuranIndexHelper();
    ASSERT_NE(index, nullptr);
    // The program folder as it was when the program started: this test's own.
    EXPECT_EQ(index->FileName(), ProgramFolder() + "QIndex.dbx");
    EXPECT_TRUE(index->CreateDataObjects);
    // It is created but never loaded, so its count stays zero.
    EXPECT_EQ(index->Count(), 0);
}

} // namespace
