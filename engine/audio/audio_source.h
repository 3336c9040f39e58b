// AudioSource: a sound emitter on an object, as state and log entries (audio_system.h has the log).
//
// Play starts the source's clip from the beginning and logs it; it plays for length / |pitch| seconds of
// unscaled time (forever when looping or at pitch 0), so it goes on through time scale 0 but not while the
// application is paused. PlayOneShot logs a clip at volume x scale over whatever plays; one-shots do not
// change IsPlaying. A source that is disabled or inactive cannot play (a warning line). Enabling a source
// with playOnAwake plays it; disabling stops it.
#pragma once

#include "engine/audio/audio_system.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class AudioSource : public Component {
public:
    static void Reflect(ClassBuilder<AudioSource>& c);

    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop();
    bool IsPlaying() const;
    /// Seconds into the clip of the current Play (pitch applied); 0 when stopped.
    float time() const;
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1);
    /// Volume after the channel's mix: what the front end plays this source at.
    float EffectiveVolume() const;

    AudioClipRef clip;
    float volume = 1;  ///< 0..1
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    AudioChannel channel = AudioChannel::Effects;

private:
    bool CanPlay(const char* operation) const;
    void Log(const AudioClip& clip, float volume, bool oneShot) const;

    bool playing_ = false;
    double startedAt_ = 0;
};

}  // namespace engine
