/*
 * Compares the formatting and parsing helpers with tables of literal expected texts, so a change
 * in rounding, sign or grouping shows up as a string mismatch. The number tables fix decimal
 * rounding, the shortest texts are parsed back and compared bit by bit, and the parsers share one
 * helper that also watches the output variable on failure. The rest covers clock texts,
 * placeholder substitution, digit runs, whitespace and hex. The tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "engine/util/format.h"

using namespace engine;

namespace {

// One input checked through both formatters. The two texts differ only in the thousands commas, so
// rounding, sign and the special values must agree between them.
struct NumberCase {
    double v;
    int decimals;
    const char* grouped;  // FormatNumber
    const char* fixed;    // FormatFixed
};

}  // namespace

TEST(Format, NumberAndFixedRoundHalfAwayFromZeroOnTheExactValue) {
    // Rounding works on the binary value actually stored, not on the decimal text in the source.
    // So 2.675 goes down to 2.67, because the stored double lies just below the half, while 0.125
    // is an exact half and goes up to 0.13.
    const NumberCase cases[] = {
        {-26, 1, "-26.0", "-26.0"},
        {1234.5, 1, "1,234.5", "1234.5"},
        {1234567.89, 1, "1,234,567.9", "1234567.9"},
        {1500, 0, "1,500", "1500"},
        {100000, 0, "100,000", "100000"},
        {123, 0, "123", "123"},
        {45, 0, "45", "45"},
        {45, 2, "45.00", "45.00"},
        {0.5, 0, "1", "1"},
        {1.5, 0, "2", "2"},
        {2.5, 0, "3", "3"},    // halves go away from zero, not to even
        {-2.5, 0, "-3", "-3"},
        {0.25, 1, "0.3", "0.3"},
        {0.125, 2, "0.13", "0.13"},
        {2.675, 2, "2.67", "2.67"},  // stored as 2.67499999...
        {0.05, 1, "0.1", "0.1"},     // stored as 0.05000000000000000277
        {999.95, 1, "1,000.0", "1000.0"},  // 999.950000000000045...: the carry reaches a new group
        {999999.5, 0, "1,000,000", "1000000"},
        {-1234.5, 2, "-1,234.50", "-1234.50"},
        {-0.0, 1, "0.0", "0.0"},
        {-0.04, 1, "0.0", "0.0"},  // rounds to zero: no sign
        {-0.05, 1, "-0.1", "-0.1"},
        {0.0, 0, "0", "0"},
        {5e-324, 2, "0.00", "0.00"},
        {1e21, 0, "1,000,000,000,000,000,000,000", "1000000000000000000000"},
        {16777217.0, 0, "16,777,217", "16777217"},
        {3.0, -2, "3", "3"},  // negative decimals count as none
        {std::nan(""), 1, "NaN", "NaN"},
        {std::numeric_limits<double>::infinity(), 1, "Infinity", "Infinity"},
        {-std::numeric_limits<double>::infinity(), 0, "-Infinity", "-Infinity"},
    };
    for (const NumberCase& c : cases) {
        // The label carries N or F with the decimals, so a failing row names the formatter as well
        // as the value.
        EXPECT_EQ(FormatNumber(c.v, c.decimals), c.grouped) << c.v << " N" << c.decimals;
        EXPECT_EQ(FormatFixed(c.v, c.decimals), c.fixed) << c.v << " F" << c.decimals;
    }
}

TEST(Format, NumberOfTheLargestDoubleHasEveryDigit) {
    // The largest double is about 1.797e308, which has 309 digits before the point. Two decimals
    // add ".00", hence 309 + 3 characters. A fixed-size buffer meant for ordinary numbers would be
    // too short here.
    const std::string text = FormatFixed(std::numeric_limits<double>::max(), 2);
    EXPECT_EQ(text.size(), 309u + 3u);
    EXPECT_EQ(text.substr(0, 6), "179769");
    EXPECT_EQ(text.substr(text.size() - 3), ".00");
    // 309 digits make 103 groups of three, which need 102 commas between them.
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::max(), 0).size(), 309u + 102u);
}

TEST(Format, ShortestTexts) {
    struct Case {
        float v;
        const char* text;
    };
    // The text is the shortest one that still identifies the float, in fixed or scientific form,
    // whichever is shorter. 1e7f becomes "1e+07" (5 characters against 8), but 16777216 stays
    // fixed because its scientific form would need 13. Negative zero keeps its sign here, unlike
    // in FormatNumber and FormatFixed.
    const Case floats[] = {
        {0.1f, "0.1"}, {1e-7f, "1e-07"}, {16777216.0f, "16777216"}, {450.0f, "450"}, {-1.5f, "-1.5"},
        {0.05f, "0.05"}, {-26.0f, "-26"}, {1e7f, "1e+07"}, {0.0f, "0"}, {-0.0f, "-0"},
        {3.4028235e38f, "3.4028235e+38"}, {0.3f, "0.3"},
    };
    for (const Case& c : floats) EXPECT_EQ(ShortestFloat(c.v), c.text) << c.text;
    EXPECT_EQ(ShortestDouble(0.1), "0.1");
    // Widening 0.1f to double keeps the float's rounding error, so the nearest short text "0.1"
    // would name a different double and 17 digits are needed.
    EXPECT_EQ(ShortestDouble(0.1f), "0.10000000149011612");
    EXPECT_EQ(ShortestDouble(450.0), "450");
    EXPECT_EQ(ShortestDouble(-1234.5), "-1234.5");
}

TEST(Format, ShortestTextsParseBackToTheSameBits) {
    // A fixed seed makes the same bit patterns come up on each run, so a failure can be repeated.
    std::mt19937 bits(12345);
    int checked = 0;
    while (checked < 200000) {
        // Random bits rather than random numbers reach the whole range of exponents, with
        // denormals, infinities and NaNs among the possible patterns.
        const auto f = std::bit_cast<float>(static_cast<uint32_t>(bits()));
        const auto d = std::bit_cast<double>((static_cast<uint64_t>(bits()) << 32) | bits());
        float fBack = 0;
        double dBack = 0;
        // ASSERT stops at the first bad value instead of printing up to 200000 failures.
        ASSERT_TRUE(ParseFloat(ShortestFloat(f), fBack)) << ShortestFloat(f);
        ASSERT_TRUE(ParseDouble(ShortestDouble(d), dBack)) << ShortestDouble(d);
        // A NaN differs from itself and its text does not carry the payload bits, so being NaN
        // again is enough.
        if (std::isnan(f)) {
            EXPECT_TRUE(std::isnan(fBack));
        } else {
            // Comparing bits instead of values also catches a lost sign on zero, since -0.0 == 0.0
            // is true.
            ASSERT_EQ(std::bit_cast<uint32_t>(fBack), std::bit_cast<uint32_t>(f)) << ShortestFloat(f);
        }
        if (std::isnan(d)) {
            EXPECT_TRUE(std::isnan(dBack));
        } else {
            ASSERT_EQ(std::bit_cast<uint64_t>(dBack), std::bit_cast<uint64_t>(d)) << ShortestDouble(d);
        }
        ++checked;
    }
    // Edge values that the random draws would hit only by luck.
    const float specials[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::lowest(), -0.0f};
    for (float f : specials) {
        float back = 0;
        ASSERT_TRUE(ParseFloat(ShortestFloat(f), back)) << ShortestFloat(f);
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(f)) << ShortestFloat(f);
    }
}

namespace {

// A row of a parser table. When ok is false, value is ignored and just fills the aggregate.
template <class T>
struct ParseCase {
    const char* text;
    bool ok;
    T value;
};

// A failed parse must leave the output as it was.
template <class T, size_t N>
void ExpectParses(const ParseCase<T> (&cases)[N], bool (*parse)(std::string_view, T&)) {
    for (const ParseCase<T>& c : cases) {
        // 99 is not the expected value of a row in these tables, so an untouched output can be
        // told from a written one.
        T out = 99;
        EXPECT_EQ(parse(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : T{99}) << '"' << c.text << '"';
    }
}

}  // namespace

TEST(Format, ParseFloatGrammar) {
    // The whole text has to match: no spaces, commas, hex or trailing letters, and at most one
    // sign. "5." and ".5" pass, but "." has no digit. "1e50" is well formed yet fails because it
    // is beyond a float's range.
    const ParseCase<float> cases[] = {
        {"1.5", true, 1.5f},   {"-1.5", true, -1.5f},  {"+2", true, 2.0f},     {"1e5", true, 1e5f},
        {"1E5", true, 1e5f},   {"1e-07", true, 1e-7f}, {"1e+07", true, 1e7f},  {".5", true, 0.5f},
        {"5.", true, 5.0f},    {"450", true, 450.0f},  {"007", true, 7.0f},    {"", false, 0},
        {" 1", false, 0},      {"1 ", false, 0},       {"1,5", false, 0},      {"1,000", false, 0},
        {"abc", false, 0},     {"1.5x", false, 0},     {"--1", false, 0},      {"+-1", false, 0},
        {"+", false, 0},       {"-", false, 0},        {"1e", false, 0},       {"1e50", false, 0},
        {"0x10", false, 0},    {".", false, 0},        {"1..2", false, 0},
    };
    ExpectParses(cases, ParseFloat);
    // The same "1e50" fits a double; "1e400" overflows even that and is refused rather than turned
    // into infinity.
    const ParseCase<double> doubles[] = {{"1e50", true, 1e50}, {"1e400", false, 0}, {"-0.1", true, -0.1}};
    ExpectParses(doubles, ParseDouble);
}

TEST(Format, ParseIntGrammar) {
    // The limits are tried on both sides: 2147483647 and -2147483648 pass, and one step further
    // out fails instead of wrapping. "1.0" and "1e3" fail although their values are whole.
    const ParseCase<int> cases[] = {
        {"0", true, 0},          {"-5", true, -5},       {"+7", true, 7},
        {"007", true, 7},        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"", false, 0},
        {"+", false, 0},         {"-", false, 0},        {"1.0", false, 0},
        {" 1", false, 0},        {"1 ", false, 0},       {"1a", false, 0},
        {"+-1", false, 0},       {"0x1", false, 0},      {"1e3", false, 0},
    };
    ExpectParses(cases, ParseInt);
}

TEST(Format, FirstDigitRun) {
    EXPECT_EQ(FirstDigitRun("level_up_reward_12_collected"), 12);
    EXPECT_EQ(FirstDigitRun("7"), 7);
    // The search stops at the end of the first run, so the later 2 is not joined to the 1.
    EXPECT_EQ(FirstDigitRun("a1b2"), 1);
    EXPECT_EQ(FirstDigitRun("reward_007"), 7);
    EXPECT_EQ(FirstDigitRun("x-5"), 5);  // a dash before the run is not a sign
    EXPECT_EQ(FirstDigitRun("no digits"), std::nullopt);
    EXPECT_EQ(FirstDigitRun(""), std::nullopt);
    // The run does not fit an int, which gives the same empty result as having no digits.
    EXPECT_EQ(FirstDigitRun("key_99999999999_x"), std::nullopt);
}

TEST(Format, MinutesSeconds) {
    struct Case {
        float seconds;
        const char* mmss;
        const char* mss;
    };
    // Fractions are cut, not rounded, and whole hours drop out: 3725 s is 62 min 5 s, and 62 mod
    // 60 leaves 02:05. Negative, NaN and infinite inputs show zero. 1e30f is a whole number far
    // past the integer types; its exact value mod 3600 is 2640 s, so 44:00.
    const Case cases[] = {
        {95, "01:35", "1:35"},     {3725, "02:05", "2:05"},   {90, "01:30", "1:30"},
        {60, "01:00", "1:00"},     {0, "00:00", "0:00"},      {59.99f, "00:59", "0:59"},
        {125, "02:05", "2:05"},    {59, "00:59", "0:59"},     {600, "10:00", "10:00"},
        {3599.9f, "59:59", "59:59"}, {3600, "00:00", "0:00"}, {36061, "01:01", "1:01"},
        {-5, "00:00", "0:00"},     {-0.5f, "00:00", "0:00"},  {1e30f, "44:00", "44:00"},
        {std::nanf(""), "00:00", "0:00"},
        {std::numeric_limits<float>::infinity(), "00:00", "0:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatMinutesSeconds(c.seconds), c.mmss) << c.seconds;
        EXPECT_EQ(FormatMinutesSecondsShort(c.seconds), c.mss) << c.seconds;
    }
}

TEST(Format, CompositePlaceholders) {
    // got is built while the table is being filled, so each row can pass arguments of different
    // types and counts.
    struct Case {
        std::string got;
        const char* want;
    };
    const std::string name = "Reef";
    // A placeholder is plain digits between braces with an argument at that index; otherwise its
    // text stays as written. Doubled braces become single ones even without arguments. "{{{0}}}"
    // reads as "{{", "{0}", "}}" and gives "{5}".
    const Case cases[] = {
        {Format("{0}/{1} Captains caught!", 3, 10), "3/10 Captains caught!"},
        {Format("{0}/{1} enemies slain!", 0, 25), "0/25 enemies slain!"},
        {Format("NPC {0}", 42), "NPC 42"},
        {Format("{1}{0}{1}", "a", "b"), "bab"},
        {Format("{0}", 450.0f), "450"},
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0}", 0.1), "0.1"},
        {Format("{0} {1}", true, false), "True False"},
        {Format("{0}{1}{2}", name, std::string_view("/"), 'x'), "Reef/x"},
        {Format("{0} {1}", -7L, 4000000000u), "-7 4000000000"},
        {Format("{{0}} is {0}", 1), "{0} is 1"},
        {Format("}}{{"), "}{"},
        {Format("{2} of {0}", 1, 2), "{2} of 1"},
        {Format("a{0}b"), "a{0}b"},
        {Format("{x} {} {-1} {0:N1}", 5), "{x} {} {-1} {0:N1}"},
        {Format("{0", 5), "{0"},
        {Format("lone } and { here", 5), "lone } and { here"},
        {Format("{99999999999}", 5), "{99999999999}"},
        {Format("{{{0}}}", 5), "{5}"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, WhitespaceAndHex) {
    // The input holds the six ASCII whitespace characters: space, tab, newline, carriage return,
    // vertical tab and form feed.
    EXPECT_EQ(RemoveWhitespace(" a b\tc\n\r\v\fd "), "abcd");
    EXPECT_EQ(RemoveWhitespace(""), "");
    const uint8_t bytes[] = {0x00, 0xAB, 0x0F, 0xFF, 0x10};
    // Two digits per byte, with the leading zero kept: 0x0F gives "0F", so the text length is
    // twice the byte count.
    EXPECT_EQ(ToUpperHex(bytes, sizeof bytes), "00AB0FFF10");
    EXPECT_EQ(ToUpperHex(bytes, 0), "");
}
