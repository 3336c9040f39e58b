/*
 * Tracks playback as a flag and a start time, with no per-frame update. Play stamps the unscaled
 * clock and writes a log entry, and IsPlaying works out from the elapsed time whether the clip has
 * run out. One-shots go only to the log and leave that state alone.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/core/api.h"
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

void AudioSource::Log(const AudioClip& played, float playedVolume, bool oneShot) const {
    AudioLogEntry e;
    e.clip = played.name;
    e.source = object().Path();
    e.volume = playedVolume;
    e.pitch = pitch;
    e.oneShot = oneShot;
    // A one-shot is logged as not looping even when the source itself loops.
    e.loop = loop && !oneShot;
    e.channel = channel;
    e.time = World::Current().time().unscaledTime;
    e.frame = World::Current().time().frameCount;
    World::Current().audio().log().Record(std::move(e));
}

void AudioSource::Play() {
    // The clip is tested first, so a source without one returns silently, with no warning even
    // when disabled.
    if (!clip || !CanPlay("Play")) return;
    playing_ = true;
    startedAt_ = World::Current().time().unscaledTime;
    Log(*clip, volume, false);
}

void AudioSource::Stop() { playing_ = false; }

float AudioSource::time() const {
    if (!playing_) return 0;
    // Not wrapped for loops, so it grows past the clip length. The absolute value makes pitch -2
    // advance like 2.
    return static_cast<float>((World::Current().time().unscaledTime - startedAt_) * std::fabs(pitch));
}

bool AudioSource::IsPlaying() const {
    if (!playing_ || !clip) return false;
    // playing_ stays true after a clip runs out, so the end is found here: a 0.4 s clip at pitch 2
    // lasts 0.2 s.
    return loop || time() < clip->length;
}

void AudioSource::PlayOneShot(const AudioClipRef& shot, float volumeScale) {
    if (!shot) {
        log::Warning("AudioSource ", object().Path(), ": PlayOneShot without a clip");
        return;
    }
    if (CanPlay("PlayOneShot")) Log(*shot, volume * volumeScale, true);
}

// Reads the mix at call time, so a changed setting also affects a sound already started.
float AudioSource::EffectiveVolume() const { return volume * World::Current().audio().mix().Gain(channel); }

}  // namespace engine

