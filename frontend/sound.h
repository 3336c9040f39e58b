// SoundPlayer: plays what the scene's audio records, through SDL2_mixer, with generated clips (synth.h).
//
// Update, once per frame, reads the audio log entries since the last update: a one-shot plays its clip once
// at its volume x its channel's mix gain; a source's Play (re)starts the clip on a channel of that source,
// looping when the source loops. From then on the source drives the channel: its effective volume (mix
// included) is applied every frame, and the channel stops as soon as the source no longer plays (stopped,
// disabled, destroyed, or its clip's time is up). Pitch plays the clip faster or slower. While the world is
// paused every channel is paused. Clips are generated on first use per sound and pitch.
// Without an audio device (none found, or SDL_AUDIODRIVER=dummy) it runs the same and nothing is heard;
// when SDL cannot open audio at all, Open fails and the front end goes on silent.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "frontend/synth.h"

namespace engine {
class AudioSource;
class World;
}  // namespace engine

namespace frontend {

class SoundPlayer {
public:
    static constexpr int kChannels = 32;

    /// Null, with the reason, when no audio device can be opened.
    static std::unique_ptr<SoundPlayer> Open(std::string& error);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void Update(engine::World& world);

    /// The audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    const char* driver() const;
    /// Channels playing a source's clip right now.
    int sourceChannels() const { return static_cast<int>(sources_.size()); }
    /// Sounds started since opening (one-shots and source plays).
    int started() const { return started_; }
    /// The mixer volume (0..128) of the channel playing `source`; -1 when none does.
    int VolumeOf(const engine::AudioSource& source) const;
    bool paused() const { return paused_; }

private:
    struct Clip {
        std::vector<int16_t> stereo;  ///< interleaved, what the mixer plays
        Mix_Chunk* chunk = nullptr;
    };
    struct Playing {
        engine::Ref<engine::AudioSource> source;
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
    };

    SoundPlayer() = default;
    Mix_Chunk* ChunkFor(Sound sound, float pitch);
    int Play(Mix_Chunk* chunk, bool loop, float volume);
    bool StillOurs(const Playing& p) const;

    std::map<std::pair<Sound, int>, Clip> clips_;  ///< by sound and pitch in hundredths
    std::vector<Playing> sources_;
    uint64_t logMark_ = 0;
    bool firstUpdate_ = true;
    bool paused_ = false;
    int started_ = 0;
};

}  // namespace frontend
