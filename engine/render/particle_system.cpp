/*
 * Keeps a particle system's play state and call counts; no particle is simulated here. Play, Stop
 * and Clear go through ForTree to reach the whole subtree, while OnEnable and OnDisable touch this
 * one system. The end of a non-looping run is worked out in IsPlaying from the start time, so
 * nothing has to tick.
 */
#include "engine/render/particle_system.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/current.h"
#include "engine/time/time.h"

namespace engine {

void ParticleSystem::Reflect(ClassBuilder<ParticleSystem>& c) {
    c.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loop", &ParticleSystem::loop)
        .Field("duration", &ParticleSystem::duration)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("playCount", &ParticleSystem::playCount)
        .Field("stopCount", &ParticleSystem::stopCount)
        .Field("clearCount", &ParticleSystem::clearCount)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("IsPlaying", &ParticleSystem::IsPlaying);
}
ENGINE_REGISTER(ParticleSystem, "ParticleSystem");

template <class F>
void ParticleSystem::ForTree(F&& action) {
    std::vector<ParticleSystem*> systems;
    object().GetComponentsInChildren(systems);
    for (ParticleSystem* s : systems) action(*s);
}

void ParticleSystem::OnEnable() {
    if (!playOnAwake) return;
    playing_ = true;
    startedAt_ = Current<TimeState>::Get().time;
}

void ParticleSystem::OnDisable() { playing_ = false; }

// The clock is read once so that all systems of the tree share one start time.
void ParticleSystem::Play() {
    const double now = Current<TimeState>::Get().time;
    ForTree([now](ParticleSystem& s) {
        s.playing_ = true;
        s.startedAt_ = now;
        ++s.playCount;
    });
}

void ParticleSystem::Stop() {
    ForTree([](ParticleSystem& s) {
        s.playing_ = false;
        ++s.stopCount;
    });
}

void ParticleSystem::Clear() {
    ForTree([](ParticleSystem& s) { ++s.clearCount; });
}

// playing_ stays set after a non-looping run ends; the time test alone turns the answer false.
// With duration 5 and startLifetime 5, a start at 3 s reads as playing up to, but not at, 13 s.
bool ParticleSystem::IsPlaying() const {
    if (!playing_) return false;
    return loop || Current<TimeState>::Get().time - startedAt_ < static_cast<double>(duration) + startLifetime;
}

}  // namespace engine
