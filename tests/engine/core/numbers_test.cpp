/*
 * Checks the range rules that apply when numbers reach a reflected record from JSON text or from
 * Values built in code. A test parses text into a Value, passes it to Codec<Numbers>::Read with a
 * ReadContext, then inspects the record and the errors a LogCapture collected. Refused input must
 * leave the record equal to a fresh one, while edge values must arrive intact. The last test
 * leaves records out and checks the int64 conversions of Value itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/registry.h"
#include "engine/data/json.h"
#include "engine/util/log.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

enum class Shade { Dark = 0, Light = 3 };
ENGINE_ENUM(Shade, {{"Dark", 0}, {"Light", 3}});

// The numeric members start at 7 rather than 0, so a refused read that zeroes or half-writes a
// field shows up when compared with Numbers{}.
struct Numbers {
    int level = 7;
    int64_t big = 7;
    uint8_t small = 7;
    uint32_t bits = 7;
    float speed = 7;
    double precise = 7;
    Vec3 place{7, 7, 7};
    Shade shade = Shade::Light;
    static void Reflect(RecordBuilder<Numbers>& r) {
        r.Field("level", &Numbers::level)
            .Field("big", &Numbers::big)
            .Field("small", &Numbers::small)
            .Field("bits", &Numbers::bits)
            .Field("speed", &Numbers::speed)
            .Field("precise", &Numbers::precise)
            .Field("place", &Numbers::place)
            .Field("shade", &Numbers::shade);
    }
    // Compares member by member. A NaN that slipped into a float member would also fail the
    // comparison, since NaN never equals itself.
    bool operator==(const Numbers&) const = default;
};

// A parse failure is recorded without stopping the test, so the caller still gets a Value back.
Value Json(const std::string& text) {
    Value v;
    EXPECT_TRUE(ParseJson(text, v)) << text;
    return v;
}

class Numbers_ : public test::WorldTest {};

}  // namespace

TEST_F(Numbers_, ValuesATypeCannotHoldAreRefusedNamingTheFieldAndChangeNothing) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is a fragment of the expected error. The one for 18446744073709551615 stops a
    // digit early because the nearest double is 2^64, which ends in 6. 3.40282357e38 lies just
    // past the midpoint between the largest float and 2^128, so rounding it to float would give
    // infinity.
    const Case cases[] = {
        {R"({"level": 2147483648})", "field \"level\": expected a whole number from -2147483648 to 2147483647, got 2147483648"},
        {R"({"level": 1e10})", "got 10000000000"},
        {R"({"level": -2147483649})", "got -2147483649"},
        {R"({"level": 1.5})", "expected a whole number, got 1.5"},
        {R"({"big": 1e308})", "field \"big\": expected a whole number from -9223372036854775808"},
        {R"({"big": 9223372036854775808})", "got 9223372036854775808"},
        {R"({"big": 18446744073709551615})", "to 9223372036854775807, got 1844674407370955161"},
        {R"({"small": 256})", "from 0 to 255, got 256"},
        {R"({"small": -1})", "from 0 to 255, got -1"},
        {R"({"bits": 4294967296})", "from 0 to 4294967295"},
        {R"({"speed": 1e39})", "field \"speed\": expected a number a float can hold"},
        {R"({"speed": -3.5e38})", "got -3.5e+38"},
        {R"({"speed": 3.40282357e38})", "a float can hold (at most 3.4028235e+38 either way)"},
        {R"({"place": [1e39, 0, 0]})", "field \"place\": \"x\": expected a number a float can hold"},
        {R"({"place": {"x": 0, "y": 0, "z": -1e39}})", "\"z\": expected a number a float can hold"},
        {R"({"shade": 2})", "no value 2 in enum"},
        {R"({"shade": 1e308})", "expected a whole number from -2147483648"},
    };
    for (const Case& c : cases) {
        Numbers n;
        ReadContext ctx;
        ctx.source = "t.json";
        // Made anew for each case, so the count of 1 below covers this read alone.
        LogCapture logs;
        EXPECT_FALSE(Codec<Numbers>::Read(Json(c.json), n, ctx)) << c.json;
        EXPECT_EQ(n, Numbers{}) << c.json << ": nothing changes";
        EXPECT_EQ(logs.Count(LogLevel::Error, c.message), 1) << c.json << (logs.Lines().empty() ? "" : ": " + logs.Lines()[0].text);
    }

    // JSON text cannot spell them, but Values made in code can: non-finite numbers fit no field.
    for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        Numbers n;
        ReadContext ctx;
        LogCapture logs;
        // The vector is left out here because it needs an array and is tried separately below.
        for (const char* field : {"level", "big", "speed", "precise", "shade"}) {
            Value v = Value::MakeObject();
            v.Set(field, bad);
            EXPECT_FALSE(Codec<Numbers>::Read(v, n, ctx)) << field << " = " << bad;
        }
        Value place = Value::MakeObject();
        // The bad number sits in the middle: x is valid and comes first, yet place must still be
        // 7, 7, 7 afterwards.
        place.Set("place", Value::Array{0.0, bad, 0.0});
        EXPECT_FALSE(Codec<Numbers>::Read(place, n, ctx));
        EXPECT_EQ(n, Numbers{});
    }
}

TEST_F(Numbers_, ValuesAtTheEdgesOfEachTypeAreKept) {
    Numbers n;
    ReadContext ctx;
    LogCapture logs;
    // 3.4028235e38 is slightly above the largest float as a double, but it rounds down to it, so
    // it must be accepted.
    ASSERT_TRUE(Codec<Numbers>::Read(
        Json(R"({"level": -2147483648, "big": 9223372036854775807, "small": 255, "bits": 4294967295,
                 "speed": 3.4028235e38, "precise": 1e308, "place": [-3.4e38, 0, 3.4e38], "shade": 3})"),
        n, ctx));
    EXPECT_EQ(n.level, INT32_MIN);
    EXPECT_EQ(n.big, INT64_MAX);
    EXPECT_EQ(n.small, 255);
    EXPECT_EQ(n.bits, UINT32_MAX);
    EXPECT_EQ(n.speed, std::numeric_limits<float>::max()) << "the largest float's own text reads back";
    EXPECT_EQ(n.precise, 1e308);
    EXPECT_EQ(n.shade, Shade::Light);
    // Reads into the same record again; only the two named fields are checked for new values.
    EXPECT_TRUE(Codec<Numbers>::Read(Json(R"({"level": 3.0, "big": -9.2e18})"), n, ctx)) << "a zero fraction is whole";
    EXPECT_EQ(n.level, 3);
    EXPECT_EQ(n.big, static_cast<int64_t>(-9.2e18));
    EXPECT_EQ(logs.Errors(), 0);
}

TEST_F(Numbers_, WholeNumbersBeyondInt64NeverWrapOnTheWayIn) {
    Value v = Json("18446744073709551615");
    EXPECT_FALSE(v.IsInt()) << "kept as a (too large) number, not wrapped to -1";
    // Both sides round to 2^64, so the comparison is exact.
    EXPECT_EQ(v.AsDouble(), 18446744073709551615.0);
    EXPECT_EQ(Json("9223372036854775807").AsInt(), INT64_MAX);
    EXPECT_EQ(Value(1e300).AsInt(-5), -5) << "out of the int64 range: the default, not a wrapped number";
    // -2^63 is exactly representable as a double and is the lowest int64, so this edge converts
    // instead of giving the default.
    EXPECT_EQ(Value(-9223372036854775808.0).AsInt(), INT64_MIN);
}
