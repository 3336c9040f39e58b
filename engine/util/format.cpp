/*
 * Turns numbers into text and back through std::to_chars and std::from_chars, and fills positional
 * placeholders in patterns. FormatDecimal does the work for the fixed-decimals forms, rounding on
 * decimal digits instead of in floating point. The parsers share ParseWhole, which accepts a text
 * only when all of it is consumed; FirstDigitRun and the placeholder indexes in Compose rely on it
 * too.
 */
#include "engine/util/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {
namespace {

constexpr int kMaxDecimals = 100;
// Fraction digits that hold any double exactly: the smallest subnormal is 2^-1074.
constexpr int kMaxExactDigits = 1074;
// Integer digits of the largest double (about 1.8e308), plus room for the point.
constexpr int kMaxIntegerChars = 310;

// Adds one unit in the last place of a string of decimal digits, carrying to the left.
void IncrementDigits(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    // Reached only when every digit was a 9: "999" becomes "1000", so the string may grow by one.
    digits.insert(digits.begin(), '1');
}

// Expects digits without a sign. A comma goes in where the digits left are a multiple of three:
// "1234567" gets one before the 2 and one before the 5.
std::string GroupThousands(const std::string& integer) {
    std::string out;
    out.reserve(integer.size() + integer.size() / 3);
    for (size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0) out += ',';
        out += integer[i];
    }
    return out;
}

std::string FormatDecimal(double v, int decimals, bool grouping) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const double magnitude = std::fabs(v);

    // Print the exact binary value (enough digits that to_chars does not round), then round it ourselves:
    // to_chars breaks exact ties to even, the game's texts break them away from zero.
    int exponent = 0;
    // The magnitude is a fraction in [0.5, 1) times 2^exponent, so its lowest bit is at least
    // 2^(exponent - 53) and 53 - exponent decimals show it exactly. For 0.125 the exponent is -2,
    // giving 55.
    std::frexp(magnitude, &exponent);
    const int exactDigits = std::clamp(std::numeric_limits<double>::digits - exponent, 0, kMaxExactDigits);
    // At least one digit beyond those kept, so the digit that decides the rounding is there, and
    // so is the point.
    const int precision = std::max(exactDigits, decimals + 1);
    // Room for the longest integer part, the point and all decimals, so to_chars cannot run out of
    // space.
    std::string text(static_cast<size_t>(kMaxIntegerChars + precision), '\0');
    auto res = std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, precision);
    text.resize(static_cast<size_t>(res.ptr - text.data()));

    const size_t point = text.find('.');
    // The point is left out so that a carry can run from the decimals into the integer part.
    std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<size_t>(decimals));
    // One digit decides because the text is exact: 0.125 at two decimals sees a 5 and becomes
    // 0.13, while 2.675 sees a 4 and stays 2.67.
    if (text[point + 1 + static_cast<size_t>(decimals)] >= '5') IncrementDigits(digits);

    // Counted after the carry: 9.99 at one decimal turns "99" into "100", which splits into "10"
    // and "0".
    const size_t integerCount = digits.size() - static_cast<size_t>(decimals);
    std::string integer = digits.substr(0, integerCount);
    std::string out;
    // The sign is judged on the rounded digits, so -0.04 at one decimal gives "0.0".
    if (v < 0 && digits.find_first_not_of('0') != std::string::npos) out += '-';
    out += grouping ? GroupThousands(integer) : integer;
    if (decimals > 0) {
        out += '.';
        out.append(digits, integerCount, std::string::npos);
    }
    return out;
}

template <class T>
std::string Shortest(T v) {
    char buf[64];
    // to_chars writes no terminating null, so the string is built from the range it returns.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Whole-text parse with std::from_chars, which knows no locale. It takes no leading '+', so one is skipped here.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this "+-5" would pass, as from_chars accepts the '-' left after the '+' is
        // removed.
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    T value{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // Fails on a value out of range and on leftover characters such as the "a" in "12a".
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

// Whole seconds within the current hour; everything that is not a positive finite time counts as zero.
int SecondsWithinHour(float seconds) {
    const double whole = std::trunc(static_cast<double>(seconds));
    // The negated comparison also catches NaN. Infinity must go as well, since fmod would turn it
    // into NaN before the cast.
    if (!(whole > 0) || std::isinf(whole)) return 0;
    // Reducing before the cast keeps huge times within int: 3725 becomes 125.
    return static_cast<int>(std::fmod(whole, 3600.0));
}

std::string MinutesSeconds(float seconds, const char* pattern) {
    const int s = SecondsWithinHour(seconds);
    char buf[24];
    std::snprintf(buf, sizeof buf, pattern, s / 60, s % 60);
    return buf;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A placeholder index: digits only, no sign.
bool ParseIndex(std::string_view text, int& out) {
    // The digit test comes first because ParseWhole alone would accept a sign. An index too large
    // for int fails and its placeholder stays as text.
    return !text.empty() && std::all_of(text.begin(), text.end(), IsAsciiDigit) && ParseWhole(text, out);
}

}  // namespace

std::string FormatNumber(double v, int decimals) { return FormatDecimal(v, decimals, true); }
std::string FormatFixed(double v, int decimals) { return FormatDecimal(v, decimals, false); }

std::string ShortestFloat(float v) { return Shortest(v); }
std::string ShortestDouble(double v) { return Shortest(v); }

bool ParseInt(std::string_view text, int& out) { return ParseWhole(text, out); }
bool ParseFloat(std::string_view text, float& out) { return ParseWhole(text, out); }
bool ParseDouble(std::string_view text, double& out) { return ParseWhole(text, out); }

std::optional<int> FirstDigitRun(std::string_view text) {
    auto first = std::find_if(text.begin(), text.end(), IsAsciiDigit);
    if (first == text.end()) return std::nullopt;
    auto last = std::find_if_not(first, text.end(), IsAsciiDigit);
    int value = 0;
    // Dereferencing `first` is valid because the end case has already returned.
    if (!ParseInt(std::string_view(&*first, static_cast<size_t>(last - first)), value)) return std::nullopt;
    return value;
}

std::string FormatMinutesSeconds(float seconds) { return MinutesSeconds(seconds, "%02d:%02d"); }
std::string FormatMinutesSecondsShort(float seconds) { return MinutesSeconds(seconds, "%d:%02d"); }

std::string RemoveWhitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // The five control characters from \t to \r are consecutive codes. Bytes of non-ASCII text
        // fall outside that range whether char is signed or not, so UTF-8 passes unchanged.
        if (c != ' ' && (c < '\t' || c > '\r')) out += c;
    }
    return out;
}

std::string ToUpperHex(const uint8_t* data, size_t n) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0x0F];
    }
    return out;
}

namespace format_detail {

std::string Compose(std::string_view pattern, const std::string* args, size_t count) {
    std::string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // Doubled braces are handled before placeholders, so "{{0}}" comes out as "{0}" and is not
        // filled in.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            const size_t close = pattern.find('}', i + 1);
            int index = -1;
            if (close != std::string_view::npos && ParseIndex(pattern.substr(i + 1, close - i - 1), index) &&
                static_cast<size_t>(index) < count) {
                // The argument goes straight to the output and is not scanned again, so braces
                // inside it stay as they are.
                out += args[index];
                i = close + 1;
                continue;
            }
        }
        // A brace that opens no valid placeholder is copied alone and the scan moves on by one, so
        // "{a{0}" still has its "{0}" filled in.
        out += c;
        ++i;
    }
    return out;
}

}  // namespace format_detail

}  // namespace engine
