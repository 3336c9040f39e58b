/*
 * Passes vibration presets through one Play method, which drops them while isHapticOn is false and
 * otherwise sends them to a device shared by the whole program.
 */
#include "src/services/haptics_manager.h"

#include "engine/world/api.h"
#include "engine/core/registry.h"
#include "src/game/kept_singleton.h"

ENGINE_ENUM(HapticPreset, {{"Selection", 0}, {"LightImpact", 1}, {"RigidImpact", 2}});

void HapticsManager::Reflect(engine::ClassBuilder<HapticsManager>& c) {
    c.Field("isHapticOn", &HapticsManager::isHapticOn)
        .Method("SelectionVibrate", &HapticsManager::SelectionVibrate)
        .Method("LightVibrate", &HapticsManager::LightVibrate)
        .Method("RigidVibrate", &HapticsManager::RigidVibrate);
}
ENGINE_REGISTER(HapticsManager, "HapticsManager");

namespace {
HapticsDevice* g_device = nullptr;
}

HapticsManager* HapticsManager::Instance() {
    static engine::Ref<HapticsManager> cache;
    return engine::FindInstance(cache);
}

RecordedHaptics& HapticsManager::Recorder() {
    static RecordedHaptics recorder;
    return recorder;
}

// Chosen afresh for each preset, so SetDevice takes effect from the next one. The pointer is not
// owned: a device must stay alive until SetDevice replaces it or passes null.
HapticsDevice& HapticsManager::Device() { return g_device ? *g_device : Recorder(); }

void HapticsManager::SetDevice(HapticsDevice* device) { g_device = device; }

void HapticsManager::OnCreate() { KeepFirstInstance(*this); }

void HapticsManager::Play(HapticPreset preset) {
    if (isHapticOn) Device().Play(preset);
}
