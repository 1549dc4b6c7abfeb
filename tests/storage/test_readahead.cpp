// SPDX-License-Identifier: GPL-3.0-or-later
// Texts read ahead on a worker: their lines are given only for the very
// bytes the worker read, deciphered exactly as the main thread would.
#include "storage/modules.h"
#include "storage/readahead.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Each line is followed by CR LF, the last one too, so these are the exact bytes the "enciphered"
// reader hands to the worker and the bytes the take below must match.
std::string Joined(const TStringList& lines) {
    std::string bytes;
    for (const auto& l : lines)
        bytes += l + "\r\n";
    return bytes;
}

TEST(ReadAhead, GivesLinesOnlyForTheBytesItRead) {
    TStringList plain;
    for (int i = 0; i < 300; ++i)
        plain.push_back("line " + std::to_string(i) + (i % 7 ? " of the story" : ""));
    TStringList stored = plain;
    EncipherLines(stored);
    const std::string enciphered = Joined(stored);
    const std::string text = "a\r\nb\nc";
    // Each entry gives a name, a reader that fills the bytes and returns true on success, and a
    // flag marking the texts whose lines are deciphered; the last three readers fail, give bytes
    // that cannot be deciphered, or throw.
    StartReadAhead({
        {"enciphered", [&](std::string& b) { return b = enciphered, true; }, true},
        {"text", [&](std::string& b) { return b = text, true; }, false},
        {"unreadable", [](std::string&) { return false; }, false},
        {"damaged", [](std::string& b) { return b = "not base 64 ~\r\n", true; }, true},
        {"throws", [](std::string&) -> bool { throw std::runtime_error("read"); }, false},
    });
    TStringList lines;
    ASSERT_TRUE(TakeReadAhead("enciphered", enciphered, lines));
    EXPECT_EQ(lines, plain);
    TStringList other{"kept"};
    // After this mismatched take, even the matching bytes below are refused, so the failed take
    // also used up the entry.
    EXPECT_FALSE(TakeReadAhead("text", "a\r\nb\r\nd", other)); // not the bytes read
    EXPECT_EQ(other, TStringList{"kept"});
    EXPECT_FALSE(TakeReadAhead("text", text, other)); // a text is taken once
    EXPECT_FALSE(TakeReadAhead("enciphered", enciphered, other));
    // A failed read, undecipherable bytes, a reader that threw and a name never registered all
    // give false and leave the list as it was.
    for (const char* name : {"unreadable", "damaged", "throws", "never asked for"})
        EXPECT_FALSE(TakeReadAhead(name, "", other)) << name;
    EndReadAhead();
}

TEST(ReadAhead, PlainTextSplitsAsTheLoaderSplitsIt) {
    // CR LF, a lone CR, a lone LF and an empty line, with no break after the last line.
    const std::string text = "one\r\ntwo\rthree\n\nfive";
    StartReadAhead({{"t", [&](std::string& b) { return b = text, true; }, false}});
    TStringList lines;
    ASSERT_TRUE(TakeReadAhead("t", text, lines));
    EXPECT_EQ(lines, ReadTextLines(text));
    EndReadAhead();
}

} // namespace
