// Generated clips and the player that follows the scene's audio through SDL2_mixer, on SDL's dummy audio
// driver: every call works and nothing is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/world/api.h"
#include "frontend/sound.h"
#include "support/world_fixture.h"

using frontend::Sound;

namespace {

// The order matters: the tempo table in the first test is matched to this list by index.
constexpr Sound kMusic[] = {Sound::Music, Sound::MusicSea, Sound::MusicPort, Sound::MusicChase};
// Kept by hand, so a new Sound is not checked by the clip test until it is added here. The four
// music loops belong to it as well.
constexpr Sound kAll[] = {Sound::Pickup,  Sound::CashIn, Sound::Spend,      Sound::Sword,    Sound::Gun,
                          Sound::Cannon,  Sound::LevelUp, Sound::Key,       Sound::Lighthouse, Sound::Music,
                          Sound::MusicSea, Sound::MusicPort, Sound::MusicChase, Sound::Click};

TEST(Synth, EveryClipIsAudibleUnclippedAndStartsAndEndsSilent) {
    for (Sound s : kAll) {
        // Adds the clip's name to each failure inside the loop, which would otherwise not say
        // which sound it was.
        SCOPED_TRACE(frontend::SoundName(s));
        std::vector<int16_t> pcm = frontend::Synthesize(s);
        // Stops the test on a clip that is too short, so the loop over 20 samples at both ends
        // stays within the vector.
        ASSERT_GT(pcm.size(), 1000u);
        int peak = 0;
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000) << "loud enough to hear";
        EXPECT_LE(peak, 32767 * 0.91) << "headroom under full scale";
        // No click at either end: the first and last few milliseconds fade in and out.
        for (size_t i = 0; i < 20; ++i) {
            EXPECT_LT(std::abs(pcm[i]), 2500) << "sample " << i;
            EXPECT_LT(std::abs(pcm[pcm.size() - 1 - i]), 2500) << "sample -" << i;
        }
        // Music loops are exempt from the two second limit; they are checked for an exact length
        // below.
        if (std::find(std::begin(kMusic), std::end(kMusic), s) == std::end(kMusic)) {
            EXPECT_LT(pcm.size(), 2u * frontend::kSampleRate) << "effects are short";
        }
    }
    // Each place's loop is eight bars of four beats at its own tempo, to the sample.
    const float tempo[] = {112, 84, 126, 148};
    for (size_t i = 0; i < std::size(kMusic); ++i)
        EXPECT_EQ(frontend::Synthesize(kMusic[i]).size(),
                  static_cast<size_t>(8 * 4 * 60.0f / tempo[i] * frontend::kSampleRate))
            << frontend::SoundName(kMusic[i]);
    // Synthesis must not depend on state that changes between calls, such as a running random
    // generator.
    EXPECT_EQ(frontend::Synthesize(Sound::Gun), frontend::Synthesize(Sound::Gun)) << "the same every time";
}

TEST(Synth, PitchPlaysFasterOrSlower) {
    std::vector<int16_t> pcm = frontend::Synthesize(Sound::Key);
    // The factor divides the length: 2 halves it and 0.5 doubles it, to within one sample of
    // rounding. A factor of 1 has to return the samples unchanged.
    EXPECT_NEAR(static_cast<double>(frontend::Resample(pcm, 2).size()), pcm.size() / 2.0, 1);
    EXPECT_NEAR(static_cast<double>(frontend::Resample(pcm, 0.5f).size()), pcm.size() * 2.0, 1);
    EXPECT_EQ(frontend::Resample(pcm, 1), pcm);
    std::vector<int16_t> fast = frontend::Resample(pcm, 2);
    EXPECT_EQ(fast[100], pcm[200]) << "every other sample";
}

// Names match by whole words, whatever their style: "monkey" contains "key" and still gets the
// click. The music flag matters when no word fits, so "anything" becomes the general music, while
// "harbourTheme" keeps its own place's tune even with the flag set.
TEST(Synth, ClipNamesFromTheGameDataPickTheirSounds) {
    struct Case {
        const char* clip;
        bool music;
        Sound sound;
    } cases[] = {
        {"sfx_pickup", false, Sound::Pickup},     {"sfx_cash_in", false, Sound::CashIn},
        {"CashIn", false, Sound::CashIn},          {"sfx_spend", false, Sound::Spend},
        {"sfx_swing_1", false, Sound::Sword},      {"Swing2", false, Sound::Sword},
        {"sfx_gun_shot", false, Sound::Gun},       {"cannonShot", false, Sound::Cannon},
        {"sfx_levelup", false, Sound::LevelUp},    {"level_up", false, Sound::LevelUp},
        {"sfx_key", false, Sound::Key},            {"sfx_lighthouse", false, Sound::Lighthouse},
        {"music_island", false, Sound::Music},     {"Theme", false, Sound::Music},
        {"anything", true, Sound::Music},          {"monkey", false, Sound::Click},
        {"music_sea", false, Sound::MusicSea},     {"music_port", false, Sound::MusicPort},
        {"music_minigame", false, Sound::MusicChase}, {"harbourTheme", true, Sound::MusicPort},
        {"", false, Sound::Click},
    };
    for (const Case& c : cases) EXPECT_EQ(frontend::SoundFor(c.clip, c.music), c.sound) << c.clip;
}

// Runs a world together with a real SoundPlayer. Tests change sources or the mix, run frames so
// the player can follow, then read back its channels and volumes; a change shows only after the
// player's next Update.
class SoundPlayerTest : public test::WorldTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        // The silent driver, unless SDL_AUDIODRIVER names another: these tests need no speakers.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        std::string error;
        // The driver hint has to be set before this, since opening the player is what starts the
        // audio device.
        player = frontend::SoundPlayer::Open(error);
        ASSERT_TRUE(player) << error;
    }
    void TearDown() override {
        // The player goes before the world whose sources it follows.
        player.reset();
        test::WorldTest::TearDown();
    }
    /// Frames with the player following them, as the front end does at step 11.
    void Frames(int n) {
        // Update runs inside each frame through the callback, so the player sees the sources as
        // they stand at that point. A frame is a thirtieth of a second, which the clip lengths
        // below are measured against.
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 30, [this] { player->Update(*world); });
    }
    engine::AudioSource* Source(const char* clip, bool loop, engine::AudioChannel channel) {
        auto* s = engine::CreateObject("Speaker")->AddComponent<engine::AudioSource>();
        // Each test starts the source itself, so that it controls the frame in which the sound
        // begins.
        s->playOnAwake = false;
        s->clip = world->audio().clips().Find(clip);
        s->loop = loop;
        s->channel = channel;
        return s;
    }
    std::unique_ptr<frontend::SoundPlayer> player;
};

TEST_F(SoundPlayerTest, SourcesHoldTheirChannelWhilePlayingAtTheMixedVolume) {
    engine::AudioSource* music = Source("Theme", true, engine::AudioChannel::Music);
    music->volume = 0.8f;
    music->Play();
    Frames(1);
    EXPECT_EQ(player->sourceChannels(), 1);
    // 0.8 x 128 is 102.4, cut to 102. With the music setting at 0.5 as well it is 51.2, which
    // gives 51.
    EXPECT_EQ(player->VolumeOf(*music), 102) << "0.8 of the mixer's 128";
    world->audio().mix().musicVolume = 0.5f;
    Frames(1);
    EXPECT_EQ(player->VolumeOf(*music), 51) << "the settings' music volume applies at once";
    world->audio().mix().musicMuted = true;
    Frames(1);
    // Muted music keeps its channel at volume 0, unlike a stopped source, which has no channel and
    // reports -1.
    EXPECT_EQ(player->VolumeOf(*music), 0);
    world->audio().mix().musicMuted = false;

    music->Play();  // a restart takes the same single channel
    Frames(1);
    EXPECT_EQ(player->sourceChannels(), 1);
    music->Stop();
    Frames(1);
    EXPECT_EQ(player->sourceChannels(), 0);
    EXPECT_EQ(player->VolumeOf(*music), -1);

    music->Play();
    Frames(1);
    // The music pointer must not be used after this; the remaining check asks the player for its
    // total only.
    engine::Destroy(&music->object());
    Frames(2);
    EXPECT_EQ(player->sourceChannels(), 0) << "a destroyed source's sound ends with it";
}

TEST_F(SoundPlayerTest, ClipsEndWithTheirSourceAndOneShotsPlayOnce) {
    engine::AudioSource* swing = Source("Swing1", false, engine::AudioChannel::Effects);  // 0.4 s
    swing->Play();
    Frames(1);
    EXPECT_EQ(player->sourceChannels(), 1);
    // Thirteen frames in all, about 0.43 seconds, just past the clip's 0.4.
    Frames(12);
    EXPECT_EQ(player->sourceChannels(), 0) << "the source stops playing after its clip's length";

    // The count is a running total that already includes the swing above, so the checks compare
    // against it.
    const int before = player->started();
    swing->PlayOneShot(world->audio().clips().Find("Swing2"), 0.5f);
    // The same clip twice in one frame must start two sounds; equal entries are not merged.
    swing->PlayOneShot(world->audio().clips().Find("Swing2"), 0.5f);
    Frames(1);
    EXPECT_EQ(player->started(), before + 2);
    Frames(1);
    EXPECT_EQ(player->started(), before + 2) << "each entry of the log plays once";
    EXPECT_EQ(player->sourceChannels(), 0) << "one-shots do not hold the source";
}

TEST_F(SoundPlayerTest, PausingTheWorldPausesTheSound) {
    Source("Theme", true, engine::AudioChannel::Music)->Play();
    Frames(1);
    world->SetPaused(true);
    // Called directly, without a frame, so the player notices the pause by itself.
    player->Update(*world);
    EXPECT_TRUE(player->paused());
    // Mix_Playing also counts channels that are paused, so the two counts agree when none is left
    // running.
    EXPECT_EQ(Mix_Paused(-1), Mix_Playing(-1)) << "every playing channel is paused";
    world->SetPaused(false);
    Frames(1);
    EXPECT_FALSE(player->paused());
    EXPECT_EQ(Mix_Paused(-1), 0);
    // The source kept its channel through the pause instead of starting on a second one.
    EXPECT_EQ(player->sourceChannels(), 1);
}

}  // namespace
