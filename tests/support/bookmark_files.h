// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bookmark files for the tests: a folder of their own, a file's bytes, and a
// file made of plain records, line k enciphered under key k.
#include "storage/bookmarkfile.h"
#include "storage/cipher.h"
#include "util/fileutils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

inline void PrintTo(const TBookmark& b, std::ostream* os) {
    *os << "{" << FormatBookmarkRecord(b) << "}";
}

// A temporary folder, its path ending in "/", removed at the end.
struct TBookmarkFolder {
    std::string path;
    TBookmarkFolder() {
        char tmpl[] = "/tmp/hvbookXXXXXX";
        path = std::string(mkdtemp(tmpl)) + "/";
    }
    ~TBookmarkFolder() { std::filesystem::remove_all(path); }
};

inline std::string Bytes(const std::string& file) {
    std::string b;
    EXPECT_TRUE(ReadFileBytes(file, b)) << file;
    return b;
}

inline std::string FileOf(const TStringList& records) {
    std::string out;
    for (size_t k = 0; k < records.size(); ++k)
        out += EncipherText(records[k], int32_t(k)) + "\r\n";
    return out;
}
