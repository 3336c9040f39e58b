// UTC date-times as 100-ns ticks since 0001-01-01T00:00:00 (proleptic Gregorian calendar), their text forms,
// and the wall clock that tests and automation can fix.
//
// - The zero value is the zero date-time, 0001-01-01T00:00:00.0000000Z; the last one is
//   9999-12-31T23:59:59.9999999Z. Arithmetic clamps to that range; NaN seconds add nothing.
// - Seconds given as double round to the nearest tick.
// - ToIso8601 writes the stored and JSON form "2026-12-23T10:15:30.1234567Z". ParseIso8601 reads it back and
//   also takes 0 to 7 fraction digits and a "+hh:mm" / "-hh:mm" offset instead of 'Z' (converted to UTC). It
//   rejects anything else (no zone, a space for 'T', lower case, leap seconds, 24:00, impossible dates, results
//   out of range) and then leaves `out` untouched.
// - ToShortDateString / ToLongTimeString are fixed debug texts ("12/23/2026", "10:15:30 AM"), not localised.
// No locale and no std::chrono formatting anywhere. The wall clock is process-wide and not thread-safe.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
    int64_t ticks = 0;  ///< 100 ns since 0001-01-01T00:00:00 UTC, 0 .. kMaxTicks

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;   ///< 9999-12-31T23:59:59.9999999
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  ///< 1970-01-01T00:00:00

    static DateTime FromUnixSeconds(double seconds);
    /// Year 1..9999, month 1..12, day within the month, hour 0..23, minute and second 0..59, ms 0..999.
    /// Anything else logs an error and gives the zero date-time.
    static DateTime FromCivil(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);

    /// Seconds since 1970-01-01T00:00:00Z; negative before it.
    double ToUnixSeconds() const;

    int Year() const;
    int Month() const;  ///< 1..12
    int Day() const;    ///< 1..31
    int Hour() const;   ///< 0..23
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    DateTime AddSeconds(double seconds) const;
    /// `to` minus `from` in seconds, fraction kept.
    static double SecondsBetween(DateTime from, DateTime to);
    /// `to` minus `from` in whole seconds, truncated toward zero; exact, unlike truncating SecondsBetween.
    static int64_t WholeSecondsBetween(DateTime from, DateTime to);

    std::string ToIso8601() const;
    static bool ParseIso8601(std::string_view text, DateTime& out);

    std::string ToShortDateString() const;  ///< "M/d/yyyy"
    std::string ToLongTimeString() const;   ///< "h:mm:ss AM" / "h:mm:ss PM"

    auto operator<=>(const DateTime&) const = default;
};

/// The system's UTC time, or the fixed time while the wall clock is fixed.
DateTime UtcNow();
void SetWallClock(DateTime fixedNow);
/// Moves the fixed clock; an unfixed clock is first fixed at the current system time.
void AdvanceWallClock(double seconds);
void UseSystemWallClock();
bool IsWallClockFixed();

}  // namespace engine
