// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/blowfish.h"

#include <cstring>
#include <utility>

// Crypto++'s initial tables (the hexadecimal digits of pi), bound by their
// symbols: the library keeps them to its class. The tests hold this schedule
// to Crypto++'s own results.
extern const uint32_t kCryptoppBlowfishP[18] __asm__("_ZN8CryptoPP8Blowfish4Base6p_initE");
extern const uint32_t kCryptoppBlowfishS[4 * 256] __asm__("_ZN8CryptoPP8Blowfish4Base6s_initE");

namespace {

uint32_t GetBE32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void PutBE32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

} // namespace

void TBlowfish::SetKey(const unsigned char* key, size_t length) {
    size_t j = 0;
    for (uint32_t& p : FP) {
        uint32_t data = 0;
        for (int k = 0; k < 4; ++k)
            data = data << 8 | key[j++ % length];
        p = data;
    }
    for (size_t i = 0; i < 18; ++i)
        FP[i] ^= kCryptoppBlowfishP[i];
    std::memcpy(FS, kCryptoppBlowfishS, sizeof FS);
    uint32_t l = 0, r = 0;
    for (size_t i = 0; i < 18; i += 2) {
        Encrypt(l, r);
        FP[i] = l;
        FP[i + 1] = r;
    }
    for (size_t i = 0; i < 4 * 256; i += 2) {
        Encrypt(l, r);
        FS[i] = l;
        FS[i + 1] = r;
    }
}

void TBlowfish::Encrypt(uint32_t& l, uint32_t& r) const {
    for (size_t i = 0; i < 16; i += 2) {
        l ^= FP[i];
        r ^= F(l);
        r ^= FP[i + 1];
        l ^= F(r);
    }
    l ^= FP[16];
    r ^= FP[17];
    std::swap(l, r);
}

void TBlowfish::EncryptBlock(const unsigned char* in, unsigned char* out) const {
    uint32_t l = GetBE32(in), r = GetBE32(in + 4);
    Encrypt(l, r);
    PutBE32(out, l);
    PutBE32(out + 4, r);
}

void TBlowfish::DecryptBlock(const unsigned char* in, unsigned char* out) const {
    uint32_t l = GetBE32(in), r = GetBE32(in + 4);
    for (size_t i = 17; i > 1; i -= 2) {
        l ^= FP[i];
        r ^= F(l);
        r ^= FP[i - 1];
        l ^= F(r);
    }
    l ^= FP[1];
    r ^= FP[0];
    PutBE32(out, r);
    PutBE32(out + 4, l);
}
