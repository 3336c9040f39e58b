// ParticleSystem: an emitter as its settings and play state; the front end simulates and draws particles.
//
// Play, Stop and Clear act on this system and every active one below it. A playing system that does not
// loop stops by itself once `duration` + `startLifetime` seconds of scaled time have passed since Play.
// Enabling a system with playOnAwake plays it; disabling it stops it (neither counts as a call). The call
// counts are kept for tests and automation.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class ParticleSystem : public Component {
public:
    static void Reflect(ClassBuilder<ParticleSystem>& c);

    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop();
    /// Removes the particles alive now ("hide its particles"); playing goes on.
    void Clear();
    bool IsPlaying() const;

    bool playOnAwake = true;
    bool loop = true;
    float duration = 5;        ///< s of one emission cycle
    float emissionRate = 10;   ///< particles per s
    float startLifetime = 5;   ///< s
    float startSpeed = 5;      ///< units per s
    float startSize = 1;       ///< units
    Color startColor = Color::White();

    int playCount = 0;
    int stopCount = 0;
    int clearCount = 0;

private:
    template <class F>
    void ForTree(F&& action);

    bool playing_ = false;
    double startedAt_ = 0;
};

}  // namespace engine
