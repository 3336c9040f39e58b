// SettingsView: the HUD's settings screen with three switches, sound effects, music and haptics. The live
// settings are the audio mix (effects and music mute, engine/audio) and the kept HapticsManager's isHapticOn;
// they live for the whole process, so a switch takes effect at once in every scene. The store remembers them
// for the next launch ("SETTINGS_SOUND_ON", "SETTINGS_MUSIC_ON", "SETTINGS_HAPTICS_ON", 1 or 0): they are
// applied when the view starts, and whatever changes them (this view, the debug panel's haptics button) is
// stored while the view runs. Each button's label shows its setting.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"

class SettingsView : public engine::Component {
public:
    static constexpr const char* kSoundKey = "SETTINGS_SOUND_ON";
    static constexpr const char* kMusicKey = "SETTINGS_MUSIC_ON";
    static constexpr const char* kHapticsKey = "SETTINGS_HAPTICS_ON";

    static void Reflect(engine::ClassBuilder<SettingsView>& c);

    engine::Ref<engine::Button> soundButton;
    engine::Ref<engine::Button> musicButton;
    engine::Ref<engine::Button> hapticsButton;

    void OnStart() override;
    void OnUpdate() override;

    void ToggleSound();
    void ToggleMusic();
    void ToggleHaptics();
};
