// SPDX-License-Identifier: GPL-3.0-or-later
// The signature of what a program loads: the same for the program stripped as
// a distribution strips it, different for any change to its code, data or
// headers, and none for a file that is not a well-formed program.
#include "util/bytes.h"
#include "util/elfimage.h"
#include "util/fileutils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks LoadedImageSignature on a copy of the running test program. The signature must survive
// stripping, change when any byte of what the program loads is flipped, and be empty for malformed
// or missing files. Each test copies the program into a folder named after the test and records
// the whole-file and loaded-image signatures of the copy; the folder is removed afterwards. Le64
// and Loads read ELF64 little-endian header fields at their standard offsets to find the loadable
// segments whose bytes the tests flip.
std::string Read(const fs::path& p) {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(p.string(), bytes)) << p;
    return bytes;
}

void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Builds a 64-bit little-endian value from two 32-bit reads, low word first.
uint64_t Le64(const std::string& b, size_t off) {
    return GetLE32(b, off) | uint64_t{GetLE32(b, off + 4)} << 32;
}

// One loadable segment: its file offset, its size in the file, and whether it is executable.
struct TLoad {
    uint64_t Offset, Size;
    bool Executable;
};

std::vector<TLoad> Loads(const std::string& b) {
    std::vector<TLoad> loads;
    // ELF64 header fields: the program header table offset at 0x20, the entry size at 0x36 and the
    // entry count at 0x38.
    const size_t phoff = Le64(b, 0x20), size = GetLE16(b, 0x36), count = GetLE16(b, 0x38);
    for (size_t i = 0; i < count; ++i) {
        const size_t e = phoff + i * size;
        // Type 1 marks a loadable segment. Its offset is at +8, its file size at +32, and bit 0 of
        // the flags word at +4 marks it executable.
        if (GetLE32(b, e) == 1)
            loads.push_back({Le64(b, e + 8), Le64(b, e + 32), (GetLE32(b, e + 4) & 1) != 0});
    }
    return loads;
}

class ElfImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CTest runs the tests of this file side by side: a folder each.
        dir_ = fs::path(HALVORA_BUILD_DIR) / "test-home" / "elfimage" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
        prog_ = dir_ / "prog";
        // Overwriting replaces a copy left behind by an interrupted run.
        fs::copy_file(ProgramFilePath(), prog_, fs::copy_options::overwrite_existing);
        bytes_ = Read(prog_);
        fileSignature_ = FileSignature(prog_.string());
        signature_ = LoadedImageSignature(prog_.string());
        // The unaltered program must have a signature; otherwise an empty result would make the
        // comparisons below pass for the wrong reason.
        ASSERT_FALSE(signature_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_, prog_;
    std::string bytes_, fileSignature_, signature_;
};

TEST_F(ElfImageTest, StrippedAsDebianStripsItKeepsItsSignature) {
    const std::string command =
        "strip --remove-section=.comment --remove-section=.note --strip-unneeded '" + prog_.string() + "'";
    // The strip runs through the shell on the copy, and a nonzero exit fails the test at once.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_LT(fs::file_size(prog_), bytes_.size()) << "nothing was stripped";
    // The whole file changed; what it loads did not.
    EXPECT_NE(FileSignature(prog_.string()), fileSignature_);
    EXPECT_EQ(LoadedImageSignature(prog_.string()), signature_);
    // Symbols and debug information of a build taken off too.
    ASSERT_EQ(std::system(("strip '" + prog_.string() + "'").c_str()), 0);
    EXPECT_EQ(LoadedImageSignature(prog_.string()), signature_);
}

TEST_F(ElfImageTest, AnyChangeToWhatItLoadsChangesIt) {
    const std::vector<TLoad> loads = Loads(bytes_);
    ASSERT_GE(loads.size(), 2u);
    const TLoad* code = nullptr;
    // The last executable segment found is the one whose middle byte gets flipped.
    for (const TLoad& l : loads)
        if (l.Executable) code = &l;
    ASSERT_NE(code, nullptr);
    // The last segment in header order supplies the final data byte.
    const TLoad& last = loads.back();
    struct TCase {
        const char* what;
        size_t at;
    };
    // Each case flips one byte: the middle of the code, the last file byte of the last segment,
    // the entry address in the file header, and the offset field of the first program header
    // (table start + 8).
    const TCase cases[] = {
        {"code", code->Offset + code->Size / 2},
        {"last byte of the data", last.Offset + last.Size - 1},
        {"entry point", 0x18},
        {"a program header", Le64(bytes_, 0x20) + 8},
    };
    for (const TCase& c : cases) {
        // Each case starts from the unaltered bytes, so exactly one byte differs at a time.
        std::string changed = bytes_;
        // XOR with 1 flips only the lowest bit, the smallest possible change.
        changed[c.at] = static_cast<char>(changed[c.at] ^ 0x01);
        Write(prog_, changed);
        EXPECT_NE(LoadedImageSignature(prog_.string()), signature_) << c.what;
    }
}

TEST_F(ElfImageTest, NotAWellFormedProgramHasNone) {
    std::string phnumHuge = bytes_;
    // This header claims 65535 program headers, far more than the file's bytes can hold.
    PutLE16(phnumHuge, 0x38, 0xFFFF);
    std::string segmentBeyondTheEnd = bytes_;
    size_t load = Le64(bytes_, 0x20);
    // Steps entry by entry to the first loadable header, in the same way Loads walks the table.
    while (GetLE32(bytes_, load) != 1)
        load += GetLE16(bytes_, 0x36);
    // This writes the high 32 bits of that segment's file size. The size becomes 0x7FFF << 32 plus
    // its low word, far past the file's end.
    PutLE32(segmentBeyondTheEnd, load + 32 + 4, 0x7FFF); // its size far past the file
    std::string bigEndian = bytes_;
    // Byte 5 of the identification gives the data encoding; 2 declares big-endian, which must
    // yield no signature.
    bigEndian[5] = 2;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "program bytes"},
        {"magic only", std::string("\x7F"
                                   "ELF\x02\x01",
                                   6)},
        {"cut after its headers", bytes_.substr(0, 4096)},
        {"more program headers than the file holds", phnumHuge},
        {"a segment past the end", segmentBeyondTheEnd},
        {"big-endian", bigEndian},
    };
    for (const auto& c : cases) {
        Write(prog_, c.bytes);
        EXPECT_EQ(LoadedImageSignature(prog_.string()), "") << c.what;
    }
    // A path with no file behind it gives the same empty result.
    EXPECT_EQ(LoadedImageSignature((dir_ / "missing").string()), "");
}

} // namespace
