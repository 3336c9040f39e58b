/*
 * Holds the clip table, the per-channel gain and a bounded log of started sounds, whose readers
 * poll by sequence number.
 */
#include "engine/audio/audio_system.h"

namespace engine {

void AudioClip::Reflect(RecordBuilder<AudioClip>& r) {
    r.Field("name", &AudioClip::name).Field("length", &AudioClip::length);
}

float AudioMix::Gain(AudioChannel channel) const {
    if (channel == AudioChannel::Music) return musicMuted ? 0.0f : musicVolume;
    return effectsMuted ? 0.0f : effectsVolume;
}

void AudioLog::Record(AudioLogEntry entry) {
    // Numbering starts at 1 and continues through Clear, so earlier marks stay usable.
    entry.seq = ++total_;
    entries_.push_back(std::move(entry));
    // Entry 10001 pushes out entry 1.
    if (entries_.size() > kCapacity) entries_.pop_front();
}

// Entries already dropped from the log are missing from the result, even if newer than the mark.
std::vector<AudioLogEntry> AudioLog::Since(uint64_t mark) const {
    std::vector<AudioLogEntry> out;
    for (const AudioLogEntry& e : entries_)
        if (e.seq > mark) out.push_back(e);
    return out;
}

int AudioLog::Count(std::string_view clip) const {
    int n = 0;
    for (const AudioLogEntry& e : entries_)
        if (clip.empty() || e.clip == clip) ++n;
    return n;
}

AudioSystem::AudioSystem(SceneManager& scenes) {
    const char* file = "config/audio.json";
    if (const Value* data = LoadAssetFile(scenes, file)) clips_.AddFrom(data->Get("clips"), file);
}

}  // namespace engine
