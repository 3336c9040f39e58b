/*
 * Turns raw generator draws or queued scripted values into integers, floats and points in simple
 * shapes. Float draws go through NextUnit, which empties the script first; integer draws check the
 * script themselves and otherwise call Below, which reads the generator directly. The point
 * functions build on the float Range, so a script steers them too.
 */
#include "engine/util/random.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Random::Script(std::vector<double> raw) {
    for (double v : raw) script_.push_back(std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0));
}

double Random::NextUnit() {
    if (!script_.empty()) {
        const double v = script_.front();
        script_.pop_front();
        return v;
    }
    // The divisor is the largest 32-bit value, not 2^32, so the top draw maps to exactly 1.0.
    return static_cast<double>(static_cast<uint32_t>(engine_())) / 4294967295.0;
}

uint32_t Random::Below(uint32_t span) {
    // Lemire's multiply-shift with rejection: exact uniformity, usually one draw and no division.
    uint64_t m = static_cast<uint64_t>(static_cast<uint32_t>(engine_())) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // Unsigned negation makes this 2^32 mod span. For span 10 it is 6, so a draw whose low
        // half is 0 to 5 is repeated.
        const uint32_t threshold = static_cast<uint32_t>(-span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(static_cast<uint32_t>(engine_())) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Subtracting in 64 bits avoids int overflow: INT_MIN to INT_MAX gives 4294967295, which still
    // fits.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint32_t offset = 0;
    if (!script_.empty()) {
        const double scaled = std::floor(NextUnit() * static_cast<double>(span));
        // A scripted 1.0 in Range(0, 6) scales to 6, and the min brings it back to 5.
        offset = std::min(static_cast<uint32_t>(scaled), span - 1);
    } else {
        offset = Below(span);
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + offset);
}

float Random::Range(float min, float max) {
    const double t = NextUnit();
    const auto v = static_cast<float>(min + t * (static_cast<double>(max) - min));
    // Rounding to float must not step outside the ends the caller asked for.
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

float Random::Value() { return Range(0.0f, 1.0f); }

Vec3 Random::InsideUnitCube() {
    const float x = Range(-1.0f, 1.0f);
    const float y = Range(-1.0f, 1.0f);
    const float z = Range(-1.0f, 1.0f);
    return {x, y, z};
}

Vec2 Random::InsideUnitCircle() {
    // Scripted points outside the circle are used up and rejected like generated ones.
    for (;;) {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        const Vec3 p = InsideUnitCube();
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        const Vec3 p = InsideUnitCube();
        const float sq = p.SqrMagnitude();
        // Points near the centre have no reliable direction once normalised.
        if (sq > 1e-6f && sq <= 1.0f) return p / std::sqrt(sq);
    }
}

Random& GlobalRandom() {
    static Random instance;
    return instance;
}

}  // namespace engine
