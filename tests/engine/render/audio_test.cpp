/*
 * Checks sound playback without listening to it: the tests start sounds through AudioSource
 * components and then read the world's AudioLog, where each accepted play leaves an entry. Clips
 * are looked up by name in the world's audio library, and Step moves time on for swing events and
 * for sounds running out. The later tests cover refused plays, the mix volumes and the log's
 * limited capacity.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/world/api.h"
#include "engine/util/log.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

class AudioTest : public test::WorldTest {
protected:
    AudioSource* Source(const char* name, SceneObject* parent = nullptr) {
        auto* s = CreateObject(name, parent)->AddComponent<AudioSource>();
        // Switched off so that the log holds only the sounds a test starts itself.
        s->playOnAwake = false;
        return s;
    }
    AudioClipRef Clip(const char* name) { return world->audio().clips().Find(name); }
    AudioLog& Log() { return world->audio().log(); }
};

}  // namespace

// The sword swing: each swing's hit moment plays one random swing sound at volume 0.4 and a random pitch.
TEST_F(AudioTest, OneSoundPerSwingWithItsVolumeAndPitch) {
    SceneObject* officer = CreateObject("Officer");
    auto* animator = officer->AddComponent<Animator>();
    AudioSource* sword = Source("Sword", officer);
    AnimationClipRef swing = world->animation().clips().Find("Sword");
    const AudioClipRef sounds[] = {Clip("Swing1"), Clip("Swing2")};
    std::vector<float> pitches;
    for (int i = 0; i < 3; ++i) {
        animator->Play(swing, 1, 0.1f, true, 2.5f).At(0.35f, [&] {
            // The pitch is set before PlayOneShot because the log entry takes the source's pitch
            // at that moment. The list is still short by one here, so the swings get 0.5, 0.75 and
            // 1.
            sword->pitch = 0.5f + 0.25f * static_cast<float>(pitches.size());
            pitches.push_back(sword->pitch);
            // The list has grown by now, so the index runs 1, 0, 1 and the clips are Swing2,
            // Swing1, Swing2.
            sword->PlayOneShot(sounds[pitches.size() % 2], 0.4f);
        });
        // 12 frames are 0.4 s, longer than the 0.32 s swing, so each swing ends before the next
        // one starts.
        Step(12, 1.0 / 30);
    }
    ASSERT_EQ(Log().Count(), 3);
    for (size_t i = 0; i < 3; ++i) {
        const AudioLogEntry& e = Log().Entries()[i];
        EXPECT_TRUE(e.oneShot);
        EXPECT_FLOAT_EQ(e.volume, 0.4f);
        EXPECT_FLOAT_EQ(e.pitch, pitches[i]);
        EXPECT_EQ(e.clip, i % 2 ? "Swing1" : "Swing2");
        EXPECT_EQ(e.source, "/Officer/Sword");
        // The hit is due at 0.35 x 0.32 = 0.112 s. Three frames reach only 0.1 s and the fourth
        // 0.133 s, so the entries fall on frames 4, 16 and 28.
        EXPECT_EQ(e.frame, static_cast<int64_t>(12 * i + 4)) << "0.35 of a 0.32 s swing: the fourth frame";
        EXPECT_NEAR(e.time, (12 * i + 4) / 30.0, 1e-5);
    }
    EXPECT_FALSE(sword->IsPlaying()) << "one-shots leave the source's own playback alone";
}

TEST_F(AudioTest, PlaybackRunsOnUnscaledTimeForLengthOverPitch) {
    AudioSource* s = Source("Speaker");
    s->clip = Clip("Swing2");  // 0.5 s
    s->pitch = 2;
    s->volume = 0.8f;
    s->Play();
    Time::SetTimeScale(0);
    Step(7, 0.025);
    EXPECT_TRUE(s->IsPlaying()) << "0.175 s of the 0.25 s it lasts at pitch 2";
    // Brings the total to 11 x 0.025 = 0.275 s, just past the 0.25 s length.
    Step(4, 0.025);
    EXPECT_FALSE(s->IsPlaying()) << "sounds go on at time scale 0";
    Time::SetTimeScale(1);

    s->loop = true;
    s->Play();
    // 5 s is twenty times the 0.25 s length, so only looping can keep it playing.
    Step(100, 0.05);
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    // One entry per Play call: the repeats of the loop add none.
    ASSERT_EQ(Log().Count("Swing2"), 2);
    EXPECT_FALSE(Log().Entries()[0].loop);
    EXPECT_TRUE(Log().Entries()[1].loop);
    EXPECT_FLOAT_EQ(Log().Entries()[1].volume, 0.8f);
}

TEST_F(AudioTest, DisabledSourcesAndMissingClipsMakeNoSound) {
    LogCapture logs;
    AudioSource* s = Source("Speaker");
    s->clip = Clip("Swing1");
    s->SetEnabled(false);
    s->Play();
    s->PlayOneShot(Clip("Swing1"));
    s->SetEnabled(true);
    s->PlayOneShot(nullptr);
    EXPECT_EQ(Log().total(), 0u);
    // One warning for each refused call: Play and PlayOneShot while disabled, then the null clip
    // while enabled.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "AudioSource /Speaker"), 3);

    s->Play();
    s->object().SetActive(false);
    EXPECT_FALSE(s->IsPlaying()) << "deactivating stops the source";
    EXPECT_EQ(Log().total(), 1u);
}

TEST_F(AudioTest, MusicFromDataPlaysOnAwakeThroughTheMix) {
    SceneObject* props = Instantiate(TemplateRef{"fixture_props"});
    auto* music = props->GetComponent<AudioSource>();
    ASSERT_TRUE(music->IsPlaying());
    ASSERT_EQ(Log().Count("Theme"), 1);
    EXPECT_EQ(Log().Entries().back().channel, AudioChannel::Music);
    EXPECT_TRUE(Log().Entries().back().loop);

    AudioMix& mix = world->audio().mix();
    mix.musicVolume = 0.6f;
    mix.effectsVolume = 0.3f;
    // The source's own 0.5 times the music volume. The mix was changed after playback began, so
    // the volume is worked out on request and not fixed at the start.
    EXPECT_FLOAT_EQ(music->EffectiveVolume(), 0.5f * 0.6f);
    mix.musicMuted = true;
    EXPECT_FLOAT_EQ(music->EffectiveVolume(), 0);
    EXPECT_FLOAT_EQ(mix.Gain(AudioChannel::Effects), 0.3f) << "muting music leaves effects";
}

TEST_F(AudioTest, TheLogKeepsTheLatestEntriesAndCountsAll) {
    AudioSource* s = Source("Speaker");
    const uint64_t mark = Log().Mark();
    for (size_t i = 0; i < AudioLog::kCapacity + 5; ++i) s->PlayOneShot(Clip(i % 2 ? "Swing1" : "Swing2"));
    EXPECT_EQ(Log().total(), AudioLog::kCapacity + 5);
    EXPECT_EQ(Log().Entries().size(), AudioLog::kCapacity);
    // Numbering starts at 1, so once the five oldest entries are dropped the first one left is 6.
    EXPECT_EQ(Log().Entries().front().seq, 6u);
    // Since returns the entries after the given mark: of capacity + 5 plays, the last three.
    EXPECT_EQ(Log().Since(mark + AudioLog::kCapacity + 2).size(), 3u);
    // Count sees only the entries still kept. The clips alternate, so half of them are Swing1,
    // given an even capacity.
    EXPECT_EQ(Log().Count("Swing1"), static_cast<int>(AudioLog::kCapacity / 2));
}
