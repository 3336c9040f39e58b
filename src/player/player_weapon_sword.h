// PlayerWeaponSword: the officer's sword. A swing plays the officer's interact clip on the action layer; 35 %
// of the way through it every NPC then in the front trigger takes a hit, and the swing gives one haptic
// pulse and one swing sound (one reused audio source on the sword, a random clip, random pitch).
#pragma once

#include "src/player/player_weapon.h"

namespace engine {
class AudioSource;
}

class PlayerWeaponSword : public PlayerWeapon {
public:
    static constexpr float kFadeIn = 0.1f;      ///< s
    static constexpr float kClipSpeed = 2.5f;
    static constexpr float kHitMoment = 0.35f;  ///< of the clip
    static constexpr float kSoundVolume = 0.4f;

    static void Reflect(engine::ClassBuilder<PlayerWeaponSword>& c);

    void Attack(const std::vector<engine::Ref<engine::SceneObject>>& targets) override;

private:
    void Swing();

    engine::Ref<engine::AudioSource> sound_;
};
