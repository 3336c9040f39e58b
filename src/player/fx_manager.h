// FXManager: the scene's registry of effect templates, sounds, colours and pickup templates, and the one that
// scatters drops. One per scene (Instance finds it on first use); every scene holds the same registry, read
// from the shared part parts/fx_registry.json.
//
// SpawnPickupsAtPosition throws copies of a template out in short jumps; a pickup among them stays switched
// off (no flight) for its activation time, while contact with the player still counts. PlayOneShot is how
// every part plays a sound somewhere: a copy of `audioSource` under an object.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {
class AudioSource;
}

class FXManager : public engine::Component {
public:
    static constexpr float kDropScale = 1.25f;  ///< every drop is this much bigger than its template
    static constexpr float kShipDropScale = 4.5f;  ///< and this much again while the ship is the live controller

    static void Reflect(engine::ClassBuilder<FXManager>& c);
    static FXManager* Instance();

    engine::TemplateRef confettiBlast;
    engine::TemplateRef npcSpawn;
    engine::TemplateRef npcAllySpawn;
    engine::TemplateRef npcDespawn;
    engine::TemplateRef npcHit;
    engine::TemplateRef npcDeath;
    engine::TemplateRef walkingDust;
    engine::TemplateRef lootGlow;       ///< under a skull pickup
    engine::TemplateRef lootGlowGreen;  ///< under a cash pickup
    engine::TemplateRef cameraConfetti;
    engine::TemplateRef chestPoiPrefab;
    engine::TemplateRef npcBloodFx;
    engine::TemplateRef playerGunBullet;
    engine::TemplateRef onPlayerHitByGunFX;
    engine::TemplateRef onShipHitFX;
    engine::TemplateRef onShipDeathFX;
    std::string bountyBoardTasks;  ///< sprite names
    std::string shopSprite;
    std::string criminalSprite;
    engine::Color blueColor;
    engine::Color greenColor;
    engine::Color orangeColor;
    engine::TemplateRef cashPickup;   ///< a PickupBase template
    engine::TemplateRef skullPickup;  ///< a PickupBase template
    engine::TemplateRef rewardPrefab;
    engine::TemplateRef audioSource;  ///< copied under an object to play a one-shot sound there
    engine::AudioClipRef levelMusic;  ///< background music (MusicPlayer)
    bool playMusic = false;
    float musicVolume = 1;  ///< 0..1
    engine::AudioClipRef badgePickupSound;
    engine::AudioClipRef cashInSound;
    engine::AudioClipRef spendCashSound;
    std::vector<engine::AudioClipRef> swordSound;
    engine::AudioClipRef keySound;
    engine::AudioClipRef levelUpSound;
    engine::AudioClipRef lighthouseUnlockSound;

    /// `count` copies of `droppableObj` jump from `worldPosition` to random spots up to `randomStrength` away
    /// (x and z). A pickup among them credits `amountToGive` units (when `shouldGoToInventory`) and starts
    /// flying only `timeForPickupToActivate` unscaled seconds later.
    void SpawnPickupsAtPosition(const engine::TemplateRef& droppableObj, int count, engine::Vec3 worldPosition,
                                float randomStrength, float timeForPickupToActivate, bool shouldGoToInventory,
                                int amountToGive);
    /// A copy of the registry's effect `which` at `position` (under `parent` when given), destroyed after
    /// `lifetime` seconds when that is above 0; null without a registry or with an empty entry.
    static engine::SceneObject* SpawnEffect(engine::TemplateRef FXManager::* which, engine::Vec3 position,
                                            engine::SceneObject* parent = nullptr, float lifetime = 0);
    /// The same, raised 2 units and 8 times as large: how ship hits and sinkings show.
    static engine::SceneObject* SpawnBlast(engine::TemplateRef FXManager::* which, engine::Vec3 position);
    /// One random clip of swordSound at `volume` and a pitch drawn from 0.5..1.5, played on `source`, which is
    /// made once from audioSource under `owner` and kept for the next swings.
    static void PlaySwordSound(engine::Ref<engine::AudioSource>& source, engine::SceneObject& owner, float volume);
    /// A copy of rewardPrefab at `posSpawn`; null (logged) when there is none.
    engine::SceneObject* SpawnRewardPrefab(engine::Vec3 posSpawn);

    /// Plays `clip` once at `volume` from a copy of audioSource under `parent`; the copy is destroyed `lifetime`
    /// seconds later (never, for 0: it goes with its parent). Nothing without a clip or an audio source.
    void PlayOneShot(engine::SceneObject& parent, const engine::AudioClipRef& clip, float lifetime, float volume = 1);
};
