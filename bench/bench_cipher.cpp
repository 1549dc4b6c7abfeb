// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/blowfish.h"
#include "storage/cipher.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// Every cipher benchmark here enciphers or deciphers this same line, so their timings can be
// compared.
const std::string kLine60 = "And remember when your Lord said to the angels: I will make a";

// A fresh key: the RIPEMD-256 digest and the whole Blowfish key schedule.
void BM_DecipherFreshKey(benchmark::State& state) {
    SetTextCipherCacheEnabled(true);
    std::string stored = EncipherText(kLine60, 17);
    // The line is enciphered while the cache is still on; only the deciphering inside the loop
    // runs with it off.
    SetTextCipherCacheEnabled(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecipherText(stored, 17));
    // Turned back on so that the benchmarks after this one start with the cache enabled.
    SetTextCipherCacheEnabled(true);
}
BENCHMARK(BM_DecipherFreshKey);

void BM_DecipherCachedKey(benchmark::State& state) {
    SetTextCipherCacheEnabled(true);
    std::string stored = EncipherText(kLine60, 17);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecipherText(stored, 17));
}
BENCHMARK(BM_DecipherCachedKey);

void BM_EncipherCachedKey(benchmark::State& state) {
    SetTextCipherCacheEnabled(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(EncipherText(kLine60, 17));
}
BENCHMARK(BM_EncipherCachedKey);

// The Blowfish key schedule alone: one at a time, and four keyed together.
void BM_BlowfishKeySchedule(benchmark::State& state) {
    const size_t together = static_cast<size_t>(state.range(0));
    std::vector<TBlowfish> fish(together);
    std::vector<TBlowfish*> out;
    std::vector<std::array<unsigned char, 32>> keys(together);
    std::vector<const unsigned char*> keyBytes;
    for (size_t i = 0; i < together; ++i) {
        // Each key is 32 bytes of one value, i + 1, so the keys all differ: key 0 is all 1s and
        // key 3 is all 4s.
        keys[i].fill(static_cast<unsigned char>(i + 1));
        out.push_back(&fish[i]);
        keyBytes.push_back(keys[i].data());
    }
    for (auto _ : state) {
        if (together == 1)
            fish[0].SetKey(keys[0].data(), 32);
        else
            TBlowfish::SetKeys(out.data(), keyBytes.data(), 32, together);
        benchmark::DoNotOptimize(fish.data());
    }
    // Items are keys scheduled, so a per-key rate compares across arguments: Arg(4) over 1000
    // iterations reports 4000.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(together));
}
BENCHMARK(BM_BlowfishKeySchedule)->Arg(1)->Arg(2)->Arg(4)->Arg(8);

} // namespace
