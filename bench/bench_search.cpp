// SPDX-License-Identifier: GPL-3.0-or-later
// Full-text search over the built sample edition: the first search, which
// collects the pages' texts and builds the index (target 150 ms), later
// searches (target 10 ms for "allah"), and a 10,000-character query (target
// 200 ms).
#include "bench_edition.h"
#include "pages/composer.h"
#include "pages/search.h"

#include <benchmark/benchmark.h>

namespace {

struct LoadedEdition : TBenchEdition {
    TPageComposer composer{&docs, &quran, &stories};

    LoadedEdition() { LoadModules(); }
    TSearchSources Sources() { return CollectSearchSources(&docs, &composer, &stories, &quran, &glossary); }
};

LoadedEdition& Edition() {
    SetProgramFolder(HALVORA_PROGRAM_DIR);
    static LoadedEdition e;
    return e;
}

// What the reader waits for at the first search: the texts collected on the
// window's thread, the index built on the worker thread, then the search.
void BM_SearchFirst(benchmark::State& state) {
    LoadedEdition& e = Edition();
    size_t hits = 0;
    for (auto _ : state) {
        TSearchIndex index;
        index.StartBuild(e.Sources());
        hits = index.Search("allah").Hits.size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_SearchFirst)->Unit(benchmark::kMillisecond)->Iterations(5);

// The index build alone, on the calling thread.
void BM_SearchIndexBuild(benchmark::State& state) {
    LoadedEdition& e = Edition();
    TSearchSources sources = e.Sources();
    for (auto _ : state) {
        TSearchIndex index;
        index.Build(sources);
    }
    state.counters["passages"] = static_cast<double>(sources.size());
}
BENCHMARK(BM_SearchIndexBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SearchCollectSources(benchmark::State& state) {
    LoadedEdition& e = Edition();
    for (auto _ : state)
        benchmark::DoNotOptimize(e.Sources());
}
BENCHMARK(BM_SearchCollectSources)->Unit(benchmark::kMillisecond)->Iterations(5);

// Later searches: a common word (many verses), a transliterated name with
// its glossary spellings, a phrase.
TSearchIndex& BuiltIndex() {
    static TSearchIndex* index = nullptr;
    if (!index) {
        index = new TSearchIndex;
        index->Build(Edition().Sources());
    }
    return *index;
}

void BM_SearchLater(benchmark::State& state) {
    static const char* const queries[] = {"allah", "ismail",       "\"the people of\"", "noah ark",
                                          "2:255", "merc* -allah", "\"mercy\"",         "Ibrahem"};
    TSearchIndex& index = BuiltIndex();
    const char* q = queries[state.range(0)];
    int total = 0;
    for (auto _ : state)
        total = index.Search(q, static_cast<int>(state.range(1))).Total();
    state.SetLabel(std::string(q) + " (" + std::to_string(total) + " matches)");
}
BENCHMARK(BM_SearchLater)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {10, 100}})->Unit(benchmark::kMillisecond);

// A pasted text of 10,000 characters: the words of the stories in order
// (range 0), or the same made of operators, prefixes and phrases (range 1).
void BM_SearchLongQuery(benchmark::State& state) {
    TSearchIndex& index = BuiltIndex();
    std::string query;
    if (state.range(0) == 0) {
        for (const auto& item : index.Items()) {
            if (item.Kind != TSearchKind::Story) continue;
            query += item.Text + " ";
            if (query.size() >= 10000) break;
        }
    } else {
        for (int i = 0; query.size() < 10000; ++i)
            query += i % 3 == 0   ? "\"the people " + std::to_string(i) + "\" "
                     : i % 3 == 1 ? "-w" + std::to_string(i) + "* OR "
                                  : "mercy" + std::to_string(i) + " ";
    }
    query.resize(10000);
    int total = 0;
    for (auto _ : state)
        total = index.Search(query).Total();
    state.SetLabel(std::to_string(query.size()) + " characters, " + std::to_string(total) + " matches");
}
BENCHMARK(BM_SearchLongQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
