// The game's random numbers: one seedable generator, the same results on every standard library.
//
// Built on std::mt19937, whose raw 32-bit sequence the standard fixes; the mapping from raw draws to ranges is
// our own (the std distributions differ between libraries). Range rules:
// - Range(int min, int max) is max-exclusive: min <= n < max, uniform (rejection, no modulo bias). When
//   max <= min it returns min and draws nothing.
// - Range(float min, float max) is inclusive of both ends and always draws once; min > max gives a value
//   between them as well.
// - Value() is in [0, 1], both ends included.
// - InsideUnitCircle / InsideUnitSphere: uniform, length <= 1. OnUnitSphere: uniform direction, length 1.
//   All three pick points in the square or cube and reject those outside, so they use a varying number of draws.
// Scripted mode, for tests that must force the extremes: Script() queues raw values in [0, 1] (others are
// clamped, NaN counts as 0) and each following draw takes the next one instead of the generator:
//   int draw = min + floor(raw * (max - min)), at most max - 1;   float draw = min + raw * (max - min).
// A scripted draw does not advance the generator; when the queue runs dry the generator takes over again.
// Not thread-safe: the game draws from its one thread.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "engine/math/vec.h"

namespace engine {

class Random {
public:
    static constexpr uint32_t kDefaultSeed = 5489;  ///< std::mt19937's own default

    Random() = default;
    explicit Random(uint32_t seed) : engine_(seed) {}

    void Seed(uint32_t seed) { engine_.seed(seed); }

    int Range(int minInclusive, int maxExclusive);
    float Range(float min, float max);
    float Value();
    Vec2 InsideUnitCircle();
    Vec3 InsideUnitSphere();
    Vec3 OnUnitSphere();

    void Script(std::vector<double> raw);
    void ClearScript() { script_.clear(); }

private:
    double NextUnit();             ///< scripted value or a raw draw mapped onto [0, 1]
    uint32_t Below(uint32_t span);  ///< generator draw in [0, span), span > 0
    Vec3 InsideUnitCube();

    std::mt19937 engine_{kDefaultSeed};
    std::deque<double> script_;
};

/// The process-wide generator the game draws from. It starts at Random::kDefaultSeed, so a run that nobody
/// reseeds repeats itself; seed it from the clock where play should vary.
Random& GlobalRandom();

}  // namespace engine
