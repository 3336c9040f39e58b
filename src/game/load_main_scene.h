// LoadMainScene: the splash screen's loading bar and its one load of the game scene. The services report each
// finished start-up step (OnUpdateFromSDK); when they are done, LoadNext loads the scene stored under
// "SCENE_TO_LOAD_AFTER_SPLASH_SCREEN" (default "HcGame_LVL1") in the background, showing its progress, and
// lets it activate once it is ready. Only the first LoadNext counts.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/time/coroutine.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace engine {
class KeyValueStore;
}

class LoadMainScene : public engine::Component {
public:
    static constexpr const char* kDefaultScene = "HcGame_LVL1";
    /// The store key of the scene a cold start returns to (written when the game pauses).
    static constexpr const char* kSceneToLoadAfterSplashKey = "SCENE_TO_LOAD_AFTER_SPLASH_SCREEN";

    static void Reflect(engine::ClassBuilder<LoadMainScene>& c);

    engine::Ref<engine::Image> imageFillProgress;  ///< fill 0..1
    engine::Ref<engine::Label> progressLabel;
    std::string sceneToLoad;
    bool loadedOnce = false;
    float startAmount = 0;  ///< progress already shown from the services' start-up

    void OnUpdateFromSDK(float toAdd, bool isDone);
    void LoadNext();

    /// The scene a cold start returns to: the stored one, else the first island.
    static std::string StoredSceneName(const engine::KeyValueStore& store);

private:
    engine::Coroutine LoadAsync();
    void ShowProgress(float fill);
};
