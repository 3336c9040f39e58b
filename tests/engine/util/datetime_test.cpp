/*
 * Checks a UTC date-time kept as a count of 100 ns ticks from 0001-01-01, along with the wall
 * clock that hands such values out. Civil fields, ISO text and Unix seconds are each converted to
 * ticks and back, with stress on dates before 1970, leap years and both ends of the range. Failure
 * has a fixed form for each entry point: parsing returns false, a bad civil date logs an error and
 * gives zero, and arithmetic clamps. The wall clock is state shared by the whole program, so tests
 * that fix it must release it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "engine/util/datetime.h"
#include "engine/util/log.h"

namespace engine {
// Failure messages show the date-time rather than its bytes.
void PrintTo(const DateTime& d, std::ostream* os) { *os << d.ToIso8601(); }
}  // namespace engine

using namespace engine;

namespace {

// The same clock the wall clock reads: std::time() may come from a coarse clock that lags by a tick.
double SystemSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Tick rounding (100 ns) and the double conversion stay far below this.
constexpr double kClockSlack = 1e-3;

// FromCivil goes no finer than milliseconds, so finer parts are added as raw ticks: 5000000 is
// half a second and 9999999 is the last tick of a second.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int64_t extraTicks = 0) {
    return DateTime{DateTime::FromCivil(y, mo, d, h, mi, s).ticks + extraTicks};
}

}  // namespace

TEST(DateTime, ZeroValueIsTheZeroDateTime) {
    const DateTime zero;
    EXPECT_EQ(zero.ToIso8601(), "0001-01-01T00:00:00.0000000Z");
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1, 0, 0, 0), zero);
    // Starts away from zero, so the comparison below proves that the parser wrote the result.
    DateTime parsed{123};
    ASSERT_TRUE(DateTime::ParseIso8601("0001-01-01T00:00:00.0000000Z", parsed));
    EXPECT_EQ(parsed, zero);
    EXPECT_EQ(zero.Year(), 1);
    EXPECT_EQ(zero.Month(), 1);
    EXPECT_EQ(zero.Day(), 1);
}

TEST(DateTime, IsoTextRoundTrips) {
    struct Case {
        DateTime value;
        const char* text;
    };
    // The rows sit at spots where calendar arithmetic tends to slip: 2000 has a 29 February and
    // 1900 has none, 1969 lies before the Unix epoch, and 1582 follows Gregorian rules with no
    // jump. Output carries seven fraction digits even when they are zero.
    const Case cases[] = {
        {At(2026, 12, 23, 10, 15, 30, 1234567), "2026-12-23T10:15:30.1234567Z"},
        {At(2024, 2, 29, 23, 59, 59), "2024-02-29T23:59:59.0000000Z"},
        {At(2000, 2, 29, 12), "2000-02-29T12:00:00.0000000Z"},
        {At(1900, 3, 1), "1900-03-01T00:00:00.0000000Z"},
        {At(1969, 12, 31, 23, 59, 59, 9999999), "1969-12-31T23:59:59.9999999Z"},
        {At(1582, 10, 4, 8, 30, 0, 1), "1582-10-04T08:30:00.0000001Z"},
        {At(1, 3, 1), "0001-03-01T00:00:00.0000000Z"},
        {DateTime{DateTime::kMaxTicks}, "9999-12-31T23:59:59.9999999Z"},
        {DateTime{DateTime::kUnixEpochTicks}, "1970-01-01T00:00:00.0000000Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.ToIso8601(), c.text);
        DateTime back;
        ASSERT_TRUE(DateTime::ParseIso8601(c.text, back)) << c.text;
        EXPECT_EQ(back, c.value) << c.text;
    }
}

TEST(DateTime, ParseAcceptsShortFractionsAndOffsets) {
    struct Case {
        const char* text;
        const char* utc;
    };
    // Fraction digits count from the left, so ".1" is 1000000 ticks. The offset is subtracted to
    // reach UTC: 01:00 on 1 March at +02:00 is 23:00 on 29 February in a leap year.
    const Case cases[] = {
        {"2026-12-23T10:15:30Z", "2026-12-23T10:15:30.0000000Z"},
        {"2026-12-23T10:15:30.1Z", "2026-12-23T10:15:30.1000000Z"},
        {"2026-12-23T10:15:30.123Z", "2026-12-23T10:15:30.1230000Z"},
        {"2026-12-23T12:15:30.5+02:00", "2026-12-23T10:15:30.5000000Z"},
        {"2026-12-23T00:30:00-01:30", "2026-12-23T02:00:00.0000000Z"},
        {"2024-03-01T01:00:00+02:00", "2024-02-29T23:00:00.0000000Z"},
        {"1969-12-31T22:00:00-02:00", "1970-01-01T00:00:00.0000000Z"},
        {"2026-12-23T10:15:30+00:00", "2026-12-23T10:15:30.0000000Z"},
    };
    for (const Case& c : cases) {
        DateTime d;
        ASSERT_TRUE(DateTime::ParseIso8601(c.text, d)) << c.text;
        EXPECT_EQ(d.ToIso8601(), c.utc) << c.text;
    }
}

TEST(DateTime, ParseRejectsGarbageAndLeavesTheOutputAlone) {
    // Near misses as well as garbage: fields must have full width, separators are fixed, T and Z
    // are upper case, a fraction has one to seven digits, and second 60 is refused.
    const char* bad[] = {
        "",
        "garbage",
        "2026-12-23",
        "2026-12-23T10:15:30",          // no zone: local or UTC is unknown
        "2026-12-23 10:15:30Z",
        "2026-12-23t10:15:30z",
        "2026-13-01T00:00:00Z",
        "2026-00-01T00:00:00Z",
        "2026-04-31T00:00:00Z",
        "2023-02-29T00:00:00Z",
        "1900-02-29T00:00:00Z",
        "0000-01-01T00:00:00Z",
        "2026-12-23T24:00:00Z",
        "2026-12-23T10:60:00Z",
        "2026-12-23T23:59:60Z",
        "2026-12-23T10:15:30.Z",
        "2026-12-23T10:15:30.12345678Z",
        "2026-12-23T10:15:30Z ",
        " 2026-12-23T10:15:30Z",
        "2026-12-23T10:15:30+2:00",
        "2026-12-23T10:15:30+0200",
        "2026-12-23T10:15:30+24:00",
        "2026-12-23T10:15:30+01:60",
        "2026-1-23T10:15:30Z",
        "+2026-12-23T10:15:30Z",
        "20261223T101530Z",
        "2026-12-23T10:15:30.1234567",
        "0001-01-01T00:30:00+01:00",    // before the first representable instant
        "9999-12-31T23:30:00-01:00",    // after the last one
        "12/23/2026",
    };
    // A value that is neither zero nor found in the rows, so a partial write and a reset to the
    // default would both show up.
    const DateTime sentinel = At(2001, 2, 3, 4, 5, 6);
    for (const char* text : bad) {
        DateTime out = sentinel;
        EXPECT_FALSE(DateTime::ParseIso8601(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, sentinel) << '"' << text << '"';
    }
}

// Walks over 3.6 million midnights and compares each with a calendar counted by hand in y, m and
// d. The checks are ASSERTs, so the first wrong day ends the test and one slip doesn't flood the
// log.
TEST(DateTime, EveryDayOfTheCalendarFollowsTheDayBefore) {
    const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int y = 1, m = 1, d = 1;
    for (DateTime t; t.ticks <= DateTime::kMaxTicks; t.ticks += DateTime::kTicksPerDay) {
        ASSERT_EQ(t.Year(), y);
        ASSERT_EQ(t.Month(), m);
        ASSERT_EQ(t.Day(), d);
        ASSERT_EQ(DateTime::FromCivil(y, m, d, 0, 0, 0), t);
        // The century rule matters here: 1900 is not a leap year, 2000 is.
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        const int inMonth = monthDays[m - 1] + (m == 2 && leap ? 1 : 0);
        if (++d > inMonth) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    // kMaxTicks is the last tick of 9999-12-31, so that day is still visited and the counters stop
    // at 1 January 10000.
    EXPECT_EQ(y, 10000);
}

TEST(DateTime, UnixSecondsAndComponents) {
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1, 0, 0, 0).ticks, DateTime::kUnixEpochTicks);
    EXPECT_EQ(DateTime::FromUnixSeconds(1700000000).ToIso8601(), "2023-11-14T22:13:20.0000000Z");
    EXPECT_EQ(DateTime::FromUnixSeconds(-1).ToIso8601(), "1969-12-31T23:59:59.0000000Z");
    // One day and a quarter second before the epoch. The time of day has to count forward from
    // midnight, giving 23:59:59.75 and not a negative part.
    EXPECT_EQ(DateTime::FromUnixSeconds(-86400.25).ToIso8601(), "1969-12-30T23:59:59.7500000Z");
    // 0.6 of a tick rounds up to 1, where truncation would give 0.
    EXPECT_EQ(DateTime::FromUnixSeconds(1e-7 * 0.6).ticks, DateTime::kUnixEpochTicks + 1);  // nearest tick
    EXPECT_DOUBLE_EQ(At(2026, 12, 23, 10, 15, 30).ToUnixSeconds(), 1798020930.0);
    EXPECT_DOUBLE_EQ(At(1969, 12, 31, 23, 59, 58, 5000000).ToUnixSeconds(), -1.5);
    // A quarter is exact in binary, so the round trip adds no error of its own.
    EXPECT_DOUBLE_EQ(DateTime::FromUnixSeconds(1798020930.25).ToUnixSeconds(), 1798020930.25);

    const DateTime t = DateTime::FromCivil(2026, 12, 23, 10, 15, 30, 789);
    EXPECT_EQ(t.Year(), 2026);
    EXPECT_EQ(t.Month(), 12);
    EXPECT_EQ(t.Day(), 23);
    EXPECT_EQ(t.Hour(), 10);
    EXPECT_EQ(t.Minute(), 15);
    EXPECT_EQ(t.Second(), 30);
    EXPECT_EQ(t.Millisecond(), 789);
    EXPECT_LT(At(1969, 1, 1), At(1970, 1, 1));
    EXPECT_GT(t, At(2026, 12, 23, 10, 15, 30));
}

TEST(DateTime, InvalidCivilDateLogsAndGivesTheZeroDateTime) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
    };
    // Each row has one field just out of range, among them millisecond 1000 and -1, which must not
    // carry into the seconds.
    const Case bad[] = {{2026, 2, 30, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0},
                        {2026, 1, 1, 24, 0, 0, 0}, {2026, 1, 1, 0, 0, 60, 0}, {2026, 1, 1, 0, 0, 0, 1000},
                        {2026, 1, 1, 0, 0, 0, -1}, {2026, 13, 1, 0, 0, 0, 0}};
    for (const Case& c : bad) {
        // A new capture for each row, so the count of 1 belongs to this call alone. The log is
        // what tells a refused date from a real 0001-01-01, as both give zero ticks.
        LogCapture capture;
        EXPECT_EQ(DateTime::FromCivil(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms), DateTime{});
        EXPECT_EQ(capture.Count(LogLevel::Error, "no such date-time"), 1) << c.y << "-" << c.mo << "-" << c.d;
    }
}

TEST(DateTime, AddSecondsIsExactToTheTickAndClampsAtTheEnds) {
    const DateTime t = At(2026, 12, 23, 10, 15, 30);
    EXPECT_EQ(t.AddSeconds(0.1234567).ToIso8601(), "2026-12-23T10:15:30.1234567Z");
    EXPECT_EQ(t.AddSeconds(-86400 * 365.0).ToIso8601(), "2025-12-23T10:15:30.0000000Z");
    // 13 h 45 min after 10:15:30 is 24:00:30, which carries into the next day.
    EXPECT_EQ(t.AddSeconds(13 * 3600 + 45 * 60).ToIso8601(), "2026-12-24T00:00:30.0000000Z");
    EXPECT_EQ(DateTime{}.AddSeconds(-1), DateTime{});
    // Converting a double beyond the int64_t range is undefined in C++, so the limit has to be
    // applied before the cast to ticks.
    EXPECT_EQ(t.AddSeconds(1e300), DateTime{DateTime::kMaxTicks});
    EXPECT_EQ(t.AddSeconds(-std::numeric_limits<double>::infinity()), DateTime{});
    // NaN compares false with both limits, so clamping alone would not catch it. The time is left
    // unchanged.
    EXPECT_EQ(t.AddSeconds(std::numeric_limits<double>::quiet_NaN()), t);
    EXPECT_EQ(DateTime::FromUnixSeconds(1e20), DateTime{DateTime::kMaxTicks});
}

TEST(DateTime, SecondsBetweenAndWholeSecondsTruncateTowardZero) {
    struct Case {
        const char* from;
        const char* to;
        double seconds;
        int64_t whole;
    };
    // Truncation differs from floor on negative spans: -0.5 gives 0 and -1.5 gives -1, where floor
    // would give -1 and -2. In the last row the double can't hold the fraction and rounds up to
    // 315537897600, so the whole count must come from the integer ticks to give 315537897599.
    const Case cases[] = {
        // An hour away from the game: the offline time seen at the next start.
        {"2026-12-23T10:00:00.0000000Z", "2026-12-23T11:00:00.9000000Z", 3600.9, 3600},
        {"2026-12-23T10:00:00.0000000Z", "2026-12-23T10:59:59.9999999Z", 3599.9999999, 3599},
        {"2026-12-23T10:00:00.5000000Z", "2026-12-23T10:00:00.0000000Z", -0.5, 0},
        {"2026-12-23T10:00:01.5000000Z", "2026-12-23T10:00:00.0000000Z", -1.5, -1},
        {"1970-01-01T00:00:00Z", "2026-12-23T10:15:30.9Z", 1798020930.9, 1798020930},
        {"2026-12-23T10:00:00+01:00", "2026-12-23T09:00:00Z", 0, 0},
        {"0001-01-01T00:00:00Z", "9999-12-31T23:59:59.9999999Z", 315537897599.9999999, 315537897599},
    };
    for (const Case& c : cases) {
        DateTime from, to;
        ASSERT_TRUE(DateTime::ParseIso8601(c.from, from));
        ASSERT_TRUE(DateTime::ParseIso8601(c.to, to));
        EXPECT_DOUBLE_EQ(DateTime::SecondsBetween(from, to), c.seconds) << c.from << " -> " << c.to;
        EXPECT_EQ(DateTime::WholeSecondsBetween(from, to), c.whole) << c.from << " -> " << c.to;
    }
}

TEST(DateTime, DebugTexts) {
    struct Case {
        DateTime value;
        const char* date;
        const char* time;
    };
    // Hour 0 prints as 12 AM, 12 as 12 PM and 13 as 1 PM. Month, day and hour are not padded,
    // while minutes and seconds are. A fraction is dropped, so the last tick of the day stays at
    // 11:59:59 PM.
    const Case cases[] = {
        {At(2026, 12, 23, 10, 15, 30), "12/23/2026", "10:15:30 AM"},
        {At(2026, 1, 5, 0, 5, 9), "1/5/2026", "12:05:09 AM"},
        {At(2026, 7, 4, 12, 0, 0), "7/4/2026", "12:00:00 PM"},
        {At(2026, 7, 4, 13, 0, 0), "7/4/2026", "1:00:00 PM"},
        {At(1999, 12, 31, 23, 59, 59, 9999999), "12/31/1999", "11:59:59 PM"},
        {DateTime{}, "1/1/0001", "12:00:00 AM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.ToShortDateString(), c.date);
        EXPECT_EQ(c.value.ToLongTimeString(), c.time);
    }
}

class WallClockTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so a fixed clock can't leak into later
    // tests.
    void TearDown() override { UseSystemWallClock(); }
};

TEST_F(WallClockTest, FixedClockStaysUntilAdvancedOrReleased) {
    const DateTime fixed = At(2026, 12, 23, 10, 15, 30);
    SetWallClock(fixed);
    EXPECT_TRUE(IsWallClockFixed());
    EXPECT_EQ(UtcNow(), fixed);
    EXPECT_EQ(UtcNow(), fixed);
    AdvanceWallClock(3600.5);
    EXPECT_EQ(UtcNow().ToIso8601(), "2026-12-23T11:15:30.5000000Z");
    // Time can also run backwards: 3600.5 - 0.5 leaves exactly 3600 seconds since the start.
    AdvanceWallClock(-0.5);
    EXPECT_EQ(DateTime::WholeSecondsBetween(fixed, UtcNow()), 3600);

    UseSystemWallClock();
    EXPECT_FALSE(IsWallClockFixed());
    // The reading is taken between two samples of the system clock and must fall between them. A
    // fixed expected value is impossible here.
    const double before = SystemSeconds();
    const double now = UtcNow().ToUnixSeconds();
    const double after = SystemSeconds();
    EXPECT_GE(now, before - kClockSlack);
    EXPECT_LE(now, after + kClockSlack);
}

TEST_F(WallClockTest, AdvancingTheSystemClockFixesItAtNowFirst) {
    ASSERT_FALSE(IsWallClockFixed());
    const double before = SystemSeconds();
    // The moment at which the clock is fixed isn't known exactly, so it is bracketed as well, and
    // both bounds shift by the 600 seconds added.
    AdvanceWallClock(600);
    const double after = SystemSeconds();
    EXPECT_TRUE(IsWallClockFixed());
    const DateTime first = UtcNow();
    EXPECT_GE(first.ToUnixSeconds(), before + 600 - kClockSlack);
    EXPECT_LE(first.ToUnixSeconds(), after + 600 + kClockSlack);
    EXPECT_EQ(UtcNow(), first);  // no longer follows the system
}
