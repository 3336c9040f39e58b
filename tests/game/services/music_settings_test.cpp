// Background music from the effects registry's settings, and the HUD's settings view: its switches act at
// once in every scene, survive a restart and agree with whatever else switches haptics.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/world/api.h"
#include "engine/time/time.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "game/scenarios/session.h"
#include "src/player/fx_manager.h"
#include "src/services/haptics_manager.h"
#include "src/services/music_player.h"

TEST(Music, TheSceneStartsItsLoopingMusicOnTheMusicChannelOnlyWhenTheRegistrySaysSo) {
    // Each pass builds a fresh world, so the play log and the object search see nothing of the
    // other setting.
    for (bool play : {true, false}) {
        SCOPED_TRACE(play ? "playMusic on" : "playMusic off");
        engine::LogCapture log;
        auto world = gametest::MakeWorld();
        // The clip lasts 90 s; the run further down is timed to outlast it.
        engine::AudioClipRef theme = world->audio().clips().Add({"Theme", 90});
        auto* fx = engine::CreateObject("FX")->AddComponent<FXManager>();
        fx->playMusic = play;
        fx->musicVolume = 0.4f;
        fx->levelMusic = theme;
        auto* player = engine::CreateObject("Music")->AddComponent<MusicPlayer>();
        gametest::Step(*world, 2);

        engine::SceneObject* music = engine::FindObject("MusicObject");
        EXPECT_EQ(world->audio().log().Count("Theme"), play ? 1 : 0);
        if (!play) {
            // Switched off, no music object is made at all, rather than a silent one.
            EXPECT_EQ(music, nullptr);
            continue;
        }
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(player->musicObj.get(), music);
        EXPECT_FALSE(music->IsKept()) << "each scene starts its own music";
        auto* source = music->GetComponent<engine::AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->loop);
        EXPECT_FLOAT_EQ(source->volume, 0.4f);
        EXPECT_EQ(source->channel, engine::AudioChannel::Music);
        // 3000 frames at 30 a second are 100 s, 10 s more than the clip, so only a looping source
        // can still be playing.
        gametest::Step(*world, 30 * 100);
        EXPECT_TRUE(source->IsPlaying()) << "still playing past the clip's length";
        world->audio().mix().musicMuted = true;
        EXPECT_EQ(source->EffectiveVolume(), 0) << "the music setting applies to it";
    }
}

namespace {

// Runs the real game through a session. The log capture is declared before the session, so it is
// there while the session starts and outlives it. The haptics manager is created in the session's
// world, so the pointer is good only until Restart().
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        // Made before the scene loads and used after later loads too, which works because the
        // manager's object is kept across scenes.
        haptics = engine::CreateObject("Haptics")->AddComponent<HapticsManager>();
        session.Load("HcGame_LVL1");
        session.Step(20);
    }
    // Needs the game view on screen with its button clickable, since Click fails the test
    // otherwise. The 20 frames, about 0.67 s, give the settings view time to come up.
    void Open() {
        session.Click("/HUD/Views/GameView/SettingsButton");
        session.Step(20);
    }
    std::string Caption(const std::string& button) {
        return session.Field("/HUD/Views/SettingsView/Panel/" + button, "Label", "text").AsString();
    }
    // Asks the session each time because Restart() replaces the runner and its world; a reference
    // held across a restart would dangle.
    engine::AudioMix& Mix() { return session.runner().world().audio().mix(); }
    /// The clip the scene's music plays, or empty when it plays nothing.
    std::string Playing() {
        engine::SceneObject* music = engine::FindObject("MusicObject");
        auto* source = music ? music->GetComponent<engine::AudioSource>() : nullptr;
        return source && source->IsPlaying() && source->clip ? source->clip->name : std::string();
    }

    engine::LogCapture log;
    gametest::Session session;
    HapticsManager* haptics = nullptr;
};

}  // namespace

TEST_F(Settings, EverySceneOfTheGamePlaysItsOwnTrackAndTheMusicSwitchStopsAndStartsItAtOnce) {
    const std::pair<const char*, const char*> tracks[] = {
        {"HcGame_LVL1", "music_island"},     {"HcGame_Port", "music_port"},          {"HcGame_OpenSea", "music_sea"},
        {"HcGame_CarChase", "music_minigame"}, {"HcGame_Speedway", "music_minigame"},
    };
    // The scenes follow one another in the same session, so each one must also end the track of
    // the scene before it.
    for (const auto& [scene, track] : tracks) {
        session.Load(scene);
        session.Step(2);
        EXPECT_EQ(Playing(), track) << scene;
    }

    session.Load("HcGame_LVL1");
    // The loop ended in another scene, so the first level gets its 20 frames again before the
    // settings button is clicked.
    session.Step(20);
    Open();
    session.Click("/HUD/Views/SettingsView/Panel/MusicButton");
    session.Step(1);
    EXPECT_EQ(Playing(), "") << "off: the music stops at once";
    session.Load("HcGame_OpenSea");
    session.Step(2);
    EXPECT_EQ(Playing(), "") << "and stays off in the next scene";
    // A cold start on the same save folder: the switch can only come back from what was stored.
    session.Restart();
    session.Load("HcGame_LVL1");
    session.Step(20);
    EXPECT_EQ(Playing(), "") << "and at the next launch";
    // Playing() tells only what plays now. The play log belongs to the new world and would also
    // show a track that started and was stopped within the first frames.
    EXPECT_EQ(session.runner().world().audio().log().Count("music_island"), 0) << "not even for a frame";
    Open();
    session.Click("/HUD/Views/SettingsView/Panel/MusicButton");
    session.Step(1);
    EXPECT_EQ(Playing(), "music_island") << "on again: it starts again";
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Settings, TheSwitchesActAtOnceAndEverySceneAndTheNextLaunchKeepThem) {
    EXPECT_EQ(Caption("SoundButton"), "Sound effects: On");
    Open();
    EXPECT_NEAR(session.Field("/HUD/Views/SettingsView", "CanvasGroup", "alpha").AsDouble(), 1, 1e-4);
    EXPECT_EQ(engine::Time::TimeScale(), 0) << "the game waits while the settings are open";

    session.Click("/HUD/Views/SettingsView/Panel/SoundButton");
    // Checked before any frame is stepped, so the click itself has to change the mix. The captions
    // are read further down, after one frame.
    EXPECT_TRUE(Mix().effectsMuted) << "at once";
    session.Click("/HUD/Views/SettingsView/Panel/MusicButton");
    EXPECT_TRUE(Mix().musicMuted);
    session.Click("/HUD/Views/SettingsView/Panel/HapticsButton");
    EXPECT_FALSE(haptics->isHapticOn);
    // Emptied after the clicks, so only the call on the next line could leave a preset in it.
    HapticsManager::Recorder().played.clear();
    haptics->SelectionVibrate();
    EXPECT_TRUE(HapticsManager::Recorder().played.empty());
    session.Step(1);
    EXPECT_EQ(Caption("SoundButton"), "Sound effects: Off");
    EXPECT_EQ(Caption("MusicButton"), "Music: Off");
    EXPECT_EQ(Caption("HapticsButton"), "Haptics: Off");

    session.Click("/HUD/Views/SettingsView/Panel/BackButton");
    session.Step(20);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_NEAR(session.Field("/HUD/Views/GameView", "CanvasGroup", "alpha").AsDouble(), 1, 1e-4);

    session.Load("HcGame_Port");
    session.Step(2);
    EXPECT_TRUE(Mix().effectsMuted && Mix().musicMuted) << "in every scene";
    EXPECT_EQ(Caption("HapticsButton"), "Haptics: Off");

    session.Restart();
    // No scene has been loaded since the restart, so the stored settings are not applied yet. They
    // take effect with the load below, not with the start of the process.
    EXPECT_FALSE(Mix().effectsMuted) << "a new process starts with the default mix";
    // The old manager went with the old world. The new one starts switched on, so finding it off
    // after the load proves that the stored value was applied.
    haptics = engine::CreateObject("Haptics")->AddComponent<HapticsManager>();
    ASSERT_TRUE(haptics->isHapticOn);
    session.Load("HcGame_LVL1");
    session.Step(2);
    EXPECT_TRUE(Mix().effectsMuted && Mix().musicMuted) << "the stored settings";
    EXPECT_FALSE(haptics->isHapticOn);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Settings, HapticsSwitchedElsewhereShowInTheViewAndAreKeptToo) {
    haptics->isHapticOn = false;  // what the debug panel's haptics button does
    // The field was written directly, with no click to react to, so within one frame the view's
    // caption and the stored value have to follow the manager.
    session.Step(1);
    EXPECT_EQ(Caption("HapticsButton"), "Haptics: Off");
    EXPECT_EQ(session.Stored("SETTINGS_HAPTICS_ON").Get("value").AsInt(), 0);

    session.Load("HcGame_OpenSea");
    session.Step(20);
    EXPECT_FALSE(haptics->isHapticOn) << "the next scene keeps the switch";
    Open();
    session.Click("/HUD/Views/SettingsView/Panel/HapticsButton");
    EXPECT_TRUE(haptics->isHapticOn);
    // Switched through the view, the value is stored by the click itself, with no frame in
    // between.
    EXPECT_EQ(session.Stored("SETTINGS_HAPTICS_ON").Get("value").AsInt(), 1);
}
