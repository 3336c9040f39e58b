// HapticsManager: short vibration presets on game moments, behind one on/off switch. The first instance is kept
// across scene loads; later ones destroy themselves. Presets go to a HapticsDevice; the desktop build has no
// vibration motor, so the default device records what would have played (tests and the bot read it).
#pragma once

#include <vector>

#include "engine/core/component.h"


enum class HapticPreset { Selection = 0, LightImpact = 1, RigidImpact = 2 };

/// Where presets are played. A platform with a motor supplies its own.
class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    virtual void Play(HapticPreset preset) = 0;
};

/// The default device: keeps every preset played, in order.
class RecordedHaptics : public HapticsDevice {
public:
    void Play(HapticPreset preset) override { played.push_back(preset); }
    std::vector<HapticPreset> played;
};

class HapticsManager : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<HapticsManager>& c);
    static HapticsManager* Instance();
    /// The device presets go to; a RecordedHaptics unless SetDevice chose another.
    static HapticsDevice& Device();
    static void SetDevice(HapticsDevice* device);  ///< null restores the recorder
    static RecordedHaptics& Recorder();

    bool isHapticOn = true;

    void OnCreate() override;

    void SelectionVibrate() { Play(HapticPreset::Selection); }
    void LightVibrate() { Play(HapticPreset::LightImpact); }
    void RigidVibrate() { Play(HapticPreset::RigidImpact); }

private:
    void Play(HapticPreset preset);
};
