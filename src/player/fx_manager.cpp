/*
 * Creates the scene's drops, effects and one-shot sounds from templates held in one registry
 * component. Drops, rewards and plain sounds are made through an FXManager the caller already has,
 * while the static helpers look up the instance themselves and do nothing when there is none.
 * SpawnBlast builds on SpawnEffect, and the sword sound keeps its audio source with the caller
 * instead of making a copy per swing. Delayed work goes through the engine's timed destroy or a
 * tween call, so nothing here needs a per-frame update.
 */
#include "src/player/fx_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/world/api.h"
#include "engine/tween/tween.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "src/game/scene_context.h"
#include "src/player/pickup_base.h"
#include "src/player/player_controller_base.h"

void FXManager::Reflect(engine::ClassBuilder<FXManager>& c) {
    c.Field("confettiBlast", &FXManager::confettiBlast)
        .Field("npcSpawn", &FXManager::npcSpawn)
        .Field("npcAllySpawn", &FXManager::npcAllySpawn)
        .Field("npcDespawn", &FXManager::npcDespawn)
        .Field("npcHit", &FXManager::npcHit)
        .Field("npcDeath", &FXManager::npcDeath)
        .Field("walkingDust", &FXManager::walkingDust)
        .Field("lootGlow", &FXManager::lootGlow)
        .Field("lootGlowGreen", &FXManager::lootGlowGreen)
        .Field("cameraConfetti", &FXManager::cameraConfetti)
        .Field("chestPoiPrefab", &FXManager::chestPoiPrefab)
        .Field("npcBloodFx", &FXManager::npcBloodFx)
        .Field("playerGunBullet", &FXManager::playerGunBullet)
        .Field("onPlayerHitByGunFX", &FXManager::onPlayerHitByGunFX)
        .Field("onShipHitFX", &FXManager::onShipHitFX)
        .Field("onShipDeathFX", &FXManager::onShipDeathFX)
        .Field("bountyBoardTasks", &FXManager::bountyBoardTasks)
        .Field("shopSprite", &FXManager::shopSprite)
        .Field("criminalSprite", &FXManager::criminalSprite)
        .Field("blueColor", &FXManager::blueColor)
        .Field("greenColor", &FXManager::greenColor)
        .Field("orangeColor", &FXManager::orangeColor)
        .Field("cashPickup", &FXManager::cashPickup)
        .Field("skullPickup", &FXManager::skullPickup)
        .Field("rewardPrefab", &FXManager::rewardPrefab)
        .Field("audioSource", &FXManager::audioSource)
        .Field("levelMusic", &FXManager::levelMusic)
        .Field("playMusic", &FXManager::playMusic)
        .Field("musicVolume", &FXManager::musicVolume)
        .Field("badgePickupSound", &FXManager::badgePickupSound)
        .Field("cashInSound", &FXManager::cashInSound)
        .Field("spendCashSound", &FXManager::spendCashSound)
        .Field("swordSound", &FXManager::swordSound)
        .Field("keySound", &FXManager::keySound)
        .Field("levelUpSound", &FXManager::levelUpSound)
        .Field("lighthouseUnlockSound", &FXManager::lighthouseUnlockSound)
        .Method("SpawnPickupsAtPosition", &FXManager::SpawnPickupsAtPosition);
}
ENGINE_REGISTER(FXManager, "FXManager");

FXManager* FXManager::Instance() {
    static engine::Ref<FXManager> cache;
    return engine::FindInstance(cache);
}

// Each copy is created at the origin point, scaled, turned and sent jumping in the same pass; only
// the re-enabling of its pickup waits. A count of 0 or less spawns nothing.
void FXManager::SpawnPickupsAtPosition(const engine::TemplateRef& droppableObj, int count, engine::Vec3 worldPosition,
                                       float randomStrength, float timeForPickupToActivate, bool shouldGoToInventory,
                                       int amountToGive) {
    const SceneContext* scene = SceneContext::Instance();
    // Decided once for the whole batch from the live controller's type, not from the active area.
    bool atSea = scene && scene->pcBase && scene->pcBase->pcType == PlayerControllerType::Boat;
    engine::Random& random = engine::GlobalRandom();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* drop = engine::Instantiate(droppableObj, worldPosition, engine::Quat::Identity());
        if (!drop) {
            engine::log::Error("SpawnPickupsAtPosition: no template \"", droppableObj.name, "\"");
            // All copies share one template, so the first failure ends the batch and logs a single
            // error.
            return;
        }
        engine::Transform& t = drop->transform();
        // Multiplies the template's own scale: a drop of scale 1 becomes 1.25 on land and 1.25 x
        // 4.5 = 5.625 while the ship is live.
        t.SetLocalScale(t.localScale() * (atSea ? kDropScale * kShipDropScale : kDropScale));
        engine::Vec3 euler = t.eulerAngles();
        // Only the turn about the vertical axis is random; the template's tilt on x and z is kept.
        t.SetEulerAngles({euler.x, random.Range(0.0f, 360.0f), euler.z});
        // The two axes are drawn separately, so drops land in a square: with strength 2 around x =
        // 10, x falls between 8 and 12, and a corner lies about 2.8 units away. The extra 0.1 puts
        // the landing point slightly above the origin's height.
        engine::Vec3 landing{worldPosition.x + random.Range(-randomStrength, randomStrength), worldPosition.y + 0.1f,
                             worldPosition.z + random.Range(-randomStrength, randomStrength)};
        engine::tween::Jump(t, landing, 5, 1, 0.25f);

        PickupBase* pickup = drop->GetComponent<PickupBase>();
        // A template without a PickupBase is still scattered; it just has nothing to configure or
        // switch on later.
        if (!pickup) continue;
        pickup->SetEnabled(false);
        pickup->shouldGoToInventory = shouldGoToInventory;
        pickup->amountToGive = amountToGive;
        // The player can touch the pickup before the delay ends, so the callback holds a Ref and
        // checks it instead of keeping a raw pointer to an object that may be gone.
        engine::Ref<PickupBase> ref(pickup);
        engine::tween::DelayedCall(timeForPickupToActivate, [ref] {
            if (PickupBase* p = ref.get()) p->SetEnabled(true);
        }).SetTarget(*pickup);
    }
}

// The entry is passed as a pointer to member, such as &FXManager::npcHit, so callers need neither
// the instance nor their own check for an empty template. With a lifetime of 0 no removal is
// scheduled here.
engine::SceneObject* FXManager::SpawnEffect(engine::TemplateRef FXManager::* which, engine::Vec3 position,
                                            engine::SceneObject* parent, float lifetime) {
    FXManager* fx = Instance();
    if (!fx || (fx->*which).empty()) return nullptr;
    engine::SceneObject* effect = engine::Instantiate(fx->*which, position, engine::Quat::Identity(), parent);
    if (effect && lifetime > 0) engine::Destroy(effect, lifetime);
    return effect;
}

// Uses SpawnEffect's defaults, so the blast has no parent and no timed removal. The scale is set,
// not multiplied: a template of scale 2 also ends up at 8.
engine::SceneObject* FXManager::SpawnBlast(engine::TemplateRef FXManager::* which, engine::Vec3 position) {
    engine::SceneObject* blast = SpawnEffect(which, position);
    if (blast) {
        blast->transform().Translate({0, 2, 0});
        blast->transform().SetLocalScale(engine::Vec3::One() * 8);
    }
    return blast;
}

// The source is passed by reference because the copy made on the first swing is stored back into
// the caller's field, which later swings then reuse.
void FXManager::PlaySwordSound(engine::Ref<engine::AudioSource>& source, engine::SceneObject& owner, float volume) {
    FXManager* fx = Instance();
    if (!fx || fx->swordSound.empty()) return;
    if (!source && !fx->audioSource.empty()) {
        engine::SceneObject* copy = engine::Instantiate(fx->audioSource, &owner);
        source = copy ? copy->GetComponent<engine::AudioSource>() : nullptr;
    }
    engine::AudioSource* s = source.get();
    if (!s) {
        engine::log::Error(owner.Path(), ": no audio source for the sword's sound");
        return;
    }
    engine::Random& random = engine::GlobalRandom();
    s->pitch = random.Range(0.5f, 1.5f);
    // Relies on the integer Range leaving out its upper bound: three clips must give index 0, 1 or
    // 2. The earlier check for an empty list guarantees at least one clip to draw.
    s->PlayOneShot(fx->swordSound[static_cast<size_t>(random.Range(0, static_cast<int>(fx->swordSound.size())))],
                   volume);
}

// Failure is logged but still returned as null, so callers must check the result.
engine::SceneObject* FXManager::SpawnRewardPrefab(engine::Vec3 posSpawn) {
    engine::SceneObject* reward = engine::Instantiate(rewardPrefab, posSpawn, engine::Quat::Identity());
    if (!reward) engine::log::Error("SpawnRewardPrefab: no reward template \"", rewardPrefab.name, "\"");
    return reward;
}

// A missing clip or an unset template is passed over silently, while a template that lacks an
// AudioSource is logged. Each call makes its own copy, so overlapping sounds do not share a
// source; the lifetime should cover the clip's length, since the copy that plays it is destroyed
// then.
void FXManager::PlayOneShot(engine::SceneObject& parent, const engine::AudioClipRef& clip, float lifetime,
                            float volume) {
    if (!clip || audioSource.empty()) return;
    engine::SceneObject* copy = engine::Instantiate(audioSource, &parent);
    engine::AudioSource* source = copy ? copy->GetComponent<engine::AudioSource>() : nullptr;
    if (!source) {
        engine::log::Error("FXManager: the audio source template \"", audioSource.name, "\" has no AudioSource");
        return;
    }
    source->PlayOneShot(clip, volume);
    if (lifetime > 0) engine::Destroy(copy, lifetime);
}
