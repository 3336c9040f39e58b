// Numbers from outside (scene, template and table files, saved records, the store, automation arguments): the
// one rule for whether a Value fits what it is read into. Every numeric read goes through these functions, so a
// value is refused the same way wherever it comes from.
//
// - A whole-number type takes whole numbers within its range; a number written with a zero fraction (3.0)
//   counts. Nothing is wrapped or saturated: 2147483648 is refused by an int, 1e308 by every whole type.
// - A float takes finite numbers whose nearest float is finite (up to +-3.4028235e+38, FLT_MAX's own text);
//   a double takes finite numbers.
//   JSON text cannot spell infinity or NaN, but a Value built in code can, and it is refused the same way.
// - A range narrows that further (content limits, automation arguments).
// A refusal returns false, leaves the target untouched and describes the fault in `problem`, phrased to follow
// the name of what was read: "expected a whole number from 0 to 255, got 300".
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/core/value.h"

namespace engine {

/// Inclusive bounds for a number read from outside.
struct NumberRange {
    double min = -std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::max();
};

/// A number quoted in a refusal: whole numbers below 1e16 in full, others in their shortest form ("1e+39", "inf").
std::string NumberText(const Value& v);

/// A whole number within [min, max].
bool ReadWhole(const Value& v, int64_t min, int64_t max, int64_t& out, std::string& problem);
/// A finite number within `range`.
bool ReadNumber(const Value& v, NumberRange range, double& out, std::string& problem);
/// A finite number a float can hold (and within `range`), rounded to the nearest float.
bool ReadFloat(const Value& v, float& out, std::string& problem, NumberRange range = {});

/// A whole number the integral type T can hold.
template <class T>
bool ReadWhole(const Value& v, T& out, std::string& problem) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(int64_t));
    constexpr int64_t lo = static_cast<int64_t>(std::numeric_limits<T>::min());
    // Values carry whole numbers as int64, so the widest unsigned type reaches as far as int64 does.
    constexpr int64_t hi = std::numeric_limits<T>::max() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                               ? std::numeric_limits<int64_t>::max()
                               : static_cast<int64_t>(std::numeric_limits<T>::max());
    int64_t i = 0;
    if (!ReadWhole(v, lo, hi, i, problem)) return false;
    out = static_cast<T>(i);
    return true;
}

/// Whether every number in `v` (itself, or inside its lists and records) lies within `range`; the first one
/// that does not is described in `problem`. Non-numbers are left to the field's own reading.
bool NumbersWithin(const Value& v, NumberRange range, std::string& problem);

}  // namespace engine
