#include "src/player/fx_manager.h"

#include "engine/core/api.h"

void FXManager::Reflect(engine::ClassBuilder<FXManager>& c) {
    c.Field("audioSource", &FXManager::audioSource)
        .Field("levelMusic", &FXManager::levelMusic)
        .Field("playMusic", &FXManager::playMusic)
        .Field("musicVolume", &FXManager::musicVolume)
        .Field("keySound", &FXManager::keySound);
}
ENGINE_REGISTER(FXManager, "FXManager");

FXManager* FXManager::Instance() {
    static engine::Ref<FXManager> cache;
    return engine::FindInstance(cache);
}
