/*
 * Creates one looping music source when the component starts, then compares it on every update
 * with the music mute and plays or stops it to match.
 */
#include "src/services/music_player.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/world/api.h"
#include "src/player/fx_manager.h"

void MusicPlayer::Reflect(engine::ClassBuilder<MusicPlayer>& c) { c.Field("musicObj", &MusicPlayer::musicObj); }
ENGINE_REGISTER(MusicPlayer, "MusicPlayer");

void MusicPlayer::OnStart() {
    FXManager* fx = FXManager::Instance();
    if (!fx || !fx->playMusic || musicObj) return;
    musicObj = engine::CreateObject("MusicObject");
    auto* source = musicObj->AddComponent<engine::AudioSource>();
    // Playback is left to FollowSetting, which runs once the clip, volume and channel are set and
    // does not start the track while music is muted.
    source->playOnAwake = false;
    source->loop = true;
    source->volume = fx->musicVolume;
    source->clip = fx->levelMusic;
    source->channel = engine::AudioChannel::Music;
    FollowSetting(*source);
}

void MusicPlayer::OnUpdate() {
    if (engine::AudioSource* source = Source()) FollowSetting(*source);
}

engine::AudioSource* MusicPlayer::Source() const {
    return musicObj ? musicObj->GetComponent<engine::AudioSource>() : nullptr;
}

void MusicPlayer::FollowSetting(engine::AudioSource& source) {
    // Acts only when the setting and the source disagree, so the call on each update does not
    // restart a playing track.
    const bool wanted = !engine::World::Current().audio().mix().musicMuted;
    if (wanted && !source.IsPlaying())
        source.Play();
    else if (!wanted && source.IsPlaying())
        source.Stop();
}
