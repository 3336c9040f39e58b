// The shared effects registry as every game and minigame scene sees it: one table, every template and clip resolves, the
// effects that nothing else removes go by themselves, and the rest (glows, dust, bullets) stay for their users.
#include <gtest/gtest.h>

#include "engine/data/scene_manager.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/game/destroy_after.h"
#include "src/player/fx_manager.h"
#include "src/services/haptics_manager.h"

using gametest::Step;

TEST(EffectsRegistry, EverySceneHoldsTheSharedTableAndEverythingInItResolves) {
    for (const char* scene : {"HcGame_LVL1", "HcGame_LVL2", "HcGame_LVL3", "HcGame_OpenSea", "HcGame_Port", "HcGame_CarChase",
                              "HcGame_Speedway"}) {
        // Created before the world so that errors logged while the scene loads are counted too,
        // and anew for each scene so that one scene's errors are not blamed on the next.
        engine::LogCapture log;
        auto world = gametest::WorldWithScene(scene, 1);
        FXManager* fx = FXManager::Instance();
        ASSERT_NE(fx, nullptr) << scene;
        // A template reference is only a name, so a wrong one would not show until something is
        // spawned from it; asking the scene manager finds it here.
        for (const engine::TemplateRef* t :
             {&fx->confettiBlast, &fx->npcSpawn, &fx->npcAllySpawn, &fx->npcDespawn, &fx->npcHit, &fx->npcDeath,
              &fx->walkingDust, &fx->lootGlow, &fx->lootGlowGreen, &fx->cameraConfetti, &fx->npcBloodFx,
              &fx->playerGunBullet, &fx->onPlayerHitByGunFX, &fx->onShipHitFX, &fx->onShipDeathFX, &fx->cashPickup,
              &fx->skullPickup, &fx->rewardPrefab, &fx->audioSource})
            EXPECT_TRUE(world->scenes().HasTemplate(t->name)) << scene << ": \"" << t->name << "\"";
        for (const engine::AudioClipRef* clip : {&fx->levelMusic, &fx->badgePickupSound, &fx->cashInSound,
                                                 &fx->spendCashSound, &fx->keySound, &fx->levelUpSound,
                                                 &fx->lighthouseUnlockSound})
            EXPECT_NE(*clip, nullptr) << scene;
        EXPECT_EQ(fx->swordSound.size(), 3u);
        EXPECT_NE(engine::FindObjectOfType<HapticsManager>(), nullptr) << scene << " has its haptics manager";
        EXPECT_EQ(log.Errors(), 0) << scene;
    }
}

TEST(EffectsRegistry, OneShotEffectsRemoveThemselvesAfterTheirLifetime) {
    engine::LogCapture log;
    auto world = gametest::WorldWithScene("HcGame_LVL1", 1);
    FXManager* fx = FXManager::Instance();
    struct Case {
        // Refers to the field inside the registry, so the cases are valid only while the world
        // that holds it lives.
        const engine::TemplateRef& effect;
        bool removesItself;
    };
    for (Case c : {Case{fx->confettiBlast, true}, Case{fx->npcSpawn, true}, Case{fx->npcDespawn, true},
                   Case{fx->npcHit, true}, Case{fx->npcBloodFx, true}, Case{fx->onShipHitFX, true},
                   Case{fx->onShipDeathFX, true}, Case{fx->lootGlow, false}, Case{fx->walkingDust, false},
                   Case{fx->playerGunBullet, false}}) {
        // A Ref turns false once its object is destroyed, which lets the checks below ask whether
        // the copy still exists; a raw pointer would dangle.
        engine::Ref<engine::SceneObject> copy(engine::Instantiate(c.effect, {30, 0, 30}, engine::Quat::Identity()));
        ASSERT_TRUE(copy) << c.effect.name;
        auto* lifetime = copy->GetComponent<DestroyAfter>();
        EXPECT_EQ(lifetime != nullptr, c.removesItself) << c.effect.name;
        // A lifetime of 2 s gives 60 frames, checked at 58 and again at 62; the two frames on
        // either side absorb the rounding down. Effects without the component are watched for 120
        // frames, about 4 s, and must outlast them.
        int frames = lifetime ? static_cast<int>(lifetime->lifetime * 30) : 120;
        Step(*world, frames - 2);
        EXPECT_TRUE(copy) << c.effect.name << " is still there before its time";
        Step(*world, 4);
        EXPECT_EQ(static_cast<bool>(copy), !c.removesItself) << c.effect.name;
    }
}
