/*
 * Converts between a tick count and calendar fields with whole-day arithmetic, and builds the
 * getters, text forms, ISO parser and wall clock on that. Fields travel in a Civil: CivilFromTicks
 * fills one for reading, and IsValidCivil has to accept one before TicksFromCivil, which checks
 * nothing itself. Seconds given as double enter through SecondsToTicks and the sum is clamped,
 * while the parser rejects a result out of range. The wall clock is one shared static that UtcNow
 * consults before asking the system.
 */
#include "engine/util/datetime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/util/log.h"

namespace engine {
namespace {

constexpr int64_t kTicksPerMinute = 60 * DateTime::kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kTicksPerMillisecond = DateTime::kTicksPerSecond / 1000;
// Days from 0000-03-01 to 0001-01-01. Counting from a March 1st puts the leap day last in the year.
constexpr int64_t kMarchBase = 306;
// 400 * 365 days plus 97 leap days (100 - 4 + 1); the calendar repeats after this span.
constexpr int64_t kDaysPer400Years = 146'097;

// The defaults spell the zero date-time. The fields may hold an impossible date until IsValidCivil
// has accepted them.
struct Civil {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;  ///< ticks within the second
};

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1..12, since it indexes the table directly.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool IsValidCivil(const Civil& c) {
    // The order matters: the month is checked before DaysInMonth uses it as an index.
    return c.year >= 1 && c.year <= 9999 && c.month >= 1 && c.month <= 12 && c.day >= 1 &&
           c.day <= DaysInMonth(c.year, c.month) && c.hour >= 0 && c.hour <= 23 && c.minute >= 0 &&
           c.minute <= 59 && c.second >= 0 && c.second <= 59 && c.fraction >= 0 &&
           c.fraction < DateTime::kTicksPerSecond;
}

// Days since 0001-01-01 (days-from-civil, Howard Hinnant's algorithm with years starting on March 1st).
int64_t DaysFromCivil(int y, int m, int d) {
    // January and February count as the end of the previous March-based year. Valid years start at
    // 1, so this is never negative and plain division finds the era.
    const int64_t marchYear = y - (m <= 2 ? 1 : 0);
    const int64_t era = marchYear / 400;
    const int64_t yearOfEra = marchYear - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 31 for
    // April, 61 for May.
    const int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 0001-01-01 the March year is 0 and the day of the year 306, so subtracting kMarchBase
    // gives day 0.
    return era * kDaysPer400Years + dayOfEra - kMarchBase;
}

int64_t TicksFromCivil(const Civil& c) {
    return DaysFromCivil(c.year, c.month, c.day) * DateTime::kTicksPerDay + c.hour * kTicksPerHour +
           c.minute * kTicksPerMinute + c.second * DateTime::kTicksPerSecond + c.fraction;
}

// The inverse of TicksFromCivil. It needs ticks of zero or more, as division and remainder
// truncate toward zero and would give negative fields below that.
Civil CivilFromTicks(int64_t ticks) {
    Civil c;
    const int64_t days = ticks / DateTime::kTicksPerDay;
    int64_t rest = ticks % DateTime::kTicksPerDay;
    c.hour = static_cast<int>(rest / kTicksPerHour);
    rest %= kTicksPerHour;
    c.minute = static_cast<int>(rest / kTicksPerMinute);
    rest %= kTicksPerMinute;
    c.second = static_cast<int>(rest / DateTime::kTicksPerSecond);
    c.fraction = rest % DateTime::kTicksPerSecond;

    const int64_t z = days + kMarchBase;
    const int64_t era = z / kDaysPer400Years;
    const int64_t dayOfEra = z - era * kDaysPer400Years;
    // Takes out the leap days so that dividing by 365 gives the year. The last term matters on the
    // final day of an era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give
    // 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula: day 30 gives month 0 (March 31st), day 31 gives month 1 (April
    // 1st).
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    c.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the civil year that follows their March-based year.
    c.year = static_cast<int>(yearOfEra + era * 400 + (c.month <= 2 ? 1 : 0));
    return c;
}

int64_t ClampTicks(int64_t ticks) { return std::clamp<int64_t>(ticks, 0, DateTime::kMaxTicks); }

// Saturates at one past the whole range either way, so adding the result to valid ticks cannot overflow.
int64_t SecondsToTicks(double seconds) {
    // The clamp below would let NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(seconds)) return 0;
    // Twice this limit is about 6.3e18, within the 9.2e18 that int64_t holds. Clamping comes
    // before the cast because a double out of range cannot be converted either.
    constexpr double kLimit = static_cast<double>(DateTime::kMaxTicks) + 1.0;
    const double ticks = std::round(seconds * static_cast<double>(DateTime::kTicksPerSecond));
    return static_cast<int64_t>(std::clamp(ticks, -kLimit, kLimit));
}

// Tick counts can exceed 2^53, beyond which a double skips integers, so whole seconds are split
// off first. Both parts keep the sign: -15'000'000 ticks give -1 + -0.5 = -1.5.
double TicksToSeconds(int64_t ticks) {
    return static_cast<double>(ticks / DateTime::kTicksPerSecond) +
           static_cast<double>(ticks % DateTime::kTicksPerSecond) / static_cast<double>(DateTime::kTicksPerSecond);
}

// Reads the ISO 8601 form left to right; every step fails on anything unexpected.
class IsoReader {
public:
    explicit IsoReader(std::string_view text) : text_(text) {}

    // Takes exactly this many digits; the position and `out` change only on success.
    bool Number(int digits, int& out) {
        if (text_.size() - pos_ < static_cast<size_t>(digits)) return false;
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            const char c = text_[pos_ + static_cast<size_t>(i)];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        pos_ += static_cast<size_t>(digits);
        out = value;
        return true;
    }
    bool Char(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    /// Up to seven fraction digits after a '.', as ticks; no '.' means zero.
    bool Fraction(int64_t& ticks) {
        ticks = 0;
        if (!Char('.')) return true;
        // Each digit is worth a tenth of the one before: ".25" adds 2 * 1'000'000 and 5 * 100'000,
        // giving 2'500'000 ticks. After seven digits the scale is 1, so an eighth is refused
        // rather than dropped.
        int64_t scale = DateTime::kTicksPerSecond;
        int count = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            if (++count > 7) return false;
            scale /= 10;
            ticks += (text_[pos_++] - '0') * scale;
        }
        // A '.' with no digit after it fails.
        return count > 0;
    }
    /// 'Z', or "+hh:mm" / "-hh:mm" as the ticks to add to the local time to reach UTC.
    bool Zone(int64_t& toUtc) {
        toUtc = 0;
        if (Char('Z')) return true;
        int sign = 0;
        // A zone ahead of UTC has to be subtracted: "+02:00" gives -72'000'000'000 ticks.
        if (Char('+')) sign = -1;
        else if (Char('-')) sign = 1;
        else return false;
        int h = 0, m = 0;
        if (!Number(2, h) || !Char(':') || !Number(2, m) || h > 23 || m > 59) return false;
        toUtc = sign * (h * kTicksPerHour + m * kTicksPerMinute);
        return true;
    }
    bool AtEnd() const { return pos_ == text_.size(); }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// `now` has meaning only while `fixed` is true.
struct WallClock {
    bool fixed = false;
    DateTime now;
};

// Created on first use, so it also works when called during static initialisation.
WallClock& Clock() {
    static WallClock clock;
    return clock;
}

DateTime SystemUtcNow() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, DateTime::kTicksPerSecond>>;
    // Floor drops to the earlier tick on both sides of the epoch, where a plain cast would round
    // times before 1970 up.
    const auto sinceEpoch = std::chrono::floor<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return DateTime{ClampTicks(DateTime::kUnixEpochTicks + sinceEpoch.count())};
}

}  // namespace

// Goes through AddSeconds and so shares its rounding and clamping; NaN gives the epoch itself.
DateTime DateTime::FromUnixSeconds(double seconds) { return DateTime{kUnixEpochTicks}.AddSeconds(seconds); }

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // Milliseconds are validated as a fraction: 1000 becomes 10'000'000 ticks, one past the
    // allowed range, and is refused.
    const Civil c{year, month, day, hour, minute, second, int64_t{millisecond} * kTicksPerMillisecond};
    if (!IsValidCivil(c)) {
        log::Error("DateTime::FromCivil: no such date-time ", year, "-", month, "-", day, " ", hour, ":", minute,
                   ":", second, ".", millisecond, "; using 0001-01-01");
        return DateTime{};
    }
    return DateTime{TicksFromCivil(c)};
}

double DateTime::ToUnixSeconds() const { return TicksToSeconds(ticks - kUnixEpochTicks); }

// Each getter splits the whole tick count again.
int DateTime::Year() const { return CivilFromTicks(ticks).year; }
int DateTime::Month() const { return CivilFromTicks(ticks).month; }
int DateTime::Day() const { return CivilFromTicks(ticks).day; }
int DateTime::Hour() const { return CivilFromTicks(ticks).hour; }
int DateTime::Minute() const { return CivilFromTicks(ticks).minute; }
int DateTime::Second() const { return CivilFromTicks(ticks).second; }
int DateTime::Millisecond() const { return static_cast<int>(CivilFromTicks(ticks).fraction / kTicksPerMillisecond); }

DateTime DateTime::AddSeconds(double seconds) const { return DateTime{ClampTicks(ticks + SecondsToTicks(seconds))}; }

double DateTime::SecondsBetween(DateTime from, DateTime to) { return TicksToSeconds(to.ticks - from.ticks); }

int64_t DateTime::WholeSecondsBetween(DateTime from, DateTime to) { return (to.ticks - from.ticks) / kTicksPerSecond; }

std::string DateTime::ToIso8601() const {
    const Civil c = CivilFromTicks(ticks);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", c.year, c.month, c.day, c.hour,
                  c.minute, c.second, static_cast<long long>(c.fraction));
    return buf;
}

bool DateTime::ParseIso8601(std::string_view text, DateTime& out) {
    IsoReader r(text);
    Civil c;
    int64_t toUtc = 0;
    // The && chain stops at the first mismatch, so the reads must stay in text order. They fill
    // locals, which keeps `out` untouched on failure.
    const bool read = r.Number(4, c.year) && r.Char('-') && r.Number(2, c.month) && r.Char('-') &&
                      r.Number(2, c.day) && r.Char('T') && r.Number(2, c.hour) && r.Char(':') &&
                      r.Number(2, c.minute) && r.Char(':') && r.Number(2, c.second) && r.Fraction(c.fraction) &&
                      r.Zone(toUtc) && r.AtEnd();
    if (!read || !IsValidCivil(c)) return false;
    const int64_t utc = TicksFromCivil(c) + toUtc;
    // The offset can push a valid local time out of range: "0001-01-01T00:00:00+01:00" lands an
    // hour before zero.
    if (utc < 0 || utc > kMaxTicks) return false;
    out = DateTime{utc};
    return true;
}

std::string DateTime::ToShortDateString() const {
    const Civil c = CivilFromTicks(ticks);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d/%d/%04d", c.month, c.day, c.year);
    return buf;
}

std::string DateTime::ToLongTimeString() const {
    const Civil c = CivilFromTicks(ticks);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", hour12, c.minute, c.second, c.hour < 12 ? "AM" : "PM");
    return buf;
}

DateTime UtcNow() { return Clock().fixed ? Clock().now : SystemUtcNow(); }

void SetWallClock(DateTime fixedNow) { Clock() = WallClock{true, fixedNow}; }

// Reads the time before fixing it, so after UseSystemWallClock this starts from the system time
// and not from the old fixed one.
void AdvanceWallClock(double seconds) { SetWallClock(UtcNow().AddSeconds(seconds)); }

void UseSystemWallClock() { Clock().fixed = false; }

bool IsWallClockFixed() { return Clock().fixed; }

}  // namespace engine
