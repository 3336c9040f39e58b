// MusicPlayer: starts the scene's background music when it first becomes active, from the effects registry's
// music settings (FXManager playMusic, musicVolume, levelMusic). The "MusicObject" it creates belongs to the
// scene, so every scene starts its music from the beginning. It plays on the music channel, so the player's
// music setting (AudioMix) applies to it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

class MusicPlayer : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<MusicPlayer>& c);

    engine::Ref<engine::SceneObject> musicObj;

    void OnStart() override;
};
