/*
 * Keeps three on/off settings in step between their live owners, the key-value store and the
 * button labels. A table gives each setting a getter and a setter, so starting, toggling and the
 * per-frame check share the same code. OnStart moves stored values to the live owners; after that
 * the live value leads, and OnUpdate writes any difference back to the store.
 */
#include "src/ui/settings_view.h"

#include <optional>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/ui/label.h"
#include "src/services/haptics_manager.h"

void SettingsView::Reflect(engine::ClassBuilder<SettingsView>& c) {
    c.Field("soundButton", &SettingsView::soundButton)
        .Field("musicButton", &SettingsView::musicButton)
        .Field("hapticsButton", &SettingsView::hapticsButton)
        .Method("ToggleSound", &SettingsView::ToggleSound)
        .Method("ToggleMusic", &SettingsView::ToggleMusic)
        .Method("ToggleHaptics", &SettingsView::ToggleHaptics);
}
ENGINE_REGISTER(SettingsView, "SettingsView");

namespace {

engine::AudioMix& Mix() { return engine::World::Current().audio().mix(); }

/// One switch: where its live value is, its store key and its button text.
struct Setting {
    const char* key;
    const char* caption;
    std::optional<bool> (*get)();  ///< none when its owner is missing (no haptics manager in the scene)
    void (*set)(bool);
};

// The order must match the enum below and the button array in OnUpdate, which both index this
// table. The mix holds mute flags, so sound and music are negated on the way in and out.
const Setting kSettings[] = {
    {SettingsView::kSoundKey, "Sound effects", [] { return std::optional<bool>(!Mix().effectsMuted); },
     [](bool on) { Mix().effectsMuted = !on; }},
    {SettingsView::kMusicKey, "Music", [] { return std::optional<bool>(!Mix().musicMuted); },
     [](bool on) { Mix().musicMuted = !on; }},
    {SettingsView::kHapticsKey, "Haptics",
     [] {
         HapticsManager* haptics = HapticsManager::Instance();
         return haptics ? std::optional<bool>(haptics->isHapticOn) : std::nullopt;
     },
     [](bool on) {
         if (HapticsManager* haptics = HapticsManager::Instance()) haptics->isHapticOn = on;
     }},
};
enum { kSound, kMusic, kHaptics };

// A missing key reads as 1, so a setting never stored counts as on.
bool Stored(const Setting& s) { return engine::Store().GetInt(s.key, 1) != 0; }

void Toggle(const Setting& s) {
    // With no live owner nothing is flipped or stored. Otherwise a setting that is on is set to
    // false and stored as 0.
    if (std::optional<bool> on = s.get()) {
        s.set(!*on);
        engine::Store().SetInt(s.key, *on ? 0 : 1);
    }
}

}  // namespace

void SettingsView::OnStart() {
    for (const Setting& s : kSettings)
        if (engine::Store().HasKey(s.key)) s.set(Stored(s));
    auto bind = [this](const engine::Ref<engine::Button>& button, void (SettingsView::*toggle)()) {
        if (button) button->AddListener(this, [this, toggle] { (this->*toggle)(); });
    };
    bind(soundButton, &SettingsView::ToggleSound);
    bind(musicButton, &SettingsView::ToggleMusic);
    bind(hapticsButton, &SettingsView::ToggleHaptics);
}

void SettingsView::OnUpdate() {
    const engine::Ref<engine::Button>* buttons[] = {&soundButton, &musicButton, &hapticsButton};
    for (int i = 0; i < 3; ++i) {
        std::optional<bool> on = kSettings[i].get();
        // Writes only on a difference, which avoids a store write every frame. A live value of off
        // with no key stored differs from the default 1, so 0 is written once.
        if (on && *on != Stored(kSettings[i])) engine::Store().SetInt(kSettings[i].key, *on ? 1 : 0);
        engine::Label* label = *buttons[i] ? (*buttons[i])->GetComponent<engine::Label>() : nullptr;
        // A setting without an owner shows ": -", for example "Haptics: -".
        if (label) label->text = std::string(kSettings[i].caption) + (on ? (*on ? ": On" : ": Off") : ": -");
    }
}

void SettingsView::ToggleSound() { Toggle(kSettings[kSound]); }
void SettingsView::ToggleMusic() { Toggle(kSettings[kMusic]); }
void SettingsView::ToggleHaptics() { Toggle(kSettings[kHaptics]); }
