/*
 * Checks the Base64, gzip and CompressedText functions in three layers, from plain text encoding
 * up to the two combined. Valid input is tested against fixed vectors and by round trips,
 * including output made by the gzip tool. Refused input must return false and leave exactly one
 * warning in a LogCapture, so the number and wording of warnings are part of the contract. The
 * gzip constants are kept as Base64, which makes the gzip tests depend on a working Base64Decode.
 */
#include <gtest/gtest.h>

#include "engine/data/compression.h"
#include "engine/util/log.h"

using namespace engine;

namespace {

// UTF-8 with two- and three-byte sequences.
constexpr const char* kGreeting = "Gr\xc3\xbc\xc3\x9f" "e aus dem \xe5\xb3\xb6!\n";
// `gzip -n -9` of kGreeting, and `gzip -c quests.csv` (a header with a file name and a time stamp).
constexpr const char* kGreetingGzip = "H4sIAAAAAAACA3MvOrzn8PxUhcTSYoWU1FyFp5u3KXIBAGFruSEVAAAA";
constexpr const char* kQuestsGzip = "H4sICOQVK2sAA3F1ZXN0cy5jc3YAKyxNLS7RKUotTyxK4TLUMTXgAgBDa/uyEgAAAA==";

// Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value; after a
// failed decode the caller carries on with whatever is in bytes.
std::string Decoded(const char* base64) {
    std::string bytes;
    EXPECT_TRUE(Base64Decode(base64, bytes));
    return bytes;
}

TEST(Base64, KnownVectorsBothWays) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00\x01", 4), "//4AAQ=="},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Base64Encode(bytes), text);
        std::string out;
        EXPECT_TRUE(Base64Decode(text, out)) << text;
        EXPECT_EQ(out, bytes) << text;
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    // 37 leaves remainder 1 when divided by 3, so successive lengths cycle through no padding, two
    // padding characters and one.
    for (size_t len = 0; len <= all.size(); len += 37) {
        std::string out;
        ASSERT_TRUE(Base64Decode(Base64Encode(all.substr(0, len)), out));
        EXPECT_EQ(out, all.substr(0, len));
    }
}

TEST(Base64, MalformedTextIsRefusedWithAWarning) {
    // Covers wrong length, data after padding, too much padding, a character outside the alphabet,
    // two padded texts joined, white space, and the URL-safe alphabet.
    const char* bad[] = {"Zg=", "Zg=a", "Z===", "====", "Zm9v!A==", "Zg==Zg==", " Zg==", "Zm9v\n", "Zm-_"};
    for (const char* text : bad) {
        LogCapture logs;
        std::string out;
        EXPECT_FALSE(Base64Decode(text, out)) << text;
        EXPECT_EQ(logs.Count(LogLevel::Warning, "Base64"), 1) << text;
    }
}

TEST(Gzip, ReadsStreamsMadeByTheGzipTool) {
    std::string out;
    ASSERT_TRUE(GzipDecompress(Decoded(kGreetingGzip), out));
    EXPECT_EQ(out, kGreeting);
    ASSERT_TRUE(GzipDecompress(Decoded(kQuestsGzip), out));
    EXPECT_EQ(out, "quest,reward\n1,50\n");
}

TEST(Gzip, RoundTripsAcrossManyOutputChunks) {
    // Half repetitive, half noise: several times the 64 KB chunk both ways.
    std::string big;
    uint32_t x = 12345;
    for (int i = 0; i < 300000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each run; the top
        // byte is used because the low bits of such a generator repeat quickly.
        x = x * 1664525u + 1013904223u;
        big.push_back(i % 2 ? static_cast<char>(x >> 24) : 'a');
    }
    for (const std::string& in : {std::string(), std::string(kGreeting), big}) {
        std::string gz, out;
        ASSERT_TRUE(GzipCompress(in, gz));
        // A gzip member has at least a 10-byte header and an 8-byte trailer, even for empty input.
        ASSERT_GE(gz.size(), 18u);
        EXPECT_EQ(gz.substr(0, 3), "\x1f\x8b\x08");  // a gzip member, deflate
        ASSERT_TRUE(GzipDecompress(gz, out));
        EXPECT_EQ(out, in);
    }
}

TEST(Gzip, BrokenStreamsAreRefusedWithAWarning) {
    const std::string good = Decoded(kGreetingGzip);
    std::string badCrc = good;
    // The last 8 bytes are a 4-byte CRC and a 4-byte length, so size - 6 falls inside the CRC
    // while the compressed data stays intact.
    badCrc[badCrc.size() - 6] ^= 0x01;
    std::string badData = good;
    // The header is 10 bytes without a file name, so index 12 is the third byte of the deflate
    // data.
    badData[12] ^= 0x40;
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not gzip", "plain text, not compressed at all"},
        {"zlib header", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)},
        {"truncated", good.substr(0, good.size() - 5)},
        {"header only", good.substr(0, 10)},
        {"wrong checksum", badCrc},
        {"damaged data", badData},
        {"bytes after the end", good + "junk"},
    };
    for (const auto& [name, bytes] : cases) {
        LogCapture logs;
        std::string out;
        EXPECT_FALSE(GzipDecompress(bytes, out)) << name;
        EXPECT_EQ(logs.Count(LogLevel::Warning, "gzip"), 1) << name;
    }
}

TEST(CompressedText, RoundTripsUtf8AndReadsTheToolsOutput) {
    const std::string texts[] = {"", kGreeting, "[{\"id\":1,\"name\":\"\xe2\x82\xac\xf0\x9f\x9a\x93\"}]",
                                 std::string(5000, 'x')};
    for (const std::string& text : texts) {
        std::string compressed = CompressedText(text);
        EXPECT_FALSE(compressed.empty());
        std::string out;
        ASSERT_TRUE(DecompressedText(compressed, out));
        EXPECT_EQ(out, text);
    }
    std::string out;
    ASSERT_TRUE(DecompressedText(kGreetingGzip, out));
    EXPECT_EQ(out, kGreeting);
}

TEST(CompressedText, GarbageIsRefusedWithOneWarning) {
    const char* bad[] = {"", "!!!!", "aGVsbG8=", "H4sIAAAA", "not base64 at all"};
    for (const char* text : bad) {
        LogCapture logs;
        std::string out;
        EXPECT_FALSE(DecompressedText(text, out)) << text;
        // Counts warnings of any wording, so a failure in one layer must not be reported again by
        // the layer above.
        EXPECT_EQ(logs.Count(LogLevel::Warning), 1) << text;
    }
}

}  // namespace
