/*
 * Moves the splash on to the game when the services will not do so themselves. OnStart either
 * loads at once or starts a coroutine that sleeps for the timeout and then asks WhyNotReady for a
 * reason. An empty reason means the services are ready, so the coroutine ends without loading.
 */
#include "src/services/splash_timeout.h"

#include "engine/world/api.h"
#include "engine/util/log.h"
#include "src/game/load_main_scene.h"
#include "src/save/backend_login_manager.h"
#include "src/services/services_manager.h"

void SplashTimeout::Reflect(engine::ClassBuilder<SplashTimeout>& c) { c.Field("timeout", &SplashTimeout::timeout); }
ENGINE_REGISTER(SplashTimeout, "SplashTimeout");

namespace {

bool ServicesReady() {
    ZEB::ServicesManager* services = ZEB::ServicesManager::Instance();
    return services && services->readyForSceneLoad;
}

/// Why the services are not ready; empty when they are.
std::string WhyNotReady() {
    if (ServicesReady()) return {};
    ZEB::ServicesManager* services = ZEB::ServicesManager::Instance();
    BackendLoginManager* login = BackendLoginManager::Instance();
    if (!login) return "there is no back-end login";
    // Tested before isLoggedIn, because a failed login would otherwise be reported as one that has
    // not answered.
    if (!login->LastError().empty()) return "the back-end login failed (" + login->LastError() + ")";
    if (!login->isLoggedIn) return "the back-end login has not answered";
    if (!services) return "there is no services manager";
    return "the services finished " + std::to_string(services->currentCount) + " of " +
           std::to_string(services->maxCount) + " start-up steps";
}

}  // namespace

void SplashTimeout::OnStart() {
    if (LoadMainScene* loader = engine::FindObjectOfType<LoadMainScene>(); loader && ServicesReady()) {
        engine::log::Info("Splash: the services are up from an earlier start; loading the game");
        loader->LoadNext();
        return;
    }
    StartCoroutine(WaitForServices());
}

engine::Coroutine SplashTimeout::WaitForServices() {
    co_await engine::WaitForSecondsRealtime{timeout};
    // Looked up after the wait, not before it, since the loader may be gone by then.
    LoadMainScene* loader = engine::FindObjectOfType<LoadMainScene>();
    std::string why = WhyNotReady();
    // loadedOnce keeps a loader that has already gone on from being told to load a second time.
    if (!loader || loader->loadedOnce || why.empty()) co_return;
    engine::log::Warning("Splash: loading the game without the services after ", timeout, " s: ", why);
    loader->LoadNext();
}
