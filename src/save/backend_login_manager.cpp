/*
 * Sends one login request per instance, keyed by the device identifier, and keeps its outcome in
 * the component's fields. OnStart calls Login, which hands the back end a success and an error
 * callback: the first stores the result and starts the services, the second keeps a report of the
 * error. The back-end object and the identifier are each made on first use and then reused.
 */
#include "src/save/backend_login_manager.h"

#include "engine/world/api.h"
#include "engine/util/log.h"
#include "src/game/kept_singleton.h"
#include "src/services/services_config.h"
#include "src/services/services_manager.h"

void BackendLoginManager::Reflect(engine::ClassBuilder<BackendLoginManager>& c) {
    c.Field("playerBackendId", &BackendLoginManager::playerBackendId)
        .Field("isLoggedIn", &BackendLoginManager::isLoggedIn)
        .Field("isAttemptingToLogIn", &BackendLoginManager::isAttemptingToLogIn)
        .Field("loginResult", &BackendLoginManager::loginResult)
        .Field("customId", &BackendLoginManager::customId)
        .Method("Login", &BackendLoginManager::Login)
        .Method("SetCustomId", &BackendLoginManager::SetCustomId)
        .Method("GetCustomId", &BackendLoginManager::GetCustomId);
}
ENGINE_REGISTER(BackendLoginManager, "BackendLoginManager");

BackendLoginManager* BackendLoginManager::Instance() {
    static engine::Ref<BackendLoginManager> cache;
    return engine::FindInstance(cache);
}

void BackendLoginManager::OnCreate() {
    // A false result means this instance is not the one kept, so it creates no back end here.
    if (KeepFirstInstance(*this)) backend().SetLogging(true);
}

void BackendLoginManager::OnStart() { Login(); }

ZEB::Backend& BackendLoginManager::backend() {
    if (!backend_)
        backend_ = ZEB::MakeBackend(ZEB::ServicesConfig::Load().backend, engine::World::Current().config().saveDir);
    return *backend_;
}

std::string BackendLoginManager::GetCustomId() {
    if (deviceId_.empty()) deviceId_ = ZEB::DeviceIdentifier(engine::World::Current().config().saveDir);
    return deviceId_;
}

void BackendLoginManager::Login() {
    // The flag is raised before the request goes out, so a repeated call returns here whether the
    // first is pending, done or failed.
    if (isAttemptingToLogIn) return;
    isAttemptingToLogIn = true;
    engine::log::Info("Logging in to the back end");
    ZEB::LoginRequest request;
    request.customId = GetCustomId();
    request.createAccount = true;
    request.getPlayerProfile = true;
    request.showDisplayName = true;
    // Both callbacks test this reference before use, so a reply arriving after the component is
    // gone is dropped.
    engine::Ref<BackendLoginManager> self(this);
    backend().LoginWithCustomId(
        request,
        [self](const ZEB::LoginResult& result) {
            if (self) self->OnLoginSuccess(result);
        },
        [self](const ZEB::BackendError& error) {
            if (self) self->OnError(error);
        });
}

void BackendLoginManager::OnLoginSuccess(const ZEB::LoginResult& result) {
    engine::log::Info("Logged in to the back end");
    // An empty id in the reply leaves the earlier playerBackendId in place.
    if (!result.playerId.empty()) playerBackendId = result.playerId;
    loginResult = result;
    isLoggedIn = true;
    // The login state is stored before Init runs, so code started from there already sees
    // isLoggedIn. Without a ServicesManager the login still counts.
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance()) {
        services->Init();
        engine::log::Info("Services started after the login");
    }
}

void BackendLoginManager::OnError(const ZEB::BackendError& error) {
    lastError_ = error.GenerateErrorReport();
    engine::log::Error(lastError_);
}
