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

// Reads four bytes as one big-endian word, the byte order of Blowfish blocks.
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

// Cycles the key bytes into the 18 P words four at a time, XORs them with the initial P values and
// copies the initial S-boxes; SetKeysTogether's encryptions then finish the schedule. A 5-byte key
// k0 to k4 gives P[0] = k0k1k2k3 and P[1] = k4k0k1k2.
void TBlowfish::StartSchedule(const unsigned char* key, size_t length) {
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
}

void TBlowfish::SetKey(const unsigned char* key, size_t length) {
    TBlowfish* self = this;
    SetKeysTogether<1>(&self, &key, length);
}

template <size_t N>
void TBlowfish::SetKeysTogether(TBlowfish* const* fish, const unsigned char* const* keys, size_t length) {
    // The schedules are worked out in one block of our own: every table is
    // then a fixed offset from the stack, and the chains' halves stay in
    // registers (through the callers' pointers each access was a load).
    struct alignas(64) TWork {
        uint32_t S[N][4 * 256];
        uint32_t P[N][18];
    } w;
    for (size_t n = 0; n < N; ++n) {
        fish[n]->StartSchedule(keys[n], length);
        std::memcpy(w.P[n], fish[n]->FP, sizeof w.P[n]);
        std::memcpy(w.S[n], fish[n]->FS, sizeof w.S[n]);
    }
    // Both halves start at zero, as the Blowfish key schedule requires, and each encryption's
    // output is the next one's input.
    uint32_t l[N] = {}, r[N] = {};
    auto f = [&w](size_t n, uint32_t x) __attribute__((always_inline)) {
        const uint32_t* s = w.S[n];
        // Splits x into four bytes, high to low, each indexing one 256-word S-box: (S0 + S1) XOR
        // S2, then + S3, all modulo 2 to the 32.
        return ((s[x >> 24] + s[256 + (x >> 16 & 0xFF)]) ^ s[512 + (x >> 8 & 0xFF)]) + s[768 + (x & 0xFF)];
    };
    // The steps of Encrypt, each taken for every schedule before the next.
    auto encrypt = [&]() __attribute__((always_inline)) {
#pragma GCC unroll 8
        for (size_t i = 0; i < 16; i += 2) {
#pragma GCC unroll 8
            for (size_t n = 0; n < N; ++n) {
                l[n] ^= w.P[n][i];
                r[n] ^= f(n, l[n]) ^ w.P[n][i + 1];
            }
#pragma GCC unroll 8
            for (size_t n = 0; n < N; ++n)
                l[n] ^= f(n, r[n]);
        }
#pragma GCC unroll 8
        for (size_t n = 0; n < N; ++n) {
            // After sixteen rounds the halves take P[16] and P[17] and swap, the same finish as
            // Encrypt.
            const uint32_t left = l[n] ^ w.P[n][16];
            l[n] = r[n] ^ w.P[n][17];
            r[n] = left;
        }
    };
    // Nine encryptions replace P[0] to P[17] pair by pair; each later pair is computed with the
    // words already replaced, so the order matters.
    for (size_t i = 0; i < 18; i += 2) {
        encrypt();
#pragma GCC unroll 8
        for (size_t n = 0; n < N; ++n) {
            w.P[n][i] = l[n];
            w.P[n][i + 1] = r[n];
        }
    }
    // Then 512 encryptions replace the 1024 S-box words, again using the tables as updated so far.
    for (size_t i = 0; i < 4 * 256; i += 2) {
        encrypt();
#pragma GCC unroll 8
        for (size_t n = 0; n < N; ++n) {
            w.S[n][i] = l[n];
            w.S[n][i + 1] = r[n];
        }
    }
    for (size_t n = 0; n < N; ++n) {
        std::memcpy(fish[n]->FP, w.P[n], sizeof w.P[n]);
        std::memcpy(fish[n]->FS, w.S[n], sizeof w.S[n]);
    }
}

// For count 15 this runs one batch of 8, one of 4, one pair and one SetKey: 8 + 4 + 2 + 1.
void TBlowfish::SetKeys(TBlowfish* const* fish, const unsigned char* const* keys, size_t length,
                        size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        SetKeysTogether<8>(fish + i, keys + i, length);
    for (; i + 4 <= count; i += 4)
        SetKeysTogether<4>(fish + i, keys + i, length);
    if (i + 2 <= count) {
        SetKeysTogether<2>(fish + i, keys + i, length);
        i += 2;
    }
    // Fewer than two keys remain here, so at most one.
    if (i < count) fish[i]->SetKey(keys[i], length);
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

// Runs the rounds with P from 17 down to 2, then applies P[1] and P[0] and writes the halves
// swapped, undoing Encrypt with the same schedule.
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
