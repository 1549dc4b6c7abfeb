// SPDX-License-Identifier: GPL-3.0-or-later
// One key schedule for both directions, block for block the same as
// Crypto++'s two objects, over keys of every length the cipher takes.
#include "storage/blowfish.h"

#include <cryptopp/blowfish.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Checks TBlowfish, whose one object both encrypts and decrypts from a single key schedule,
// against Crypto++'s separate Blowfish encryption and decryption objects. The first test checks
// the standard's test vector, then compares eight random keys per listed length on sixteen random
// blocks in each direction, plus an in-place round trip. The second test keys several objects at
// once through SetKeys and requires each to match an object keyed alone with SetKey. Fixed mt19937
// seeds make every run draw the same keys and blocks.
TEST(Blowfish, MatchesCryptoppInBothDirections) {
    std::mt19937 random(786);
    // Keeps the low 8 bits of each 32-bit draw; all calls share one generator, so the order of
    // calls fixes the data.
    auto bytes = [&](size_t n) {
        std::vector<unsigned char> v(n);
        for (auto& b : v)
            b = static_cast<unsigned char>(random());
        return v;
    };
    // The standard's test vector: key 0x0000000000000000, plain text zero.
    const std::vector<unsigned char> zeros(8, 0);
    TBlowfish fish;
    fish.SetKey(zeros.data(), zeros.size());
    unsigned char out[8];
    fish.EncryptBlock(zeros.data(), out);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 8),
              (std::vector<unsigned char>{0x4E, 0xF9, 0x97, 0x45, 0x61, 0x98, 0xDD, 0x78}));

    // Runs from 4 to 56 bytes, with 31, 32 and 33 on either side of 32.
    for (size_t length : {4u, 8u, 16u, 31u, 32u, 33u, 56u}) {
        for (int k = 0; k < 8; ++k) {
            const std::vector<unsigned char> key = bytes(length);
            TBlowfish one;
            one.SetKey(key.data(), key.size());
            // Crypto++ needs one object per direction, both keyed with the same bytes.
            CryptoPP::Blowfish::Encryption enc(key.data(), key.size());
            CryptoPP::Blowfish::Decryption dec(key.data(), key.size());
            for (int b = 0; b < 16; ++b) {
                const std::vector<unsigned char> block = bytes(8);
                unsigned char mine[8], theirs[8];
                one.EncryptBlock(block.data(), mine);
                enc.ProcessBlock(block.data(), theirs);
                ASSERT_EQ(0, std::memcmp(mine, theirs, 8)) << "encrypt, key length " << length;
                // Any 8 bytes are valid ciphertext, so the random block is decrypted directly,
                // without encrypting it first.
                one.DecryptBlock(block.data(), mine);
                dec.ProcessBlock(block.data(), theirs);
                ASSERT_EQ(0, std::memcmp(mine, theirs, 8)) << "decrypt, key length " << length;
                // In place, as the text cipher calls it.
                unsigned char inPlace[8];
                std::memcpy(inPlace, block.data(), 8);
                // Input and output share one buffer, and the round trip must give back the
                // original block.
                one.EncryptBlock(inPlace, inPlace);
                one.DecryptBlock(inPlace, inPlace);
                ASSERT_EQ(0, std::memcmp(inPlace, block.data(), 8));
            }
        }
    }
}

TEST(Blowfish, SchedulesKeyedTogetherEqualThoseKeyedAlone) {
    std::mt19937 random(1573);
    for (size_t length : {4u, 32u, 56u}) {
        // From a single key up to nine, including odd counts.
        for (size_t count : {1u, 2u, 3u, 4u, 5u, 7u, 9u}) {
            std::vector<std::vector<unsigned char>> keys(count, std::vector<unsigned char>(length));
            for (auto& key : keys)
                for (auto& b : key)
                    b = static_cast<unsigned char>(random());
            std::vector<TBlowfish> together(count);
            // SetKeys takes parallel arrays of object pointers and key pointers; all keys in one
            // call have the same length.
            std::vector<TBlowfish*> fish;
            std::vector<const unsigned char*> keyBytes;
            for (size_t i = 0; i < count; ++i) {
                fish.push_back(&together[i]);
                keyBytes.push_back(keys[i].data());
            }
            TBlowfish::SetKeys(fish.data(), keyBytes.data(), length, count);
            for (size_t i = 0; i < count; ++i) {
                TBlowfish alone;
                alone.SetKey(keys[i].data(), length);
                // The schedule's last entries depend on every step before them.
                for (int b = 0; b < 4; ++b) {
                    unsigned char block[8], mine[8], theirs[8];
                    for (auto& c : block)
                        c = static_cast<unsigned char>(random());
                    together[i].EncryptBlock(block, mine);
                    alone.EncryptBlock(block, theirs);
                    ASSERT_EQ(0, std::memcmp(mine, theirs, 8)) << "key " << i << " of " << count;
                    // Decryption is compared as well, since both directions come from the same
                    // schedule.
                    together[i].DecryptBlock(block, mine);
                    alone.DecryptBlock(block, theirs);
                    ASSERT_EQ(0, std::memcmp(mine, theirs, 8)) << "key " << i << " of " << count;
                }
            }
        }
    }
}

} // namespace
