// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian integers in byte buffers: the layout of the PE and ELF
// files the program reads and writes.
#include <cstdint>
#include <string>
#include <string_view>

inline uint16_t GetLE16(std::string_view b, uint64_t off) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[off]) | static_cast<unsigned char>(b[off + 1])
                                                                          << 8);
}

inline uint32_t GetLE32(std::string_view b, uint64_t off) {
    return static_cast<uint32_t>(GetLE16(b, off)) | static_cast<uint32_t>(GetLE16(b, off + 2)) << 16;
}

inline void PutLE16(std::string& b, size_t off, uint32_t v) {
    b[off] = static_cast<char>(v & 0xFF);
    b[off + 1] = static_cast<char>((v >> 8) & 0xFF);
}

inline void PutLE32(std::string& b, size_t off, uint32_t v) {
    PutLE16(b, off, v & 0xFFFF);
    PutLE16(b, off + 2, v >> 16);
}
