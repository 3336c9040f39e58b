/*
 * Drives one bar from two sources in turn: the start-up steps add to its fill, then the scene
 * load's own progress takes over. startAmount links the two, holding the sum of the steps so that
 * the load cannot pull the bar back.
 */
#include "src/game/load_main_scene.h"

#include <algorithm>

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/util/format.h"
#include "engine/util/log.h"

void LoadMainScene::Reflect(engine::ClassBuilder<LoadMainScene>& c) {
    c.Field("imageFillProgress", &LoadMainScene::imageFillProgress)
        .Field("progressLabel", &LoadMainScene::progressLabel)
        .Field("sceneToLoad", &LoadMainScene::sceneToLoad)
        .Field("loadedOnce", &LoadMainScene::loadedOnce)
        .Field("startAmount", &LoadMainScene::startAmount)
        .Method("OnUpdateFromSDK", &LoadMainScene::OnUpdateFromSDK)
        .Method("LoadNext", &LoadMainScene::LoadNext);
}
ENGINE_REGISTER(LoadMainScene, "LoadMainScene");

std::string LoadMainScene::StoredSceneName(const engine::KeyValueStore& store) {
    return store.GetString(kSceneToLoadAfterSplashKey, kDefaultScene);
}

void LoadMainScene::ShowProgress(float fill) {
    // The label shows the bar's fill, which stops at full: start-up steps can add up to more than one.
    fill = engine::mathf::Clamp01(fill);
    if (imageFillProgress) imageFillProgress->SetFillAmount(fill);
    if (progressLabel) progressLabel->text = engine::FormatFixed(fill * 100, 2) + " %";
}

void LoadMainScene::OnUpdateFromSDK(float toAdd, bool isDone) {
    // The final report only starts the load; its toAdd is not added.
    if (isDone) {
        LoadNext();
        return;
    }
    float fill = (imageFillProgress ? imageFillProgress->fillAmount() : 0) + toAdd;
    startAmount += toAdd;
    ShowProgress(fill);
}

void LoadMainScene::LoadNext() {
    if (loadedOnce) return;
    loadedOnce = true;
    // Replaces whatever sceneToLoad held in the scene data.
    sceneToLoad = StoredSceneName(engine::Store());
    StartCoroutine(LoadAsync());
}

engine::Coroutine LoadMainScene::LoadAsync() {
    co_await engine::NextFrame();
    std::shared_ptr<engine::AsyncLoad> load = engine::Scenes().LoadSceneAsync(sceneToLoad);
    load->allowSceneActivation = false;
    while (!load->isDone) {
        // A progress of 0.9 counts as full, so 0.45 shows as 50 %.
        float p = std::clamp(load->progress / 0.9f, 0.0f, 1.0f);
        // With startAmount at 0.6, a p of 0.5 is not shown and 0.7 is.
        if (p >= startAmount) ShowProgress(p);
        // The scene is held back until the progress stands at 0.9; the loop then runs on until
        // isDone.
        if (load->progress == 0.9f && !load->allowSceneActivation) load->allowSceneActivation = true;
        co_await engine::NextFrame();
    }
}
