// FXManager as the views reach it: the audio source template and the key sound of the claim-key button. The
// effects registry's templates, sounds and pickups come with the effects registry's own work.
#pragma once

#include "engine/audio/audio_system.h"
#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

class FXManager : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<FXManager>& c);
    static FXManager* Instance();

    engine::TemplateRef audioSource;  ///< copied under an object to play a one-shot sound there
    engine::AudioClipRef levelMusic;  ///< background music (MusicPlayer)
    bool playMusic = false;
    float musicVolume = 1;  ///< 0..1
    engine::AudioClipRef keySound;
};
