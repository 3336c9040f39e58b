// Number and text formatting with fixed, locale-free rules: the game's texts must read the same on every device,
// and whatever it writes as a number it must be able to parse back.
//
// - FormatNumber / FormatFixed round half away from zero on the exact binary value (0.125 -> "0.13", but 2.675,
//   stored as 2.67499..., -> "2.67"). A result that rounds to zero has no sign. NaN and infinities print as "NaN",
//   "Infinity" and "-Infinity". `decimals` is clamped to 0..100.
// - ShortestFloat / ShortestDouble write the shortest text that reads back to the same bits (std::to_chars):
//   "450", "0.1", "1e-07", "-0". ParseFloat / ParseDouble accept exactly that grammar ('.' point, optional sign
//   and exponent, "inf" and "nan") and nothing else: no whitespace, no thousands separators, no hex, and a value
//   out of the type's range is rejected. Parse functions leave `out` untouched when they return false.
// - Format("{0}/{1} Captains caught!", 3, 10): positional placeholders only ("{0:N1}" is not supported and stays
//   as written, as does "{7}" with fewer arguments). "{{" and "}}" are literal braces.
// Pure functions; no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// "N" format: ',' groups every three integer digits, '.' point, exactly `decimals` decimals. -26 N1 -> "-26.0".
std::string FormatNumber(double v, int decimals);
/// "F" format: like FormatNumber without grouping. 45 F2 -> "45.00".
std::string FormatFixed(double v, int decimals);

std::string ShortestFloat(float v);
std::string ShortestDouble(double v);

/// Optional '+' or '-', then one or more ASCII digits; the value must fit in 32 bits.
bool ParseInt(std::string_view text, int& out);
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);

/// The value of the first run of ASCII digits ("level_up_reward_12_collected" -> 12); none when there is no run
/// or it does not fit in an int.
std::optional<int> FirstDigitRun(std::string_view text);

/// "mm:ss" of the whole seconds (fraction truncated), hours dropped: 95 -> "01:35", 3725 -> "02:05".
/// Negative, NaN and infinite values give "00:00".
std::string FormatMinutesSeconds(float seconds);
/// "m:ss" with the same rules: 125 -> "2:05", 59 -> "0:59", 3725 -> "2:05".
std::string FormatMinutesSecondsShort(float seconds);

/// Drops the ASCII whitespace characters (space, \t, \n, \v, \f, \r).
std::string RemoveWhitespace(std::string_view text);
/// Two upper-case hex digits per byte, no separators.
std::string ToUpperHex(const uint8_t* data, size_t n);

namespace format_detail {

std::string Compose(std::string_view pattern, const std::string* args, size_t count);

template <class T>
std::string ArgText(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, v);
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(v);
    } else if constexpr (std::is_same_v<T, float>) {
        return ShortestFloat(v);
    } else if constexpr (std::is_same_v<T, double>) {
        return ShortestDouble(v);
    } else {
        static_assert(std::is_convertible_v<const T&, std::string_view>,
                      "Format takes integers, float, double, bool and strings");
        return std::string(std::string_view(v));
    }
}

}  // namespace format_detail

/// Composite formatting: ints in decimal, floats and doubles in their shortest form, bool as "True"/"False",
/// strings as they are.
template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
    // The trailing empty text keeps the array non-empty when there are no arguments.
    const std::string texts[] = {format_detail::ArgText(args)..., std::string()};
    return format_detail::Compose(pattern, texts, sizeof...(A));
}

}  // namespace engine
