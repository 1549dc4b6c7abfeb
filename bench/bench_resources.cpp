// SPDX-License-Identifier: GPL-3.0-or-later
// Resource look-ups in hostile libraries: the modules are read before their
// signature is checked, so a crafted file must not stall the start-up.
#include "platform/pe.h"
#include "util/bytes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// One type directory of 131,070 entries whose names all point at one name
// of 65,535 characters.
std::string LongNamesImage() {
    const uint32_t entries = 2 * 0xFFFF, typeDir = 32, nameAt = typeDir + 16 + entries * 8;
    std::string img = BuildResourceLibrary({{"T", "N", std::string(nameAt + 2 + 2 * 0xFFFF + 64, 'x')}});
    const size_t pe = GetLE32(img, 0x3C), opt = pe + 24;
    const size_t section = opt + (GetLE16(img, pe + 20));
    const size_t r = GetLE32(img, section + 20), size = GetLE32(img, section + 8);
    std::fill(img.begin() + static_cast<long>(r), img.begin() + static_cast<long>(r + size), '\0');
    PutLE16(img, r + 14, 1);
    PutLE32(img, r + 16, 10);
    PutLE32(img, r + 20, 0x80000000u | typeDir);
    PutLE16(img, r + typeDir + 12, 0xFFFF);
    PutLE16(img, r + typeDir + 14, 0xFFFF);
    for (uint32_t i = 0; i < entries; ++i) {
        PutLE32(img, r + typeDir + 16 + 8 * i, 0x80000000u | nameAt);
        PutLE32(img, r + typeDir + 20 + 8 * i, 0x80000000u | typeDir);
    }
    PutLE16(img, r + nameAt, 0xFFFF);
    for (uint32_t i = 0; i < 0xFFFF; ++i)
        PutLE16(img, r + nameAt + 2 + 2 * i, 'A');
    return img;
}

void BM_LookupPastLongNames(benchmark::State& state) {
    const std::string img = LongNamesImage();
    TPeImage pe;
    if (!pe.Parse(img)) state.SkipWithError(pe.Error().c_str());
    const TPeResourceId name = TPeResourceId::FromText("HV1"), type = TPeResourceId::FromText("#10");
    for (auto _ : state)
        benchmark::DoNotOptimize(pe.FindResource(name, type));
}
BENCHMARK(BM_LookupPastLongNames)->Unit(benchmark::kMillisecond);

} // namespace
