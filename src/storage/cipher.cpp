// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/cipher.h"

#include "storage/blowfish.h"

#include "util/errors.h"
#include "util/strutils.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/ripemd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Enciphers and deciphers stored text with Blowfish in a block feedback mode, one key per key
// number. A number's key comes from formatting a text template with the number times 786, hashing
// that with RIPEMD-256 and keying Blowfish with the digest; encrypting an all-ones block gives the
// starting feedback. Deriving keys is the costly step, so SetUpKey first tries a process-wide
// cache of the lowest key numbers, and DeriveKeyInOrder derives keys ahead in batches when calls
// come in ascending order. DecipherText and EncipherText use the registered shared manager; the
// ...With variants use the caller's own manager without the shared cache, and ForEachWithCipher
// gives each worker thread its own manager. Text is mirrored before enciphering and after
// deciphering, and the cipher bytes travel as Base64.
struct TCipherKeyState {
    // One schedule for both directions: half the work of keying each.
    TBlowfish Cipher;
    unsigned char IV[8];
};

namespace {

// The product's key template, held only as digit triplets.
constexpr std::string_view kKeyDigits =
    "238212252162187250164186177182179161183190179179222166171183184182178179222185208172171"
    "186183175176173207161234238205201215";

// The manager the shared functions use. PrepareTextCipher sets it; the destructor of that manager
// or ReleaseTextCipher clears it again.
TCipherManager* gShared = nullptr;
// The template is the same for every cipher; made once, whichever thread asks first.
const std::string& KeyTemplate() {
    // A function-local static is built once even when several threads ask together.
    static const std::string text = UnscrambleText(DigitsToText(kKeyDigits));
    return text;
}
// Counts every key that DeriveKeyInOrder hands out other than from kept_, including keys taken
// from a batch derived earlier.
std::atomic<uint64_t> gKeysDerived{0};
bool gCacheEnabled = true;

TTextCipherCacheStats gStats;

// Every file deciphers its lines under keys 0, 1, 2... in order, so a small
// key serves every file and a large one only the longest: the cache keeps the
// smallest keys its memory budget holds, and nothing else. (A recency order is
// flushed by any file longer than itself and then hits nothing.)
struct TKeyCache {
    // Indexed by key number; an empty pointer is an absent key. held counts the slots that are not
    // empty.
    std::vector<std::shared_ptr<const TCipherKeyState>> slots; // by key
    size_t held = 0;

    // Keys at or above this are never stored, so the cache only ever holds keys 0 to Capacity() -
    // 1.
    static size_t Capacity() { return kTextCipherCacheBudget / TextCipherCacheEntryBytes(); }
    std::shared_ptr<const TCipherKeyState> Find(int32_t key) {
        ++gStats.Lookups;
        // A miss raises Lookups but not Hits, so their ratio is the hit rate.
        if (key < 0 || static_cast<size_t>(key) >= slots.size() || !slots[static_cast<size_t>(key)])
            return nullptr;
        ++gStats.Hits;
        return slots[static_cast<size_t>(key)];
    }
    void Put(int32_t key, std::shared_ptr<const TCipherKeyState> state) {
        // Negative and too-large keys are dropped here without a word; the caller still uses the
        // state it derived.
        if (key < 0 || static_cast<size_t>(key) >= Capacity()) return;
        if (static_cast<size_t>(key) >= slots.size()) slots.resize(static_cast<size_t>(key) + 1);
        auto& slot = slots[static_cast<size_t>(key)];
        // Replacing a filled slot leaves held unchanged.
        if (!slot) ++held;
        slot = std::move(state);
        // A high-water mark: Clear does not lower it, only ResetTextCipherCacheStats does.
        gStats.PeakBytes = std::max(gStats.PeakBytes, held * TextCipherCacheEntryBytes());
    }
    void Clear() {
        slots.clear();
        // Frees the vector's memory as well, not just its entries.
        slots.shrink_to_fit();
        held = 0;
    }
};

TKeyCache& Cache() {
    static TKeyCache cache;
    return cache;
}

// Derives count keys at once; their Blowfish schedules are keyed together.
std::vector<std::shared_ptr<TCipherKeyState>> DeriveKeys(const std::string* keyTexts, size_t count) {
    constexpr size_t kDigest = CryptoPP::RIPEMD256::DIGESTSIZE;
    std::vector<std::shared_ptr<TCipherKeyState>> states(count);
    // One buffer for all digests; keys[i] points into it, so it has to outlive SetKeys.
    std::vector<unsigned char> digests(count * kDigest);
    std::vector<TBlowfish*> fish(count);
    std::vector<const unsigned char*> keys(count);
    CryptoPP::RIPEMD256 hash;
    for (size_t i = 0; i < count; ++i) {
        hash.CalculateDigest(&digests[i * kDigest],
                             reinterpret_cast<const CryptoPP::byte*>(keyTexts[i].data()), keyTexts[i].size());
        states[i] = std::make_shared<TCipherKeyState>();
        fish[i] = &states[i]->Cipher;
        keys[i] = &digests[i * kDigest];
    }
    TBlowfish::SetKeys(fish.data(), keys.data(), kDigest, count);
    unsigned char ones[8];
    std::memset(ones, 0xFF, sizeof ones);
    // Each key's starting feedback is its cipher's encryption of eight 0xFF bytes.
    for (auto& state : states)
        state->Cipher.EncryptBlock(ones, state->IV);
    return states;
}

// Formats the template's single integer placeholder the way the data files
// were produced: "%d" takes the product, "%%" is a literal percent sign.
std::string FormatKeyText(const std::string& tmpl, int32_t product) {
    std::string out;
    // Twelve is room enough for any int32 in decimal, whose longest form, "-2147483648", has
    // eleven characters.
    out.reserve(tmpl.size() + 12);
    bool used = false;
    for (size_t i = 0; i < tmpl.size(); ++i) {
        // A '%' at the very end, or one followed by anything but '%' or a first 'd', is copied as
        // it is.
        if (tmpl[i] == '%' && i + 1 < tmpl.size()) {
            if (tmpl[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Only the first "%d" takes the product; any later one is copied literally.
            if (tmpl[i + 1] == 'd' && !used) {
                out += std::to_string(product);
                used = true;
                ++i;
                continue;
            }
        }
        out += tmpl[i];
    }
    return out;
}

TCipherManager& SharedCipher() {
    // When no manager is registered, a function-local one is registered in its place and stays in
    // use until another is prepared.
    if (!gShared) {
        static TVrnEncDec fallback;
        PrepareTextCipher(fallback);
    }
    return *gShared;
}

bool KeyInRange(int64_t key) {
    // The product must fit in int32 because the template receives it. For example, key 2,732,000
    // gives 2,147,352,000, which fits; key 2,733,000 gives 2,148,138,000, which does not.
    const int64_t product = key * 786;
    return product <= INT32_MAX && product >= INT32_MIN;
}

std::string KeyText(int32_t key) {
    // Multiplied in 64 bits, then narrowed; callers check KeyInRange first, so the value fits.
    return FormatKeyText(KeyTemplate(), static_cast<int32_t>(static_cast<int64_t>(key) * 786));
}

} // namespace

// A key for the cipher. Lines are mostly read in order, so once a few keys
// have come in order the next ones are derived together, which costs far
// less a key than deriving each alone.
std::shared_ptr<const TCipherKeyState> DeriveKeyInOrder(TCipherManager& cipher, int32_t key) {
    const size_t slot = static_cast<size_t>(key);
    // A manager that keeps keys returns any key it has handed out before without deriving it
    // again.
    if (cipher.keepKeys_ && key >= 0 && slot < cipher.kept_.size() && cipher.kept_[slot])
        return cipher.kept_[slot];
    // A key counts as in order when it directly follows the last one. In stretch mode, after a run
    // of at least eight, any higher key also counts, so reading that skips lines keeps batching.
    const bool inOrder =
        key == cipher.lastKey_ + 1 || (cipher.stretches_ && cipher.run_ >= 8 && key > cipher.lastKey_);
    cipher.run_ = inOrder ? cipher.run_ + 1 : 0;
    cipher.lastKey_ = key;
    std::shared_ptr<const TCipherKeyState> state;
    // The position of key within the batch derived last, which starts at aheadFirst_.
    const int64_t at = int64_t{key} - cipher.aheadFirst_;
    if (at >= 0 && at < static_cast<int64_t>(cipher.ahead_.size()) &&
        cipher.ahead_[static_cast<size_t>(at)]) {
        // Moved out, so each key derived ahead is handed out once; asking for it again derives it
        // anew.
        state = std::move(cipher.ahead_[static_cast<size_t>(at)]);
    } else {
        // The batch grows with the run: run 0 derives 1 key, runs 1 to 3 derive 2, runs 4 to 7
        // derive 4, and longer runs derive 8.
        const int32_t together = cipher.run_ >= 8 ? 8 : cipher.run_ >= 4 ? 4 : cipher.run_ >= 1 ? 2 : 1;
        std::vector<std::string> texts;
        // A batch stops short where the next key numbers would overflow the product.
        for (int32_t k = key; k < key + together && KeyInRange(k); ++k)
            texts.push_back(KeyText(k));
        auto states = DeriveKeys(texts.data(), texts.size());
        cipher.aheadFirst_ = key;
        // The unused keys of the previous batch are dropped here.
        cipher.ahead_.assign(states.begin(), states.end());
        state = std::move(cipher.ahead_[0]);
    }
    ++gKeysDerived;
    if (cipher.keepKeys_ && key >= 0) {
        if (slot >= cipher.kept_.size()) cipher.kept_.resize(slot + 1);
        cipher.kept_[slot] = state;
    }
    return state;
}

namespace {

// Key set-up for one call: the overflow check, the key text, the key.
void SetUpKey(TCipherManager& cipher, int32_t key) {
    // The range is checked before the cache, so an out-of-range key raises EIntOverflow even when
    // caching is off.
    if (!KeyInRange(key)) throw EIntOverflow();
    if (gCacheEnabled) {
        if (auto cached = Cache().Find(key)) {
            cipher.UseKey(std::move(cached));
            return;
        }
    }
    // On a miss, the shared manager derives the key in order. Put then stores it only when it
    // falls below the cache capacity.
    auto state = DeriveKeyInOrder(cipher, key);
    if (gCacheEnabled) Cache().Put(key, state);
    cipher.UseKey(std::move(state));
}

// A key derived afresh, touching nothing shared but the template.
void SetUpOwnKey(TCipherManager& cipher, int32_t key) {
    if (!KeyInRange(key)) throw EIntOverflow();
    cipher.UseKey(DeriveKeyInOrder(cipher, key));
}

// What each byte is to the decoder: a digit's value, or one of these.
constexpr int8_t kPassedOver = -1, kNotBase64 = -2, kPadding = -3;

// Letters, digits, '+' and '/' get their values, the listed separators and punctuation are
// skipped, '=' marks padding, and every other byte is invalid.
constexpr std::array<int8_t, 256> MakeBase64Table() {
    std::array<int8_t, 256> t{};
    for (auto& v : t)
        v = kNotBase64;
    for (int c = 0; c < 26; ++c) {
        t[static_cast<size_t>('A' + c)] = static_cast<int8_t>(c);
        t[static_cast<size_t>('a' + c)] = static_cast<int8_t>(c + 26);
    }
    for (int c = 0; c < 10; ++c)
        t[static_cast<size_t>('0' + c)] = static_cast<int8_t>(c + 52);
    t['+'] = 62;
    t['/'] = 63;
    for (char c : std::string_view(" \t\r\n$()[]{},;:-_\\*\"'"))
        t[static_cast<unsigned char>(c)] = kPassedOver;
    t['='] = kPadding;
    return t;
}
constexpr std::array<int8_t, 256> kBase64Table = MakeBase64Table();

} // namespace

TCipherManager::TCipherManager() {
    std::memset(feedback_, 0, sizeof feedback_);
}
TCipherManager::~TCipherManager() {
    if (gShared == this) gShared = nullptr;
}

// Every new key restarts the feedback chain from that key's starting value.
void TCipherManager::UseKey(std::shared_ptr<const TCipherKeyState> key) {
    key_ = std::move(key);
    Reset();
}

void TCipherManager::Reset() {
    // With no key, the feedback is zeros; encoding and decoding raise an error anyway in that
    // case.
    if (key_)
        std::memcpy(feedback_, key_->IV, 8);
    else
        std::memset(feedback_, 0, 8);
}

std::string TCipherManager::DecodeText(std::string_view base64) {
    // Decoded before the key check, so invalid Base64 raises EConvertError even without a key.
    std::string data = Base64Decode(base64);
    if (!key_) throw EHalvoraError("Cipher key not initialized");
    unsigned char* p = reinterpret_cast<unsigned char*>(data.data());
    size_t n = data.size(), i = 0;
    unsigned char block[8];
    for (; i + 8 <= n; i += 8) {
        unsigned char c[8];
        std::memcpy(c, p + i, 8);
        key_->Cipher.DecryptBlock(c, block);
        for (int j = 0; j < 8; ++j) {
            // Plain text is the decrypted block XOR the feedback, and the feedback becomes the
            // cipher block XOR the old feedback. This mirrors EncodeText's update.
            p[i + j] = block[j] ^ feedback_[j];
            feedback_[j] = c[j] ^ feedback_[j];
        }
    }
    if (i < n) {
        // A tail shorter than eight bytes is XORed with the encrypted feedback, as a stream, and
        // the feedback then takes in that keystream block.
        key_->Cipher.EncryptBlock(feedback_, block);
        for (size_t j = 0; i + j < n; ++j)
            p[i + j] ^= block[j];
        for (int j = 0; j < 8; ++j)
            feedback_[j] ^= block[j];
    }
    return data;
}

std::string TCipherManager::EncodeText(std::string_view bytes) {
    if (!key_) throw EHalvoraError("Cipher key not initialized");
    std::string data(bytes);
    unsigned char* p = reinterpret_cast<unsigned char*>(data.data());
    size_t n = data.size(), i = 0;
    unsigned char block[8];
    for (; i + 8 <= n; i += 8) {
        for (int j = 0; j < 8; ++j)
            block[j] = p[i + j] ^ feedback_[j];
        key_->Cipher.EncryptBlock(block, p + i);
        for (int j = 0; j < 8; ++j)
            feedback_[j] ^= p[i + j];
    }
    if (i < n) {
        key_->Cipher.EncryptBlock(feedback_, block);
        for (size_t j = 0; i + j < n; ++j)
            p[i + j] ^= block[j];
        for (int j = 0; j < 8; ++j)
            feedback_[j] ^= block[j];
    }
    return Base64Encode(data);
}

void PrepareTextCipher(TVrnEncDec& component) {
    gShared = &component;
    // Builds the key template now, before any worker thread reads it.
    KeyTemplate();
}

void ReleaseTextCipher(TVrnEncDec& component) {
    // Only the registered manager is released; releasing any other one does nothing.
    if (gShared == &component) gShared = nullptr;
}

std::string DecipherText(std::string_view stored, int32_t key) {
    TCipherManager& cipher = SharedCipher();
    SetUpKey(cipher, key);
    // The key is set up even for empty text, so an out-of-range key still raises.
    if (stored.empty()) return {};
    return MirrorText(cipher.DecodeText(stored));
}

std::string EncipherText(std::string_view plain, int32_t key) {
    TCipherManager& cipher = SharedCipher();
    SetUpKey(cipher, key);
    if (plain.empty()) return {};
    return cipher.EncodeText(MirrorText(plain));
}

std::string DecipherTextWith(TCipherManager& cipher, std::string_view stored, int32_t key) {
    SetUpOwnKey(cipher, key);
    if (stored.empty()) return {};
    return MirrorText(cipher.DecodeText(stored));
}

std::string EncipherTextWith(TCipherManager& cipher, std::string_view plain, int32_t key) {
    SetUpOwnKey(cipher, key);
    if (plain.empty()) return {};
    return cipher.EncodeText(MirrorText(plain));
}

std::shared_ptr<const TCipherKeyState> TextCipherKey(int32_t key) {
    TCipherManager& cipher = SharedCipher();
    SetUpKey(cipher, key);
    // The caller holds the key state itself, unaffected by later key changes in the shared
    // manager, and can use it on another thread with EncipherTextUnder.
    return cipher.key_;
}

std::string EncipherTextUnder(const std::shared_ptr<const TCipherKeyState>& key, std::string_view plain) {
    if (plain.empty()) return {};
    // A local manager, so the shared manager's feedback state stays untouched.
    TCipherManager cipher;
    cipher.UseKey(key);
    return cipher.EncodeText(MirrorText(plain));
}

void ForEachWithCipher(size_t n, const std::function<void(TCipherManager& cipher, size_t i)>& fn,
                       const std::function<void(size_t done)>& tick) {
    SharedCipher(); // the key template, made here before another thread reads it
    constexpr size_t kChunk = 128;
    std::atomic<size_t> next{0}, done{0};
    std::atomic<unsigned> running{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&](bool caller) {
        TCipherManager cipher;
        cipher.ReadInStretches();
        try {
            // Threads claim chunks of 128 indices with fetch_add until the counter passes n.
            for (size_t from; (from = next.fetch_add(kChunk)) < n;) {
                const size_t to = std::min(n, from + kChunk);
                for (size_t i = from; i < to; ++i)
                    fn(cipher, i);
                done += to - from;
                // Only the calling thread runs tick, so tick never runs on a helper thread.
                if (caller && tick) tick(done);
            }
        } catch (...) {
            std::lock_guard<std::mutex> hold(failureLock);
            // Only the first exception is kept. Setting next to n stops every thread from claiming
            // further chunks.
            if (!failure) failure = std::current_exception();
            next = n;
        }
    };
    // hardware_concurrency may report 0; the outer max still gives one core. There are at most
    // eight.
    const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
    // Fewer than 256 items run on the calling thread alone.
    const unsigned helpers = n < 2 * kChunk ? 0 : cores - 1;
    std::vector<std::thread> threads;
    running = helpers;
    for (unsigned t = 0; t < helpers; ++t)
        threads.emplace_back([&] {
            work(false);
            --running;
        });
    work(true);
    // The last chunks are the helpers': the caller goes on ticking meanwhile.
    while (running > 0) {
        // Polls every 5 ms while the helpers finish, so progress keeps updating.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (tick) tick(done);
    }
    for (std::thread& t : threads)
        t.join();
    // Rethrown only after every helper has joined, so no thread still touches the locals on this
    // stack.
    if (failure) std::rethrow_exception(failure);
}

std::string DigitsToText(std::string_view digits) {
    // Malformed input, meaning a length that is not a multiple of three or a non-digit, yields an
    // empty string.
    if (digits.size() < 3 || digits.size() % 3 != 0) return {};
    std::string out;
    out.reserve(digits.size() / 3);
    for (size_t i = 0; i < digits.size(); i += 3) {
        int v = 0;
        for (size_t j = i; j < i + 3; ++j) {
            char c = digits[j];
            if (c < '0' || c > '9') return {};
            v = v * 10 + (c - '0');
        }
        // Only the low eight bits are kept: "300" becomes byte 44.
        out += static_cast<char>(v & 0xFF);
    }
    return out;
}

std::string MirrorText(std::string_view text) {
    std::string out(text);
    for (auto& ch : out) {
        unsigned c = static_cast<unsigned char>(ch);
        // Maps bytes 32 to 255 onto 255 down to 32 and leaves control bytes as they are, so
        // applying it twice restores the text. For example, 'A' (65) becomes 222 and 222 becomes
        // 65.
        if (c >= 32) ch = static_cast<char>(287 - c);
    }
    return out;
}

std::string UnscrambleText(std::string_view text) {
    // Mirroring works byte by byte, so it commutes with reversal; this and ScrambleText give the
    // same result, and each undoes itself.
    return MirrorText(ReverseText(text));
}

std::string ScrambleText(std::string_view text) {
    return ReverseText(MirrorText(text));
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    CryptoPP::StringSource src(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size(), true,
                               new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
    return out;
}

std::string Base64Decode(std::string_view text) {
    // Capacity for the worst case; skipped separators and padding make the result shorter, hence
    // the resize.
    std::string out(text.size() * 3 / 4 + 3, '\0');
    size_t n = 0;
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (unsigned char c : text) {
        const int v = kBase64Table[c];
        if (v < 0) {
            if (v == kPadding) padding = true;
            if (v == kNotBase64) throw EConvertError("Input is not an valid MIME Base 64 Format.");
            continue;
        }
        // Digits after a padding '=' are still checked for validity but do not add to the output.
        if (padding) continue; // data after padding is not part of the text
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // A byte is emitted once 8 bits have gathered. For "TWE=": T (19) then W (22) gives 12
            // bits and emits 77 ('M'); E (4) brings 10 bits and emits 97 ('a'); the 2 bits left
            // over are dropped.
            out[n++] = static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    out.resize(n);
    return out;
}

void SetTextCipherCacheEnabled(bool enabled) {
    gCacheEnabled = enabled;
    // Turning the cache off also empties it, so no stale keys are held.
    if (!enabled) Cache().Clear();
}
void ClearTextCipherCache() {
    Cache().Clear();
}
size_t TextCipherCacheSize() {
    return Cache().held;
}
// The state itself and the shared block around it (count, allocation).
size_t TextCipherCacheEntryBytes() {
    // The extra 32 bytes are an estimate for the shared pointer's control block and allocation.
    return sizeof(TCipherKeyState) + 32;
}
TTextCipherCacheStats TextCipherCacheStats() {
    return gStats;
}
void ResetTextCipherCacheStats() {
    gStats = {};
}
uint64_t TextCipherKeysDerived() {
    return gKeysDerived;
}
void ResetTextCipherKeysDerived() {
    gKeysDerived = 0;
}
