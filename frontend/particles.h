// Particles: the front end's simulation and drawing of the scene's ParticleSystem components.
//
// The engine keeps each system's settings and play state; here every system gets its particles. While it
// plays it emits emissionRate particles per second of scaled time at its object's world position, each
// flying at startSpeed in a 25 degree cone around the object's up axis for startLifetime seconds, in
// startColor fading out over the second half of its life. Particles stay where they were emitted in the
// world (moving the system does not drag them). Clear() (its call count) empties a system at once; a
// stopped system emits nothing but lets its particles live out. Systems of destroyed objects vanish with
// their particles. Drawn as camera-facing soft round quads of startSize, blended, by the camera's layers.
// Random draws come from a generator of the front end's own, so the game's random numbers are untouched.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/quat.h"
#include "engine/util/random.h"
#include "frontend/gl_object.h"
#include "frontend/render_types.h"

namespace engine {
class SceneGraph;
class ParticleSystem;
}  // namespace engine

namespace frontend {

class Particles {
public:
    static constexpr size_t kMaxPerSystem = 2000;

    bool Init();
    /// Advances every system by `dt` seconds of scaled time.
    void Step(const engine::SceneGraph& graph, float dt);
    void Draw(const View& view, RenderStats& stats);
    /// Live particles over all systems.
    size_t count() const;

private:
    struct Particle {
        engine::Vec3 position, velocity;
        float age = 0, lifetime = 1, size = 1;
        engine::Color color;
    };
    struct System {
        std::vector<Particle> particles;
        float emitDebt = 0;  ///< particles owed to the emission rate
        int clearCount = 0;
        int layer = 0;
        bool seen = false;
    };

    void Emit(const engine::ParticleSystem& ps, System& s, float dt);

    std::unordered_map<uint64_t, System> systems_;
    engine::Random random_{20240601};
    GlProgram program_;
    GlVertexArray vao_;
    StreamBuffer instances_;
    std::vector<float> scratch_;
    GLint viewProjection_ = -1, right_ = -1, up_ = -1;
};

}  // namespace frontend
