/*
 * Validates the name before it touches anything, then stops the tweens and requests the load.
 */
#include "src/game/scene_loading.h"

#include "engine/data/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/util/log.h"
#include "engine/world/api.h"

bool LoadSceneCleanly(const std::string& sceneName) {
    engine::SceneManager& scenes = engine::Scenes();
    // A negative index means the name is unknown; tweens are still running at this point.
    if (scenes.BuildIndexOf(sceneName) < 0) {
        engine::log::Error("LoadSceneCleanly: no scene \"", sceneName, "\" in the scene index; staying in ",
                           scenes.activeSceneName());
        return false;
    }
    engine::tween::KillAll();
    scenes.LoadScene(sceneName);
    return true;
}
