// MusicPlayer: starts the scene's background music when it first becomes active, from the effects registry's
// music settings (FXManager playMusic, musicVolume, levelMusic: each scene's registry names its own track).
// The "MusicObject" it creates belongs to the scene, so every scene starts its music from the beginning. It
// plays on the music channel and follows the player's music setting (the audio mix's music mute) at once:
// the music stops while the setting is off and starts again from the top when it is back on.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {
class AudioSource;
}

class MusicPlayer : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<MusicPlayer>& c);

    engine::Ref<engine::SceneObject> musicObj;

    void OnStart() override;
    void OnUpdate() override;

private:
    engine::AudioSource* Source() const;
    /// Plays or stops the source as the music setting says.
    void FollowSetting(engine::AudioSource& source);
};
