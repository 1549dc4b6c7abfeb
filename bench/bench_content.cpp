// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up loading and look-ups on the built sample edition.
#include "bench_edition.h"
#include "content/quranarabic.h"
#include "storage/cipher.h"
#include "storage/modules.h"
#include "util/fileutils.h"

#include <benchmark/benchmark.h>

namespace {

struct Edition : TBenchEdition {
    void Load() {
        LoadModules();
        // The recitation data file: 6240 lines, each under a key of its own.
        TStringList recitation;
        if (ReadFileLines(ProgramFolder() + "QRemoteAud.dbx", recitation)) DecipherLines(recitation);
    }
};

void UseEditionFolder() {
    SetProgramFolder(HALVORA_PROGRAM_DIR);
}

// Everything the main window's first showing loads, from a cold key cache.
void BM_StartupLoad(benchmark::State& state) {
    UseEditionFolder();
    uint64_t keys = 0;
    TTextCipherCacheStats stats;
    for (auto _ : state) {
        state.PauseTiming();
        ClearTextCipherCache();
        ResetTextCipherKeysDerived();
        ResetTextCipherCacheStats();
        auto edition = std::make_unique<Edition>();
        state.ResumeTiming();
        edition->Load();
        keys = TextCipherKeysDerived();
        stats = TextCipherCacheStats();
        state.PauseTiming();
        edition.reset();
        state.ResumeTiming();
    }
    state.counters["keys_derived"] = static_cast<double>(keys);
    state.counters["key_lookups"] = static_cast<double>(stats.Lookups);
    state.counters["key_hit_rate"] = stats.Lookups ? double(stats.Hits) / double(stats.Lookups) : 0.0;
    state.counters["key_cache_peak_KiB"] = static_cast<double>(stats.PeakBytes) / 1024.0;
}
BENCHMARK(BM_StartupLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StoryPageBodyLongest(benchmark::State& state) {
    UseEditionFolder();
    Edition e;
    e.Load();
    int longest = 1;
    for (int p = 1; p <= 29; ++p)
        if (e.stories.Story(p).Lines.size() > e.stories.Story(longest).Lines.size()) longest = p;
    for (auto _ : state)
        benchmark::DoNotOptimize(e.stories.StoryPageBody(longest, true));
    state.SetLabel("prophet " + std::to_string(longest));
}
BENCHMARK(BM_StoryPageBodyLongest)->Unit(benchmark::kMicrosecond);

// The first story page with the verses' Arabic: the module's check and read,
// and the verses of the page deciphered, as the first such page pays them.
void BM_FirstArabicStoryPage(benchmark::State& state) {
    UseEditionFolder();
    Edition e;
    e.Load();
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearTextCipherCache();
        auto arabic = std::make_unique<TQuranArabicHelper>();
        state.ResumeTiming();
        bytes = e.stories.StoryPageBody(12, true, arabic.get()).size();
        state.PauseTiming();
        arabic.reset();
        state.ResumeTiming();
    }
    state.counters["page_KiB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_FirstArabicStoryPage)->Unit(benchmark::kMillisecond)->Iterations(10);

// Every verse's Arabic, as a search index reads it.
void BM_ReadAllArabicVerses(benchmark::State& state) {
    UseEditionFolder();
    for (auto _ : state) {
        TQuranArabicHelper arabic;
        benchmark::DoNotOptimize(arabic.ReadAllVerses());
    }
}
BENCHMARK(BM_ReadAllArabicVerses)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LookupWordPlural(benchmark::State& state) {
    UseEditionFolder();
    TGlossaryHelper glossary(ProgramFolder() + "QGloss.dbx");
    glossary.Load();
    for (auto _ : state)
        benchmark::DoNotOptimize(glossary.LookupWord("prophets"));
}
BENCHMARK(BM_LookupWordPlural);

} // namespace
