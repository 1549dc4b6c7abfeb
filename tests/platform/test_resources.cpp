// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pe.h"
#include "platform/resources.h"
#include "support/scoped.h"
#include "util/bytes.h"
#include "util/errors.h"
#include "util/fileutils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Makes a fresh directory from a unique /tmp template, which mkdtemp fills in place and `path`
// copies. The destructor deletes the directory and everything in it.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/hvresXXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
};

// The stream is a temporary, so it closes and flushes at the end of the statement, before any
// later read of the file.
void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// True when the shell finds the tool on the PATH. The lookup's output is thrown away and only the
// exit status counts.
bool Available(const char* tool) {
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Collects the command's whole standard output in 4096-byte reads and ignores its exit status. If
// popen fails, an empty string comes back.
std::string Capture(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// Hands back the library even when loading failed, so tests can inspect Loaded() and Error()
// themselves.
std::unique_ptr<TResourceLibrary> Load(const std::string& bytes) {
    auto lib = std::make_unique<TResourceLibrary>();
    lib->LoadFromBytes(bytes, "test.dll");
    return lib;
}

// Where things are in an image the writer made: the one section's raw data
// holds the resource directory, which starts with the root directory.
struct Layout {
    // pe is the PE signature offset, read from 0x3C. opt follows the 4-byte signature and the
    // 20-byte file header. section is the first section header, found using the optional header
    // size at pe+20. rsrc is that section's raw data offset.
    size_t pe, opt, section, rsrc;
    explicit Layout(const std::string& img) {
        pe = GetLE32(img, 0x3C);
        opt = pe + 24;
        section = opt + (GetLE16(img, pe + 20));
        rsrc = GetLE32(img, section + 20);
    }
    // Offset (in the resource section) of the first entry's target at each level.
    uint32_t TypeDir(const std::string& img) const { return GetLE32(img, rsrc + 16 + 4) & 0x7FFFFFFF; }
    // At each level, +16 skips a directory's 16-byte header and +4 picks the first entry's target.
    // The high bit marks a subdirectory and is masked off.
    uint32_t NameDir(const std::string& img) const {
        return GetLE32(img, rsrc + TypeDir(img) + 16 + 4) & 0x7FFFFFFF;
    }
    // Left unmasked: a language entry points at a data entry, whose high bit is clear.
    uint32_t Leaf(const std::string& img) const { return GetLE32(img, rsrc + NameDir(img) + 16 + 4); }
};

// Mixes CRLF breaks with no trailing break (25 bytes), so it tests both byte-exact reading and
// line splitting.
const std::string kText = "first line\r\nsecond\r\nthird";

// Holds one type with one name, so every first-entry offset from Layout leads to this resource.
std::string OneResourceImage() {
    return BuildResourceLibrary({{"HVDATA", "HV1", kText}});
}

} // namespace

TEST(ResourceLibrary, WrittenResourcesReadBack) {
    // Because 7 is coprime with 256, the first 256 bytes take every byte value, including zero and
    // values above 0x7F.
    std::string bin(300, '\0');
    for (size_t i = 0; i < bin.size(); ++i)
        bin[i] = static_cast<char>(i * 7);
    std::string img = BuildResourceLibrary({
        {"HVDATA", "HV1", kText},
        {"HVDATA", "hv2", ""},
        {"HVDATA", "HV10", bin},
        {"QDATA", "QDATA", "q"},
        {"#10", "#7", "numeric"},
        {"#10", "ABC", "named in numeric type"},
    });
    auto lib = Load(img);
    ASSERT_TRUE(lib->Loaded()) << lib->Error();
    std::string data;
    ASSERT_TRUE(lib->ReadResource("HV1", "HVDATA", data));
    EXPECT_EQ(data, kText);
    ASSERT_TRUE(lib->ReadResource("hV1", "hvdata", data)); // letter case is ignored
    EXPECT_EQ(data, kText);
    ASSERT_TRUE(lib->ReadResource("HV2", "HVDATA", data));
    EXPECT_EQ(data, "");
    ASSERT_TRUE(lib->ReadResource("HV10", "HVDATA", data));
    EXPECT_EQ(data, bin);
    // A '#' prefix marks numeric ids for both the name and the type.
    ASSERT_TRUE(lib->ReadResource("#7", "#10", data));
    EXPECT_EQ(data, "numeric");
    ASSERT_TRUE(lib->ReadResource("abc", "#10", data));
    EXPECT_EQ(data, "named in numeric type");

    EXPECT_TRUE(lib->HasResource("QDATA", "QDATA"));
    EXPECT_FALSE(lib->HasResource("HV3", "HVDATA"));
    EXPECT_FALSE(lib->HasResource("HV1", "QDATA"));
    EXPECT_FALSE(lib->HasResource("7", "#10")); // a name, not the number 7
    EXPECT_FALSE(lib->HasResource("#7", "10"));
    EXPECT_FALSE(lib->HasResource("HV", "HVDATA")); // no prefix matches
    EXPECT_FALSE(lib->HasResource("HV1X", "HVDATA"));

    // The listing is keyed by type/name text, so each resource must appear exactly once.
    std::vector<TPeResourceEntry> entries;
    ASSERT_TRUE(lib->ListResources(entries));
    std::map<std::string, uint32_t> sizes;
    for (const auto& e : entries)
        sizes[e.Type.Text() + "/" + e.Name.Text()] = e.Size;
    // Names come back in upper case: "hv2" is listed as HV2. Numeric ids keep their '#' form. 21
    // is the length of "named in numeric type".
    std::map<std::string, uint32_t> expected{
        {"HVDATA/HV1", kText.size()}, {"HVDATA/HV2", 0}, {"HVDATA/HV10", 300},
        {"QDATA/QDATA", 1},           {"#10/#7", 7},     {"#10/ABC", 21}};
    EXPECT_EQ(sizes, expected);
}

// The writer lays data out in its sorted order, whatever order it is given:
// every order of items of awkward sizes packs and reads back.
TEST(ResourceLibrary, WriterTakesItemsInAnyOrder) {
    // Each set is one to four item sizes, mixing zeros with sizes just under, at and over 8. No
    // set has more items than there are names.
    const std::vector<std::vector<size_t>> sizeSets = {{0, 7},     {7, 0},        {1, 8, 0},   {9, 0, 3},
                                                       {0, 0, 13}, {5, 16, 1, 0}, {8, 8, 7, 9}};
    const std::vector<std::string> names = {"HV1", "HV2", "HV10", "hv3"};
    for (const auto& sizes : sizeSets) {
        std::vector<TPeResourceItem> items;
        for (size_t i = 0; i < sizes.size(); ++i) {
            std::string data(sizes[i], '\0');
            for (size_t j = 0; j < data.size(); ++j)
                data[j] = static_cast<char>('a' + (i * 5 + j) % 26);
            items.push_back({"HVDATA", names[i], data});
        }
        // Starting from the sorted order lets next_permutation visit every ordering, up to 24 for
        // four items.
        std::vector<size_t> order(items.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        do {
            std::vector<TPeResourceItem> given;
            std::string what;
            for (size_t i : order) {
                given.push_back(items[i]);
                // Lists the given order with sizes, for the failure messages.
                what += names[i] + "(" + std::to_string(sizes[i]) + ") ";
            }
            std::string img;
            ASSERT_NO_THROW(img = BuildResourceLibrary(given)) << what;
            auto lib = Load(img);
            ASSERT_TRUE(lib->Loaded()) << what << lib->Error();
            // Checks against the items in their first order, so the result must not depend on the
            // order given.
            for (const auto& item : items) {
                std::string data;
                EXPECT_TRUE(lib->ReadResource(item.Name, "HVDATA", data)) << what << item.Name;
                EXPECT_EQ(data, item.Data) << what << item.Name;
            }
            std::vector<TPeResourceEntry> entries;
            EXPECT_TRUE(lib->ListResources(entries)) << what;
            EXPECT_EQ(entries.size(), items.size()) << what;
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// Directories that overlap can describe far more entries than the section
// holds (a small file may describe hundreds of millions): the walk stops and
// calls the directory damaged. Here two name directories 8 bytes apart each
// claim 2048 entries that they share.
TEST(ResourceLibrary, OverlappingDirectoriesAreDamage) {
    // The 0x6000 bytes of data make the section big enough for the hand-built region (see the
    // assertion below).
    std::string img = BuildResourceLibrary({{"T", "N", std::string(0x6000, 'x')}});
    const Layout l(img);
    const size_t r = l.rsrc;
    // This is the section header's virtual size field, which bounds the region zeroed and
    // rewritten below.
    const uint32_t size = GetLE32(img, l.section + 8);
    const uint32_t dataEntry = 0x800, region = 0x1000;
    // Wipes the whole resource section so that every directory in it is built by hand.
    std::fill(img.begin() + static_cast<long>(r), img.begin() + static_cast<long>(r + size), '\0');
    // Entry counts sit at header offsets 12 (named) and 14 (id). The root gets one id entry, id
    // 10, whose target at r+20 is the subdirectory at 32.
    PutLE16(img, r + 14, 1); // root: one type
    PutLE32(img, r + 16, 10);
    PutLE32(img, r + 20, 0x80000000u | 32);
    // Its two id entries, 100 and 101, point at region and region+8. Their headers overlap, and
    // each shares the entries of the other.
    PutLE16(img, r + 32 + 14, 2); // the type: two names
    for (uint32_t i = 0; i < 2; ++i) {
        PutLE32(img, r + 48 + 8 * i, 100 + i);
        PutLE32(img, r + 52 + 8 * i, 0x80000000u | (region + 8 * i));
    }
    // The data entry at 0x800 gives an RVA and a 4-byte size. The region's words point every
    // language entry here.
    PutLE32(img, r + dataEntry, 0x1000 + 0x100); // one data entry of 4 bytes
    PutLE32(img, r + dataEntry + 4, 4);
    // Read as a directory header, every word of the region counts 2048 entries;
    // read as an entry, it is language 0 pointing at the data entry.
    for (uint32_t p = region; p + 8 <= size; p += 8)
        PutLE32(img, r + p + 4, dataEntry);
    // Makes sure the region's headers and 2048 entries fit inside the section, so the failure
    // comes from the overlap and not from running off the end.
    ASSERT_GE(size, region + 16 + 8 * 2048 + 16);
    auto lib = Load(img);
    ASSERT_TRUE(lib->Loaded()) << lib->Error();
    std::vector<TPeResourceEntry> entries;
    // The walk must refuse this listing. It may keep what it gathered, but no more entries than
    // 8-byte slots exist in the section.
    EXPECT_FALSE(lib->ListResources(entries));
    EXPECT_LE(entries.size(), size / 8);
}

// Declared here because it is defined further down but used by the next test.
std::string SixtyFourBitImage();

// A second Parse must replace every fact from the first, including after a failed parse.
TEST(ResourceLibrary, ParsingAgainForgetsTheLastImage) {
    std::string img32 = OneResourceImage();
    std::string img64 = SixtyFourBitImage();
    TPeImage pe;
    ASSERT_TRUE(pe.Parse(img64)) << pe.Error();
    ASSERT_TRUE(pe.Is64Bit());
    ASSERT_TRUE(pe.Parse(img32)) << pe.Error();
    EXPECT_FALSE(pe.Is64Bit());
    // 0x014C is the i386 machine type that the writer emits.
    EXPECT_EQ(pe.Machine(), 0x014C);
    ASSERT_TRUE(pe.Parse(img64));
    // After this failed parse, neither the 64-bit flag nor the machine may survive from the
    // previous image.
    EXPECT_FALSE(pe.Parse("MZ not an image at all, but long enough to be looked at........."));
    EXPECT_FALSE(pe.Is64Bit());
    EXPECT_EQ(pe.Machine(), 0);
}

TEST(ResourceLibrary, WriterRefusesWhatTheFormatCannotHold) {
    // Lookup ignores case, so names differing only in case collide. Empty names and bytes above
    // 0x7F are refused too.
    EXPECT_THROW(BuildResourceLibrary({{"T", "A", "1"}, {"T", "a", "2"}}), EHalvoraError);
    EXPECT_THROW(BuildResourceLibrary({{"T", "", "1"}}), EHalvoraError);
    EXPECT_THROW(BuildResourceLibrary({{"T", "N\xE9", "1"}}), EHalvoraError);
    // An empty item list still yields a loadable image whose listing succeeds with no entries.
    auto lib = Load(BuildResourceLibrary({}));
    EXPECT_TRUE(lib->Loaded());
    std::vector<TPeResourceEntry> entries;
    EXPECT_TRUE(lib->ListResources(entries));
    EXPECT_TRUE(entries.empty());
}

TEST(ResourceLibrary, ReadResourceLines) {
    struct Case {
        std::string data;
        TStringList lines;
    };
    // Lines split at CR, LF or CRLF. A final break adds no empty line, so "\n" yields one empty
    // line and "" yields none.
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\r\nc", {"a", "b", "c"}},
        {"a\nb\nc\n", {"a", "b", "c"}},
        {"a\rb\r\nc\nd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"only", {"only"}},
    };
    // Stores each case as R0, R1, … under type T in one image, so the index maps a lookup back to
    // its case.
    std::vector<TPeResourceItem> items;
    for (size_t i = 0; i < std::size(cases); ++i)
        items.push_back({"T", "R" + std::to_string(i), cases[i].data});
    auto lib = Load(BuildResourceLibrary(items));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ReadResourceLines(*lib, "R" + std::to_string(i), "T"), cases[i].lines) << i;
    // A missing resource and an unloaded library both give an empty list rather than an error.
    EXPECT_TRUE(ReadResourceLines(*lib, "MISSING", "T").empty());
    TResourceLibrary unloaded;
    EXPECT_FALSE(unloaded.HasResource("R0", "T"));
    EXPECT_TRUE(ReadResourceLines(unloaded, "R0", "T").empty());
}

// A bare file name must be found in the program folder, not the current directory.
TEST(ResourceLibrary, OpensBareNamesFromTheProgramFolder) {
    TempDir prog, other;
    Write(prog.path + "/Mod.dll", OneResourceImage());
    TScopedProgramFolder folder(prog.path + "/");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // Moving into an unrelated directory means a lookup relative to the working directory cannot
    // find Mod.dll.
    ASSERT_EQ(chdir(other.path.c_str()), 0);
    TResourceLibrary lib;
    EXPECT_TRUE(lib.Open("Mod.dll")) << lib.Error();
    // FileName reports the resolved full path, not the name that was passed.
    EXPECT_EQ(lib.FileName(), prog.path + "/Mod.dll");
    EXPECT_TRUE(lib.HasResource("HV1", "HVDATA"));
    TResourceLibrary missing;
    EXPECT_FALSE(missing.Open("Nothing.dll"));
    EXPECT_FALSE(missing.Loaded());
    EXPECT_FALSE(missing.HasResource("HV1", "HVDATA"));
    // A path with a folder is taken as it is.
    TResourceLibrary byPath;
    EXPECT_TRUE(byPath.Open(prog.path + "/Mod.dll"));
    // Restores the old working directory before the TempDir destructors delete their folders.
    ASSERT_EQ(chdir(cwd), 0);
}

// The writer's image rebuilt with a PE32+ optional header.
std::string SixtyFourBitImage() {
    std::string img = OneResourceImage();
    Layout l(img);
    // The section header is kept aside because the larger optional header overwrites where it sat.
    std::string sectionHeader = img.substr(l.section, 40);
    // In a PE32 optional header the data directories start at 96, and the resource directory is
    // the third, at +16 with its size at +20.
    uint32_t rsrcRva = GetLE32(img, l.opt + 96 + 16), rsrcSize = GetLE32(img, l.opt + 100 + 16);
    // Clears the old optional header and section header before the PE32+ layout is written.
    std::fill(img.begin() + l.opt, img.begin() + l.section + 40, '\0');
    // The header gets machine 0x8664, an optional header size of 0xF0, PE32+ magic 0x20B, and 16
    // data directories, which start at +112 in PE32+.
    PutLE16(img, l.pe + 4, 0x8664);
    PutLE16(img, l.pe + 20, 0xF0);
    PutLE16(img, l.opt, 0x20B);
    PutLE32(img, l.opt + 108, 16);
    PutLE32(img, l.opt + 112 + 16, rsrcRva);
    PutLE32(img, l.opt + 112 + 20, rsrcSize);
    // Places the saved section header right after the new optional header. Its raw offset is
    // unchanged, so the resource data stays where it was.
    img.replace(l.opt + 0xF0, 40, sectionHeader);
    return img;
}

TEST(ResourceLibrary, ReadsSixtyFourBitImages) {
    std::string img = SixtyFourBitImage();
    TPeImage pe;
    ASSERT_TRUE(pe.Parse(img)) << pe.Error();
    EXPECT_TRUE(pe.Is64Bit());
    EXPECT_EQ(pe.Machine(), 0x8664);
    auto lib = Load(img);
    std::string data;
    ASSERT_TRUE(lib->ReadResource("HV1", "HVDATA", data));
    EXPECT_EQ(data, kText);
}

TEST(ResourceLibrary, TruncatedImagesFailCleanly) {
    const std::string img = OneResourceImage();
    // Every prefix, from empty to one byte short, must fail the read without touching memory past
    // its end. The listing's result is ignored; it only has to return.
    for (size_t n = 0; n < img.size(); ++n) {
        auto lib = Load(img.substr(0, n));
        std::string data;
        EXPECT_FALSE(lib->ReadResource("HV1", "HVDATA", data)) << "length " << n;
        std::vector<TPeResourceEntry> entries;
        lib->ListResources(entries);
    }
    // The full image still works, so each failure above came from the truncation alone.
    auto whole = Load(img);
    EXPECT_TRUE(whole->HasResource("HV1", "HVDATA"));
}

TEST(ResourceLibrary, MalformedHeadersFailCleanly) {
    const std::string good = OneResourceImage();
    const Layout l(good);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        bool loads;
    };
    // The cases with loads set to true leave valid headers but no usable resource directory. Every
    // case must yield no resources.
    const Case cases[] = {
        {"no MZ", [](std::string& b) { b[0] = 'X'; }, false},
        {"PE offset past the end", [](std::string& b) { PutLE32(b, 0x3C, static_cast<uint32_t>(b.size())); },
         false},
        {"PE offset overflowing", [](std::string& b) { PutLE32(b, 0x3C, 0xFFFFFFF0u); }, false},
        {"no PE signature", [&](std::string& b) { b[l.pe + 1] = 'X'; }, false},
        {"unknown optional header", [&](std::string& b) { PutLE16(b, l.opt, 0x107); }, false},
        {"optional header past the end", [&](std::string& b) { PutLE16(b, l.pe + 20, 0xFFFF); }, false},
        {"too many sections", [&](std::string& b) { PutLE16(b, l.pe + 6, 0xFFFF); }, false},
        {"section data past the end", [&](std::string& b) { PutLE32(b, l.section + 20, 0xFFFFFE00u); },
         false},
        {"section size past the end", [&](std::string& b) { PutLE32(b, l.section + 16, 0x7FFFFFFFu); },
         false},
        {"no sections", [&](std::string& b) { PutLE16(b, l.pe + 6, 0); }, false},
        {"no data directories", [&](std::string& b) { PutLE32(b, l.opt + 92, 2); }, true},
        {"optional header without data directories",
         [&](std::string& b) {
             // Shrinks the optional header to just the fields before the data directories.
             PutLE16(b, l.pe + 20, 96);
             // Copies the section header to just after the shrunken header, so the section table
             // is still found.
             b.replace(l.opt + 96, 40, b.substr(l.section, 40));
         },
         true},
        {"resource directory outside every section",
         [&](std::string& b) { PutLE32(b, l.opt + 96 + 16, 0x50000); }, false},
        {"resource directory at zero", [&](std::string& b) { PutLE32(b, l.opt + 96 + 16, 0); }, true},
        // The resource directory then lies in no section's file data: damage.
        {"section without file data", [&](std::string& b) { PutLE32(b, l.section + 16, 0); }, false},
    };
    for (const Case& c : cases) {
        std::string img = good;
        c.damage(img);
        auto lib = Load(img);
        EXPECT_EQ(lib->Loaded(), c.loads) << c.what;
        if (!c.loads) {
            // A refused image must explain why.
            EXPECT_FALSE(lib->Error().empty()) << c.what;
        }
        EXPECT_FALSE(lib->HasResource("HV1", "HVDATA")) << c.what;
        std::vector<TPeResourceEntry> entries;
        lib->ListResources(entries);
        EXPECT_TRUE(entries.empty()) << c.what;
    }
}

TEST(ResourceLibrary, DamagedResourceDirectoriesFailCleanly) {
    const std::string good = OneResourceImage();
    const Layout l(good);
    const size_t r = l.rsrc;
    // Taken from the undamaged image, so each damage hits the spot it names.
    const uint32_t typeDir = l.TypeDir(good), nameDir = l.NameDir(good), leaf = l.Leaf(good);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // Cases cover loops back to the root, the directory itself or an ancestor, a leaf where a
    // directory belongs, offsets and counts past the section, and data outside any section's file
    // data.
    const Case cases[] = {
        {"type entry loops to the root", [&](std::string& b) { PutLE32(b, r + 20, 0x80000000u); }},
        {"name entry loops to its own directory",
         [&](std::string& b) { PutLE32(b, r + typeDir + 20, 0x80000000u | typeDir); }},
        {"language entry loops back up",
         [&](std::string& b) { PutLE32(b, r + nameDir + 20, 0x80000000u | typeDir); }},
        {"type entry is a leaf", [&](std::string& b) { PutLE32(b, r + 20, leaf); }},
        {"subdirectory past the end", [&](std::string& b) { PutLE32(b, r + 20, 0x8FFFFFF0u); }},
        {"name string past the end", [&](std::string& b) { PutLE32(b, r + 16, 0xFFFFFFF0u); }},
        {"name string longer than the section",
         [&](std::string& b) {
             // The high bit at r+16 marks the first type entry as named. The masked offset locates
             // its string, whose first word is the length in UTF-16 units.
             uint32_t s = GetLE32(b, r + 16) & 0x7FFFFFFF;
             PutLE16(b, r + s, 0xFFFF);
         }},
        {"entry count past the end", [&](std::string& b) { PutLE16(b, r + typeDir + 14, 0xFFFF); }},
        {"root entry count past the end",
         [&](std::string& b) {
             // Sets both counts to 0xFFFF, asking for 131070 root entries.
             PutLE16(b, r + 12, 0xFFFF);
             PutLE16(b, r + 14, 0xFFFF);
         }},
        {"data entry past the end", [&](std::string& b) { PutLE32(b, r + nameDir + 20, 0x7FFFFFF0u); }},
        {"data RVA outside every section", [&](std::string& b) { PutLE32(b, r + leaf, 0x90000); }},
        {"data RVA below the section", [&](std::string& b) { PutLE32(b, r + leaf, 0x10); }},
        {"data size past the section", [&](std::string& b) { PutLE32(b, r + leaf + 4, 0xFFFFFFFFu); }},
        {"data straddles the end",
         [&](std::string& b) { PutLE32(b, r + leaf + 4, GetLE32(b, l.section + 16)); }},
    };
    for (const Case& c : cases) {
        std::string img = good;
        c.damage(img);
        auto lib = Load(img);
        // Only the resource directory is damaged, so the image itself still loads.
        EXPECT_TRUE(lib->Loaded()) << c.what;
        std::string data;
        EXPECT_FALSE(lib->ReadResource("HV1", "HVDATA", data)) << c.what;
        EXPECT_TRUE(ReadResourceLines(*lib, "HV1", "HVDATA").empty()) << c.what;
        std::vector<TPeResourceEntry> entries;
        EXPECT_FALSE(lib->ListResources(entries)) << c.what;
    }
    // A zero size is an empty resource, not damage.
    std::string img = good;
    PutLE32(img, r + leaf + 4, 0);
    auto lib = Load(img);
    // Preset so the test can tell whether the read really cleared the output.
    std::string data = "x";
    EXPECT_TRUE(lib->ReadResource("HV1", "HVDATA", data));
    EXPECT_EQ(data, "");
    EXPECT_TRUE(ReadResourceLines(*lib, "HV1", "HVDATA").empty());

    // An empty resource in a second section that has no file data and a raw
    // offset far past the end of the file.
    img = good;
    // The second section sits at virtual address 0x80000 with no file data. The data entry is
    // moved into it with size 0.
    PutLE16(img, l.pe + 6, 2);
    const size_t second = l.section + 40;
    PutLE32(img, second + 8, 0x1000);   // virtual size
    PutLE32(img, second + 12, 0x80000); // virtual address
    PutLE32(img, second + 16, 0);       // no file data
    PutLE32(img, second + 20, 0x20000); // raw offset past the end
    PutLE32(img, r + leaf, 0x80000);
    PutLE32(img, r + leaf + 4, 0);
    lib = Load(img);
    ASSERT_TRUE(lib->Loaded()) << lib->Error();
    data = "x";
    // Zero bytes need no file data, so the out-of-range raw offset is never used.
    EXPECT_TRUE(lib->ReadResource("HV1", "HVDATA", data));
    EXPECT_EQ(data, "");
    // One byte in a section without file data cannot be read, so the read fails.
    PutLE32(img, r + leaf + 4, 1); // one byte there has no file data
    lib = Load(img);
    EXPECT_FALSE(lib->ReadResource("HV1", "HVDATA", data));
}

// The binutils' own tools read what the writer makes...
TEST(ResourceLibrary, ObjdumpListsWrittenResources) {
    // scripts/setup.sh installs the tool: its absence is a failure, not a skip.
    ASSERT_TRUE(Available("objdump")) << "objdump is not installed: run scripts/setup.sh";
    TempDir d;
    std::string bin(1000, 'z');
    Write(
        d.path + "/m.dll",
        BuildResourceLibrary({{"HVDATA", "HV1", kText}, {"HVDATA", "HV29", bin}, {"QDATA", "QDATA", "abc"}}));
    // `objdump -p` prints the private headers, including the resource tree. Errors are merged into
    // the output so that they show in the failure message.
    std::string out = Capture("objdump -p " + d.path + "/m.dll 2>&1");
    EXPECT_NE(out.find("file format pei-i386"), std::string::npos) << out;
    EXPECT_NE(out.find("DLL"), std::string::npos);
    // Walk the printed tree: type entry, name entry, language entry, leaf.
    std::map<std::string, unsigned long> sizes;
    // Entry levels are told apart by indentation: three spaces for type entries, five for name
    // entries. The leaf size may appear with or without 0x, and group 2 keeps just the hex digits.
    std::regex typeRe(R"(^[0-9a-f]+   Entry: name: \[[^\]]*\]: (\S+),)"),
        nameRe(R"(^[0-9a-f]+     Entry: name: \[[^\]]*\]: (\S+),)"),
        leafRe(R"(Leaf: Addr: 0x[0-9a-f]+, Size: (0x)?([0-9a-f]+),)");
    std::string type, name, line;
    std::istringstream in(out);
    while (std::getline(in, line)) {
        std::smatch m;
        // Each leaf is filed under the most recent type and name lines seen before it.
        if (std::regex_search(line, m, typeRe))
            type = m[1];
        else if (std::regex_search(line, m, nameRe))
            name = m[1];
        else if (std::regex_search(line, m, leafRe))
            sizes[type + "/" + name] = std::stoul(m[2], nullptr, 16);
    }
    std::map<std::string, unsigned long> expected{
        {"HVDATA/HV1", kText.size()}, {"HVDATA/HV29", 1000}, {"QDATA/QDATA", 3}};
    EXPECT_EQ(sizes, expected) << out;
}

// ...and the reader reads what the binutils' tools make.
TEST(ResourceLibrary, ReadsResourceDllsMadeByBinutils) {
    for (const char* tool : {"i686-w64-mingw32-windres", "ld", "cpp"})
        ASSERT_TRUE(Available(tool)) << tool << " is not installed: run scripts/setup.sh";
    TempDir d;
    Write(d.path + "/a.txt", kText);
    Write(d.path + "/e.bin", "");
    // "7 RCDATA" gives a numeric name under the predefined RCDATA type. LANGUAGE 0, 0 sets the
    // language for every resource.
    Write(d.path + "/x.rc", "LANGUAGE 0, 0\n"
                            "HV1 HVDATA \"a.txt\"\n"
                            "hv2 HVDATA \"e.bin\"\n"
                            "QDATA QDATA \"a.txt\"\n"
                            "7 RCDATA \"a.txt\"\n");
    // windres compiles the script to a COFF object, and ld links it into an i386 PE DLL with entry
    // point 0, stripped and without a timestamp.
    std::string cmd = "cd " + d.path +
                      " && i686-w64-mingw32-windres --preprocessor=cpp x.rc -O coff -o x.o"
                      " && ld -m i386pe --dll -e 0 -s --no-insert-timestamp -o x.dll x.o";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    TResourceLibrary lib;
    ASSERT_TRUE(lib.Open(d.path + "/x.dll")) << lib.Error();
    std::string data;
    ASSERT_TRUE(lib.ReadResource("HV1", "HVDATA", data));
    EXPECT_EQ(data, kText);
    // The script wrote "hv2"; the lookup ignores case.
    ASSERT_TRUE(lib.ReadResource("Hv2", "HVDATA", data));
    EXPECT_EQ(data, "");
    EXPECT_EQ(ReadResourceLines(lib, "QDATA", "QDATA"), (TStringList{"first line", "second", "third"}));
    ASSERT_TRUE(lib.ReadResource("#7", "#10", data)); // RCDATA is type 10
    EXPECT_EQ(data, kText);
    EXPECT_FALSE(lib.HasResource("HV3", "HVDATA"));
    std::vector<TPeResourceEntry> entries;
    ASSERT_TRUE(lib.ListResources(entries));
    // Four entries, one for each resource line in the script.
    EXPECT_EQ(entries.size(), 4u);
}
