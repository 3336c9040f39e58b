/*
 * Deletes the stored deposits first, then stops the tweens and requests the scene, so the new
 * scene finds no old deposit under these keys.
 */
#include "src/game/go_to_area3_loader.h"

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/tween/tween.h"

void GoToArea3Loader::Reflect(engine::ClassBuilder<GoToArea3Loader>& c) {
    c.Method("GoToArea3AndResetPOIs", &GoToArea3Loader::GoToArea3AndResetPOIs);
}
ENGINE_REGISTER(GoToArea3Loader, "GoToArea3Loader");

GoToArea3Loader* GoToArea3Loader::Instance() {
    static engine::Ref<GoToArea3Loader> cache;
    return engine::FindInstance(cache);
}

void GoToArea3Loader::GoToArea3AndResetPOIs() {
    for (const char* key : {"DEPOSIT_BountyBoard_Area3", "DEPOSIT_Agent_Area3", "DEPOSIT_CCTV_Area3", "DEPOSIT_Heli_Area3"})
        engine::Store().DeleteKey(key);
    // Killed before the load, so no delayed call of this scene runs in the next.
    engine::tween::KillAll();
    engine::Scenes().LoadScene("HcGame_LVL3");
}
