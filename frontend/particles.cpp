/*
 * Simulates particles on the CPU for the scene's particle systems and draws them as instanced
 * quads spanned by the view's right and up vectors. Init has to succeed before Draw, since it
 * makes the program and vertex array. Step ages and moves the particles and calls Emit for new
 * ones; Draw packs those on visible layers into one buffer and one draw call. State lives in
 * systems_ between steps, keyed by each component's packed handle.
 */
#include "frontend/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_graph.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "frontend/shader.h"

namespace frontend {
namespace {

constexpr float kConeDegrees = 25;
// Must agree with the values Draw inserts per particle and with the two vec4 inputs of kVertex.
constexpr int kFloatsPerParticle = 8;  // position xyz, size, colour rgba

// The quad needs no corner buffer: gl_VertexID 0 to 3 gives (-0.5,-0.5), (0.5,-0.5), (-0.5,0.5),
// (0.5,0.5), in triangle strip order.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 corner = vec2((gl_VertexID & 1) == 0 ? -0.5 : 0.5, (gl_VertexID & 2) == 0 ? -0.5 : 0.5);
    vec3 world = iPositionSize.xyz + (uRight * corner.x + uUp * corner.y) * iPositionSize.w;
    vCorner = corner;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Makes the quad a soft disc: opacity falls from 0.35 out to nothing at 0.5, so the quad's
// corners, about 0.71 out, are discarded.
const char* kFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.35, 0.5, length(vCorner));
    if (edge <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

}  // namespace

bool Particles::Init() {
    program_ = BuildProgram("particles", kVertex, kFragment);
    if (!program_) return false;
    viewProjection_ = glGetUniformLocation(program_.id(), "uViewProjection");
    right_ = glGetUniformLocation(program_.id(), "uRight");
    up_ = glGetUniformLocation(program_.id(), "uUp");
    vao_ = MakeVertexArray();
    return true;
}

void Particles::Emit(const engine::ParticleSystem& ps, System& s, float dt) {
    if (!ps.IsPlaying() || ps.emissionRate <= 0) {
        s.emitDebt = 0;
        return;
    }
    // Fractions carry over between steps: 10 per second over 0.25 s adds 2.5, so two particles
    // start and 0.5 stays for the next step.
    s.emitDebt += ps.emissionRate * dt;
    const engine::Transform& t = ps.transform();
    const engine::Vec3 origin = t.position();
    const engine::Quat rotation = t.rotation();
    const float spread = std::tan(kConeDegrees * engine::kDeg2Rad);
    while (s.emitDebt >= 1 && s.particles.size() < kMaxPerSystem) {
        s.emitDebt -= 1;
        // A disc of radius tan(25 degrees), about 0.47, at height 1 gives directions up to 25
        // degrees off the system's local Y axis.
        engine::Vec2 disc = random_.InsideUnitCircle() * spread;
        engine::Vec3 dir = rotation * engine::Vec3{disc.x, 1, disc.y}.Normalized();
        // The floor on the lifetime keeps Draw from dividing by zero.
        s.particles.push_back({origin, dir * ps.startSpeed, 0, std::max(ps.startLifetime, 0.01f), ps.startSize,
                               ps.startColor});
    }
    // While the system is full the debt would pile up; capped at one, it cannot set off a burst
    // once there is room.
    s.emitDebt = std::min(s.emitDebt, 1.0f);
}

void Particles::Step(const engine::SceneGraph& graph, float dt) {
    for (auto& [id, s] : systems_) s.seen = false;
    for (const engine::ParticleSystem* ps : graph.FindObjectsOfType<engine::ParticleSystem>()) {
        System& s = systems_[ps->handle().Packed()];
        s.seen = true;
        s.layer = ps->object().layer();
        if (ps->clearCount != s.clearCount) {
            s.clearCount = ps->clearCount;
            s.particles.clear();
        }
        // Old particles move before Emit runs, so new ones are first drawn at the origin with age
        // 0. This also runs for a disabled system, whose particles live out their time.
        for (Particle& p : s.particles) {
            p.age += dt;
            p.position += p.velocity * dt;
        }
        std::erase_if(s.particles, [](const Particle& p) { return p.age >= p.lifetime; });
        if (ps->enabled()) Emit(*ps, s, dt);
    }
    // A system no longer found in the scene takes its remaining particles with it.
    std::erase_if(systems_, [](const auto& entry) { return !entry.second.seen; });
}

size_t Particles::count() const {
    size_t n = 0;
    for (const auto& [id, s] : systems_) n += s.particles.size();
    return n;
}

void Particles::Draw(const View& view, RenderStats& stats) {
    scratch_.clear();
    for (const auto& [id, s] : systems_) {
        if (!view.camera->cullingMask.Includes(s.layer)) continue;
        for (const Particle& p : s.particles) {
            float life = p.age / p.lifetime;
            // Full opacity for the first half of life, then a straight fade: at 0.75 of the
            // lifetime it is 0.5.
            float fade = life < 0.5f ? 1.0f : 2.0f * (1.0f - life);
            scratch_.insert(scratch_.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g,
                                             p.color.b, p.color.a * fade});
        }
    }
    const GLsizei n = static_cast<GLsizei>(scratch_.size() / kFloatsPerParticle);
    if (n == 0) return;
    instances_.Upload(GL_ARRAY_BUFFER, scratch_.data(), scratch_.size() * sizeof(float));
    glBindVertexArray(vao_.id());
    constexpr GLsizei stride = kFloatsPerParticle * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(1, 1);
    glUseProgram(program_.id());
    SetUniform(viewProjection_, view.viewProjection);
    SetUniform(right_, view.right);
    SetUniform(up_, view.up);
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written, so the scene hides particles while they do not cut holes in
    // each other. The mask goes back on below because depth clears obey it too.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, n);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.particles += n;
}

}  // namespace frontend
