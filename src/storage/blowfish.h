// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Blowfish with one key schedule for both directions: deciphering runs the
// sub-keys backwards. (Crypto++ keys each direction on its own object, and
// the start-up derives thousands of keys.) Results match Crypto++'s
// Blowfish::Encryption and Blowfish::Decryption block for block.
#include <cstddef>
#include <cstdint>

class TBlowfish {
public:
    static constexpr size_t kBlockSize = 8;
    // key: 4 to 56 bytes.
    void SetKey(const unsigned char* key, size_t length);
    // Keys count ciphers at once, fish[i] with keys[i], every key of the same
    // length: each schedule is a chain of dependent encryptions, and
    // interleaving independent chains keeps the core busy (eight keys take
    // about twice as long as one).
    static void SetKeys(TBlowfish* const* fish, const unsigned char* const* keys, size_t length,
                        size_t count);
    // One 8-byte block, big-endian words as the standard has them; in and out may be the same.
    void EncryptBlock(const unsigned char* in, unsigned char* out) const;
    void DecryptBlock(const unsigned char* in, unsigned char* out) const;

private:
    template <size_t N>
    static void SetKeysTogether(TBlowfish* const* fish, const unsigned char* const* keys, size_t length);
    void StartSchedule(const unsigned char* key, size_t length);
    void Encrypt(uint32_t& l, uint32_t& r) const;
    uint32_t F(uint32_t x) const {
        return ((FS[x >> 24] + FS[256 + (x >> 16 & 0xFF)]) ^ FS[512 + (x >> 8 & 0xFF)]) +
               FS[768 + (x & 0xFF)];
    }
    uint32_t FP[18];
    uint32_t FS[4 * 256];
};
