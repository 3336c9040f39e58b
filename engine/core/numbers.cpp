#include "engine/core/numbers.h"

#include <cmath>

#include "engine/util/format.h"

namespace engine {
namespace {

// 2^63: the first double past the int64 range (it is exact, and so is -2^63, the lowest int64).
constexpr double kTwo63 = 9223372036854775808.0;

// Whole numbers of up to 16 digits in full ("1000000", not "1e+06"); others in their shortest form.
std::string DoubleText(double d) {
    if (std::trunc(d) == d && std::fabs(d) < 1e16) return std::to_string(static_cast<int64_t>(d));
    return ShortestDouble(d);
}

std::string RangeText(double min, double max) { return DoubleText(min) + " to " + DoubleText(max); }

}  // namespace

std::string NumberText(const Value& v) {
    if (v.IsInt()) return std::to_string(v.AsInt());
    if (v.IsNumber()) return DoubleText(v.AsDouble());
    return v.TypeName();
}

bool ReadWhole(const Value& v, int64_t min, int64_t max, int64_t& out, std::string& problem) {
    auto outOfRange = [&] {
        problem = "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
                  NumberText(v);
        return false;
    };
    int64_t i = 0;
    if (v.IsInt()) {
        i = v.AsInt();
    } else if (v.IsNumber()) {
        const double d = v.AsDouble();
        if (!std::isfinite(d) || std::trunc(d) != d) {
            problem = "expected a whole number, got " + NumberText(v);
            return false;
        }
        // Checked before converting: a double beyond the int64 range has no defined conversion.
        if (d < -kTwo63 || d >= kTwo63) return outOfRange();
        i = static_cast<int64_t>(d);
    } else {
        problem = std::string("expected a whole number, got ") + v.TypeName();
        return false;
    }
    if (i < min || i > max) return outOfRange();
    out = i;
    return true;
}

bool ReadNumber(const Value& v, NumberRange range, double& out, std::string& problem) {
    if (!v.IsNumber()) {
        problem = std::string("expected a number, got ") + v.TypeName();
        return false;
    }
    const double d = v.AsDouble();
    if (!std::isfinite(d)) {
        problem = "expected a finite number, got " + NumberText(v);
        return false;
    }
    if (d < range.min || d > range.max) {
        problem = "expected a number from " + RangeText(range.min, range.max) + ", got " + NumberText(v);
        return false;
    }
    out = d;
    return true;
}

bool ReadFloat(const Value& v, float& out, std::string& problem, NumberRange range) {
    double d = 0;
    if (!ReadNumber(v, range, d, problem)) return false;
    constexpr float kMax = std::numeric_limits<float>::max();
    // Up to half a step beyond the largest float still rounds to it (so its own shortest text, 3.4028235e+38,
    // reads back); from there on the nearest float is infinity.
    constexpr double kRoundsToMax = static_cast<double>(kMax) + 0x1p103;
    if (!(std::fabs(d) < kRoundsToMax)) {
        problem = "expected a number a float can hold (at most " + ShortestFloat(kMax) + " either way), got " +
                  NumberText(v);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool NumbersWithin(const Value& v, NumberRange range, std::string& problem) {
    if (v.IsNumber()) {
        const double d = v.AsDouble();
        if (!(d < range.min || d > range.max)) return true;
        problem = "expected a value from " + RangeText(range.min, range.max) + ", got " + NumberText(v);
        return false;
    }
    if (v.IsArray()) {
        for (const Value& item : v.Items())
            if (!NumbersWithin(item, range, problem)) return false;
    } else if (v.IsObject()) {
        for (const auto& [key, member] : v.Members())
            if (!NumbersWithin(member, range, problem)) return false;
    }
    return true;
}

}  // namespace engine
