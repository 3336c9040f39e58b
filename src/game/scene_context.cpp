/*
 * Finds the scene's context through a cached handle and falls back to Area1 without one.
 */
#include "src/game/scene_context.h"

#include "engine/world/api.h"

SceneContext* SceneContext::Instance() {
    static engine::Ref<SceneContext> cache;
    return engine::FindInstance(cache);
}

Area SceneContext::CurrentArea() {
    const SceneContext* scene = Instance();
    return scene ? scene->activeArea : Area::Area1;
}
