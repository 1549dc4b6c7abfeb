// SPDX-License-Identifier: GPL-3.0-or-later
// The bookmarks window over a collection of 100,000 rows on Qt's offscreen
// platform: opening it, adding one bookmark, sorting by a column and
// importing 100,000 rows.
#include "controls/vrnlistview.h"
#include "desktop/dialogs_ui.h"
#include "platform/userdirs.h"
#include "shell/msgdlg_ui.h"
#include "storage/bookmarkfile.h"
#include "tools/bookmarks_ui.h"
#include "util/fileutils.h"

#include <QDialog>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int kRows = 100000;

// A data folder of the benchmark's own, so the reader's collection is never touched.
struct TBenchFolders {
    std::string Root;
    TBenchFolders() {
        char tmpl[] = "/tmp/halvora-bench-XXXXXX";
        Root = mkdtemp(tmpl);
        setenv("XDG_DATA_HOME", (Root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Root + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (Root + "/cache").c_str(), 1);
        CreateFolderPath(UserDataFolder());
    }
    ~TBenchFolders() { std::filesystem::remove_all(Root); }
};

std::string gImportFile;

void EnsureBookmarksBench() {
    static int argc = 1;
    static char name[] = "halvora-bench";
    static char* argv[] = {name, nullptr};
    if (!qApp) {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static THalvoraApplication app(argc, argv);
        InstallWindowLayer();
    }
    static TBenchFolders folders;
    // Every question answered Yes, every file dialog with the import file.
    SetDialogSeam({[](QDialog&) -> std::optional<int> { return mrYes; },
                   [](TFileDialogKind, const TFileDialogRequest&) -> std::optional<std::string> {
                       return gImportFile;
                   }});
    static bool made = false;
    if (made) return;
    made = true;
    // Rows of every kind the window adds, with names that sort differently from their order.
    std::vector<TBookmark> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string((i * 7919) % kRows);
        if (i % 3 == 0)
            rows.push_back({btSubTopic, "Nuh (pbuh) " + n, "The Ark " + n, {"003+001"}});
        else if (i % 3 == 1)
            rows.push_back({btExcerpt, "Musa (pbuh) " + n, "Musa (pbuh) - Qur'an 020.0" + n, {"012*000"}});
        else
            rows.push_back({btGlossaryTerm, "Term " + n, "Glossary Term: Term " + n, {"Term " + n}});
    }
    gImportFile = folders.Root + "/import.sbk";
    WriteBookmarkFile(gImportFile, rows);
}

void UseCollectionOf100k() {
    std::filesystem::copy_file(gImportFile, TfrmBookmarks::CollectionFile(),
                               std::filesystem::copy_options::overwrite_existing);
}

std::unique_ptr<TfrmBookmarks> OpenWindow() {
    auto w = std::make_unique<TfrmBookmarks>();
    w->show();
    return w;
}

// Opening the window at a start after one that read the collection (which
// keeps the rows it read beside it).
void BM_BookmarksOpen100k(benchmark::State& state) {
    EnsureBookmarksBench();
    UseCollectionOf100k();
    OpenWindow();
    for (auto _ : state) {
        auto w = OpenWindow();
        benchmark::DoNotOptimize(w->Count());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BookmarksOpen100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same without those rows: every line deciphered, each under a key of its own.
void BM_BookmarksFirstOpen100k(benchmark::State& state) {
    EnsureBookmarksBench();
    UseCollectionOf100k();
    for (auto _ : state) {
        state.PauseTiming();
        std::remove((TfrmBookmarks::CollectionFile() + ".rows").c_str());
        state.ResumeTiming();
        auto w = OpenWindow();
        benchmark::DoNotOptimize(w->Count());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BookmarksFirstOpen100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the file alone: every line deciphered under a key of its own, on every core.
void BM_BookmarkFileRead100k(benchmark::State& state) {
    EnsureBookmarksBench();
    for (auto _ : state) {
        TBookmarkReadResult r = ReadBookmarkFile(gImportFile);
        if (r.Rows.size() != size_t(kRows)) state.SkipWithError("the file did not read whole");
        benchmark::DoNotOptimize(r.Rows.data());
    }
}
BENCHMARK(BM_BookmarkFileRead100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BookmarksAddOne100k(benchmark::State& state) {
    EnsureBookmarksBench();
    UseCollectionOf100k();
    auto w = OpenWindow();
    for (auto _ : state)
        w->AddGlossaryTermBookmark("Iblis");
    state.SetLabel(std::to_string(w->Count()) + " rows");
}
BENCHMARK(BM_BookmarksAddOne100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BookmarksSort100k(benchmark::State& state) {
    EnsureBookmarksBench();
    UseCollectionOf100k();
    auto w = OpenWindow();
    int column = 0;
    for (auto _ : state) {
        w->lsvBookmarks->ColumnClick(column);
        column = (column + 1) % 3;
    }
}
BENCHMARK(BM_BookmarksSort100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BookmarksImport100k(benchmark::State& state) {
    EnsureBookmarksBench();
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(TfrmBookmarks::CollectionFile().c_str());
        auto w = OpenWindow();
        state.ResumeTiming();
        w->ImportBookmarks();
        state.PauseTiming();
        if (w->Count() != kRows) state.SkipWithError("the import did not list every row");
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BookmarksImport100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
