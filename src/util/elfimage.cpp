// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/elfimage.h"

#include "util/bytes.h"
#include "util/fileutils.h"

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The program-header type of a loadable segment (PT_LOAD in the ELF standard).
constexpr uint32_t kPtLoad = 1;

// Two little-endian 32-bit halves, low word first.
uint64_t GetLE64(std::string_view b, uint64_t off) {
    return static_cast<uint64_t>(GetLE32(b, off)) | static_cast<uint64_t>(GetLE32(b, off + 4)) << 32;
}

// Owns a read-only descriptor. pread takes its offset per call, so reads at scattered offsets need
// no seek.
class TFile {
public:
    explicit TFile(const std::string& name) : FFd(open(name.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~TFile() {
        if (FFd >= 0) close(FFd);
    }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    bool Ok() const { return FFd >= 0; }
    // Exactly n bytes at off, or false.
    bool Read(uint64_t off, void* to, size_t n) const {
        auto* p = static_cast<char*>(to);
        while (n > 0) {
            ssize_t got = pread(FFd, p, n, static_cast<off_t>(off));
            // A short read carries on from where it stopped; end of file (0) or an error ends with
            // false.
            if (got <= 0) return false;
            p += got;
            off += static_cast<uint64_t>(got);
            n -= static_cast<size_t>(got);
        }
        return true;
    }

private:
    int FFd;
};

// The file offset and file size (p_offset, p_filesz) of one loadable segment; memory-only sizes
// are not signed.
struct TSegment {
    uint64_t Offset, Size;
};

// Where the section table is described: 64-bit e_shoff..e_shstrndx, or the
// 32-bit ones. Those bytes change with strip and only they are masked.
struct TMask {
    uint64_t From, To;
};

} // namespace

std::string LoadedImageSignature(const std::string& fileName) {
    TFile f(fileName);
    if (!f.Ok()) return {};
    std::string hdr(64, '\0');
    int64_t size = FileByteCount(fileName);
    // At least 52 bytes, a 32-bit header, must exist. Up to 64 are read, so a file of 52 to 63
    // bytes leaves the tail of hdr zero and is refused below if it claims 64 bits.
    if (size < 52 || !f.Read(0, hdr.data(), static_cast<size_t>(std::min<int64_t>(size, 64)))) return {};
    // Byte 5 (EI_DATA) must mark little-endian; byte 4 (EI_CLASS) then chooses between the 32- and
    // 64-bit layouts.
    if (hdr.compare(0, 4,
                    "\x7F"
                    "ELF") != 0 ||
        hdr[5] != 1)
        return {};
    const bool is64 = hdr[4] == 2;
    if (!is64 && hdr[4] != 1) return {};
    if (is64 && size < 64) return {};
    const uint64_t phoff = is64 ? GetLE64(hdr, 0x20) : GetLE32(hdr, 0x1C);
    const uint16_t phentsize = GetLE16(hdr, is64 ? 0x36 : 0x2A);
    const uint16_t phnum = GetLE16(hdr, is64 ? 0x38 : 0x2C);
    // mask covers e_shoff. maskCounts covers e_shentsize, e_shnum and e_shstrndx of each class.
    const TMask mask = is64 ? TMask{0x28, 0x30} : TMask{0x20, 0x24};
    const TMask maskCounts = is64 ? TMask{0x3A, 0x40} : TMask{0x2E, 0x34};
    const uint64_t fileSize = static_cast<uint64_t>(size);
    // The program-header table must lie inside the file. Comparing against fileSize - phoff avoids
    // overflowing phoff + length; for example, phoff 64 with 13 entries of 56 bytes needs 728
    // bytes after offset 64.
    if (phentsize < (is64 ? 56u : 32u) || phnum == 0 || phoff > fileSize ||
        static_cast<uint64_t>(phentsize) * phnum > fileSize - phoff)
        return {};

    std::string ph(static_cast<size_t>(phentsize) * phnum, '\0');
    if (!f.Read(phoff, ph.data(), ph.size())) return {};
    std::vector<TSegment> segments;
    for (uint16_t i = 0; i < phnum; ++i) {
        const uint64_t e = static_cast<uint64_t>(i) * phentsize;
        if (GetLE32(ph, e) != kPtLoad) continue;
        TSegment s = is64 ? TSegment{GetLE64(ph, e + 8), GetLE64(ph, e + 32)}
                          : TSegment{GetLE32(ph, e + 4), GetLE32(ph, e + 16)};
        // A segment reaching past the end of the file refuses the whole file instead of being
        // skipped.
        if (s.Offset > fileSize || s.Size > fileSize - s.Offset) return {};
        segments.push_back(s);
    }
    if (segments.empty()) return {};

    uLong crc = crc32(0L, Z_NULL, 0);
    uint64_t total = 0;
    std::vector<unsigned char> buf(1 << 16);
    for (const TSegment& s : segments) {
        for (uint64_t done = 0; done < s.Size;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(buf.size(), s.Size - done));
            const uint64_t at = s.Offset + done;
            if (!f.Read(at, buf.data(), n)) return {};
            // Bytes are zeroed only where this chunk overlaps a masked range. A 64-bit chunk at
            // file offset 0 has 0x28..0x2F and 0x3A..0x3F cleared; chunks starting past 0x40 are
            // untouched.
            for (const TMask& m : {mask, maskCounts})
                for (uint64_t b = std::max(m.From, at); b < std::min(m.To, at + n); ++b)
                    buf[b - at] = 0;
            crc = crc32(crc, buf.data(), static_cast<uInt>(n));
            done += n;
        }
        // The total is the sum of segment sizes, so overlapping segments count twice, just as the
        // CRC reads them twice.
        total += s.Size;
    }
    return SignatureText(static_cast<uint32_t>(crc), total);
}
