// Audio, scene side: clip assets, the mix settings and the log of every sound started.
//
// Nothing is heard headless. Sources (audio_source.h) write one log entry per Play and per one-shot, with
// the clip, the volume and pitch asked for and the time; the front end plays what the log and the sources
// hold, scaled by the mix of their channel. Clips come from config/audio.json of the data folder,
// {"clips": [{"name": "Swing1", "length": 0.4}]}, and can be added from code.
// The log keeps the last kCapacity entries; `total()` counts all of them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/asset_table.h"

namespace engine {

class SceneManager;

struct AudioClip {
    static constexpr const char* kAssetKind = "audio clip";
    std::string name;
    float length = 1;  ///< s at pitch 1
    static void Reflect(RecordBuilder<AudioClip>& r);
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

enum class AudioChannel { Effects = 0, Music = 1 };

/// The player's volume settings; the settings view edits them, the front end applies them.
struct AudioMix {
    float effectsVolume = 1;  ///< 0..1
    float musicVolume = 1;    ///< 0..1
    bool effectsMuted = false;
    bool musicMuted = false;
    /// What a sound on `channel` is multiplied by.
    float Gain(AudioChannel channel) const;
};

struct AudioLogEntry {
    uint64_t seq = 0;  ///< 1-based, one per entry
    std::string clip;
    std::string source;  ///< path of the source's object
    float volume = 1;    ///< source volume x one-shot volume, before the mix
    float pitch = 1;
    bool oneShot = false;
    bool loop = false;
    AudioChannel channel = AudioChannel::Effects;
    double time = 0;  ///< unscaled seconds since start
    int64_t frame = 0;
};

class AudioLog {
public:
    static constexpr size_t kCapacity = 10000;

    void Record(AudioLogEntry entry);
    const std::deque<AudioLogEntry>& Entries() const { return entries_; }
    /// Sequence number of the last entry; entries after it are "since the mark".
    uint64_t Mark() const { return total_; }
    std::vector<AudioLogEntry> Since(uint64_t mark) const;
    /// Kept entries of that clip (all kept entries for an empty name).
    int Count(std::string_view clip = {}) const;
    uint64_t total() const { return total_; }
    void Clear() { entries_.clear(); }

private:
    std::deque<AudioLogEntry> entries_;
    uint64_t total_ = 0;
};

class AudioSystem {
public:
    explicit AudioSystem(SceneManager& scenes);

    AssetTable<AudioClip>& clips() { return clips_; }
    AudioLog& log() { return log_; }
    AudioMix& mix() { return mix_; }

private:
    AssetTable<AudioClip> clips_;
    AudioLog log_;
    AudioMix mix_;
};

}  // namespace engine
