/*
 * Runs the reset as one coroutine started by OnStart, with ClearStore called twice before the
 * scene load.
 */
#include "src/game/full_reset.h"

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/util/log.h"

void FullReset::Reflect(engine::ClassBuilder<FullReset>& c) { c.Field("sceneToLoad", &FullReset::sceneToLoad); }
ENGINE_REGISTER(FullReset, "FullReset");

void FullReset::OnStart() { StartCoroutine(Reset()); }

// Syncing comes after deleting so that the emptied store is what gets flushed.
void FullReset::ClearStore() {
    engine::KeyValueStore& store = engine::Store();
    store.DeleteAll();
    store.SyncToDisk();
}

engine::Coroutine FullReset::Reset() {
    co_await engine::WaitForSecondsRealtime{0.35f};
    // Loops over a copy, as destroying may alter the root list. This object must itself be a root
    // to be spared.
    for (engine::SceneObject* root : std::vector<engine::SceneObject*>(engine::World::Current().graph().roots()))
        if (root != &object()) engine::Destroy(root);
    co_await engine::WaitForSecondsRealtime{0.5f};
    ClearStore();
    engine::log::Info("Full reset: every saved key deleted");
    co_await engine::WaitForSecondsRealtime{0.5f};
    ClearStore();
    engine::Scenes().LoadScene(sceneToLoad);
}
