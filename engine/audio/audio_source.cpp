/*
 * Keeps a sound's playback as a flag and a start time, with no audio output here. Play and
 * PlayOneShot write to the audio system's log, while position and end are worked out from the
 * unscaled clock whenever they are asked for.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/core/current.h"
#include "engine/audio/audio_system.h"
#include "engine/time/time.h"
#include "engine/util/log.h"

namespace engine {

ENGINE_ENUM(AudioChannel, {{"Effects", 0}, {"Music", 1}});

void AudioSource::Reflect(ClassBuilder<AudioSource>& c) {
    c.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("channel", &AudioSource::channel)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("IsPlaying", &AudioSource::IsPlaying);
}
ENGINE_REGISTER(AudioSource, "AudioSource");

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { playing_ = false; }

bool AudioSource::CanPlay(const char* operation) const {
    if (IsActiveAndEnabled()) return true;
    log::Warning("AudioSource ", object().Path(), ": ", operation, " on a disabled or inactive source");
    return false;
}

// Takes the clip and volume as arguments because a one-shot's differ from the source's fields;
// pitch and channel come from the source in both cases.
void AudioSource::Log(const AudioClip& played, float playedVolume, bool oneShot) const {
    AudioLogEntry e;
    e.clip = played.name;
    e.source = object().Path();
    e.volume = playedVolume;
    e.pitch = pitch;
    e.oneShot = oneShot;
    e.loop = loop && !oneShot;
    e.channel = channel;
    e.time = Current<TimeState>::Get().unscaledTime;
    e.frame = Current<TimeState>::Get().frameCount;
    Current<AudioSystem>::Get().log().Record(std::move(e));
}

void AudioSource::Play() {
    // Without a clip this returns silently, before CanPlay could log its warning.
    if (!clip || !CanPlay("Play")) return;
    playing_ = true;
    startedAt_ = Current<TimeState>::Get().unscaledTime;
    Log(*clip, volume, false);
}

void AudioSource::Stop() { playing_ = false; }

float AudioSource::time() const {
    if (!playing_) return 0;
    // Uses the present pitch for the whole elapsed time, so changing it midway shifts the
    // position. The sign is dropped: 2 s at pitch -1.5 gives 3.
    return static_cast<float>((Current<TimeState>::Get().unscaledTime - startedAt_) * std::fabs(pitch));
}

bool AudioSource::IsPlaying() const {
    if (!playing_ || !clip) return false;
    // `playing_` stays set when a clip runs out, so the end is found by comparing times. At pitch
    // 0 the time stays 0 and a clip of positive length never ends.
    return loop || time() < clip->length;
}

void AudioSource::PlayOneShot(const AudioClipRef& shot, float volumeScale) {
    if (!shot) {
        log::Warning("AudioSource ", object().Path(), ": PlayOneShot without a clip");
        return;
    }
    if (CanPlay("PlayOneShot")) Log(*shot, volume * volumeScale, true);
}

// Reads the mix on each call, so a changed setting also affects a sound already playing.
float AudioSource::EffectiveVolume() const { return volume * Current<AudioSystem>::Get().mix().Gain(channel); }

}  // namespace engine

