// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text cipher: every stored line is enciphered under its line index.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TCipherKeyState;

// Working state of one Blowfish cipher in the block-chaining mode "cmCTS".
class TCipherManager {
public:
    TCipherManager();
    virtual ~TCipherManager();
    TCipherManager(const TCipherManager&) = delete;
    TCipherManager& operator=(const TCipherManager&) = delete;

    // Base64 text in, deciphered bytes out (raises EConvertError on a bad text).
    std::string DecodeText(std::string_view base64);
    // Bytes in, enciphered Base64 text out.
    std::string EncodeText(std::string_view bytes);

    // Uses an already derived key (the numeric-key cache hands these out).
    void UseKey(std::shared_ptr<const TCipherKeyState> key);
    void Reset();
    // Keeps every key this cipher derives for its later calls (for a worker
    // reading many texts whose lines share keys: the shared cache is the
    // main thread's).
    void KeepKeys() { keepKeys_ = true; }
    // Lines are asked for in stretches, each after the last (a worker taking
    // the next stretch of a file): a run of keys that skips ahead goes on.
    void ReadInStretches() { stretches_ = true; }

private:
    friend std::shared_ptr<const TCipherKeyState> DeriveKeyInOrder(TCipherManager& cipher, int32_t key);
    friend std::shared_ptr<const TCipherKeyState> TextCipherKey(int32_t key);
    std::shared_ptr<const TCipherKeyState> key_;
    unsigned char feedback_[8];
    // Keys derived ahead while lines are read in order: keys aheadFirst_...
    std::vector<std::shared_ptr<const TCipherKeyState>> ahead_;
    int32_t aheadFirst_ = 0;
    int32_t lastKey_ = -2;
    int32_t run_ = 0; // keys asked for in order so far
    bool keepKeys_ = false;
    bool stretches_ = false;
    std::vector<std::shared_ptr<const TCipherKeyState>> kept_;
};

class TVrnEncDec : public TCipherManager {};

// Remembers the component and builds the key template. Called once at start-up;
// DecipherText and EncipherText prepare a component of their own when it was not.
void PrepareTextCipher(TVrnEncDec& component);
// Forgets the component (it is being destroyed).
void ReleaseTextCipher(TVrnEncDec& component);

std::string DecipherText(std::string_view stored, int32_t key);
std::string EncipherText(std::string_view plain, int32_t key);

// The same with a cipher of the caller's own, deriving every key afresh: safe
// on any thread (the shared cipher and the key cache belong to the main one).
std::string DecipherTextWith(TCipherManager& cipher, std::string_view stored, int32_t key);
std::string EncipherTextWith(TCipherManager& cipher, std::string_view plain, int32_t key);
// The key of one numeric key as EncipherText takes it (from the key cache
// when it holds it), on the main thread, for enciphering on another one.
std::shared_ptr<const TCipherKeyState> TextCipherKey(int32_t key);
// EncipherText under that key: safe on any thread, derives nothing.
std::string EncipherTextUnder(const std::shared_ptr<const TCipherKeyState>& key, std::string_view plain);
// Runs fn(cipher, i) for every i < n on every core, each thread with a cipher
// of its own; fn touches nothing but item i. tick(done) runs on the calling
// thread every few milliseconds (a window repaints in it).
void ForEachWithCipher(size_t n, const std::function<void(TCipherManager& cipher, size_t i)>& fn,
                       const std::function<void(size_t done)>& tick = {});

std::string DigitsToText(std::string_view digits);
std::string MirrorText(std::string_view text);
std::string UnscrambleText(std::string_view text);
// The inverse of UnscrambleText: how the packer stores a scrambled line.
std::string ScrambleText(std::string_view text);

// Base64 with the tolerant decoder of the stored texts.
std::string Base64Encode(std::string_view bytes);
std::string Base64Decode(std::string_view text);

// The cache of derived keys by numeric key, bounded by memory. Results never
// differ from deriving the key on every call.
void SetTextCipherCacheEnabled(bool enabled);
void ClearTextCipherCache();
// Entries held, and the memory one entry takes.
size_t TextCipherCacheSize();
size_t TextCipherCacheEntryBytes();
// The most memory the cache may take: about 500 keys (one schedule each),
// every line key of the stories and documents and most of the glossary's.
constexpr size_t kTextCipherCacheBudget = size_t(2) << 20;
struct TTextCipherCacheStats {
    uint64_t Lookups = 0, Hits = 0;
    size_t PeakBytes = 0; // the most the entries took at once
};
TTextCipherCacheStats TextCipherCacheStats();
void ResetTextCipherCacheStats();
// How many keys have been derived since start (or since the last reset).
uint64_t TextCipherKeysDerived();
void ResetTextCipherKeysDerived();
