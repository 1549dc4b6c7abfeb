// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/modules.h"

#include "storage/cipher.h"
#include "util/fileutils.h"

TStringList ReadTextLines(std::string_view bytes) {
    return SplitLines(bytes);
}

// When the file cannot be read, lines is left as it was.
bool ReadFileLines(const std::string& fileName, TStringList& lines) {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes)) return false;
    lines = ReadTextLines(bytes);
    return true;
}

// Each line's key is its position in the list, so the lines must be in the same order and number
// as when EncipherLines ran on them.
void DecipherLines(TStringList& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = DecipherText(lines[i], static_cast<int32_t>(i));
}

void EncipherLines(TStringList& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = EncipherText(lines[i], static_cast<int32_t>(i));
}

// Every line ends in CR LF, the last one included.
void WriteFileLines(const std::string& fileName, const TStringList& lines) {
    std::string bytes;
    for (const auto& l : lines) {
        bytes += l;
        bytes += "\r\n";
    }
    WriteFileAtomic(fileName, bytes);
}
