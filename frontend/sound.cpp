/*
 * Carries the world's audio log to SDL_mixer channels. Update first follows the pause state and
 * forgets finished channels, then works through the new log entries, and last brings each tracked
 * channel in line with its source. clips_ owns the generated samples that the channels read, so
 * its entries live until the player is destroyed; sources_ ties a source to the channel and chunk
 * it was given. One-shots are started and not tracked.
 */
#include "frontend/sound.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_graph.h"
#include "engine/world/world.h"
#include "engine/util/log.h"

namespace frontend {
namespace {

// 0.5 becomes 64; anything above 1 is held at 128, the mixer's full volume.
int MixerVolume(float v) { return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

/// The source that logged `entry`: on the object at its path, playing that clip.
engine::AudioSource* SourceOf(engine::World& world, const engine::AudioLogEntry& entry) {
    engine::SceneObject* o = world.graph().FindByPath(entry.source, nullptr);
    if (!o) return nullptr;
    std::vector<engine::AudioSource*> sources;
    o->GetComponents(sources);
    for (engine::AudioSource* s : sources)
        if (s->clip && s->clip->name == entry.clip && s->IsPlaying()) return s;
    return nullptr;
}

}  // namespace

std::unique_ptr<SoundPlayer> SoundPlayer::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SoundPlayer>(new SoundPlayer());
}

SoundPlayer::~SoundPlayer() {
    // Channels read the clips' memory, so they are halted before the chunks are freed and the
    // device is closed.
    Mix_HaltChannel(-1);
    for (auto& [key, clip] : clips_) Mix_FreeChunk(clip.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* SoundPlayer::driver() const {
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "none";
}

Mix_Chunk* SoundPlayer::ChunkFor(Sound sound, float pitch) {
    // Pitch is rounded to hundredths so close values share a clip: 1.004 and 1.0 both give 100.
    // The sign is dropped, and the limits match those in Resample.
    const int hundredths = std::clamp(static_cast<int>(std::lround(std::abs(pitch) * 100)), 5, 2000);
    Clip& clip = clips_[{sound, hundredths}];
    if (!clip.chunk) {
        std::vector<int16_t> mono = Resample(Synthesize(sound), hundredths / 100.0f);
        clip.stereo.resize(mono.size() * 2);
        for (size_t i = 0; i < mono.size(); ++i) clip.stereo[2 * i] = clip.stereo[2 * i + 1] = mono[i];
        // The chunk points into clip.stereo without copying it, so the vector must not be resized
        // afterwards; the map keeps the entry in place as others are added.
        clip.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.stereo.data()),
                                       static_cast<Uint32>(clip.stereo.size() * sizeof(int16_t)));
    }
    return clip.chunk;
}

int SoundPlayer::Play(Mix_Chunk* chunk, bool loop, float volume) {
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return -1;  // every channel busy: this sound is dropped
    // A channel keeps the volume of the sound before it, so it is set at each start.
    Mix_Volume(channel, MixerVolume(volume));
    ++started_;
    return channel;
}

// The channel may have been given to another sound since, so the chunk is compared too. A paused
// channel still counts as playing.
bool SoundPlayer::StillOurs(const Playing& p) const {
    return Mix_Playing(p.channel) && Mix_GetChunk(p.channel) == p.chunk;
}

int SoundPlayer::VolumeOf(const engine::AudioSource& source) const {
    for (const Playing& p : sources_)
        if (p.source.get() == &source && StillOurs(p)) return Mix_Volume(p.channel, -1);
    return -1;
}

void SoundPlayer::Update(engine::World& world) {
    engine::AudioSystem& audio = world.audio();
    if (world.paused() != paused_) {
        paused_ = world.paused();
        if (paused_) Mix_Pause(-1);
        else Mix_Resume(-1);
    }
    // Channels that finished (or that another sound took over) are forgotten before new sounds pick channels.
    std::erase_if(sources_, [&](const Playing& p) { return !StillOurs(p); });
    const bool first = std::exchange(firstUpdate_, false);
    for (const engine::AudioLogEntry& e : audio.log().Since(logMark_)) {
        Mix_Chunk* chunk = ChunkFor(SoundFor(e.clip, e.channel == engine::AudioChannel::Music), e.pitch);
        if (e.oneShot) {
            // On the first update the log may hold earlier frames' one-shots: they are over.
            if (first && e.frame < world.time().frameCount) continue;
            // A one-shot's volume is fixed here; later mix changes do not reach it.
            Play(chunk, false, e.volume * audio.mix().Gain(e.channel));
            continue;
        }
        engine::AudioSource* source = SourceOf(world, e);
        if (!source) continue;  // stopped again since (a source still playing is picked up late, from the start)
        // Halting and forgetting the old channel first keeps a source to one channel when it plays
        // again.
        for (const Playing& p : sources_)
            if (p.source.get() == source) Mix_HaltChannel(p.channel);
        std::erase_if(sources_, [&](const Playing& p) { return p.source.get() == source; });
        int channel = Play(chunk, e.loop, source->EffectiveVolume());
        if (channel >= 0) sources_.push_back({engine::Ref<engine::AudioSource>(source), channel, chunk});
    }
    logMark_ = audio.log().Mark();
    std::erase_if(sources_, [&](const Playing& p) {
        const engine::AudioSource* s = p.source.get();
        if (s && s->IsPlaying() && StillOurs(p)) {
            Mix_Volume(p.channel, MixerVolume(s->EffectiveVolume()));
            return false;
        }
        // Halted only while it still plays this chunk, or a different sound that took the channel
        // would be cut off.
        if (StillOurs(p)) Mix_HaltChannel(p.channel);
        return true;
    });
}

}  // namespace frontend
