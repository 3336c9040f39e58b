// BackendLoginManager: logs the device in to the game back end once per process when the splash starts and,
// on success, starts the services (ZEB::ServicesManager::Init). The first instance is kept across scene
// loads; later ones destroy themselves. A failed login is logged and not retried: the splash's time-out
// (SplashTimeout) then takes the player to the game without the services.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/services/backend.h"

class BackendLoginManager : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<BackendLoginManager>& c);
    static BackendLoginManager* Instance();

    std::string playerBackendId;
    bool isLoggedIn = false;
    bool isAttemptingToLogIn = false;  ///< set when the login is sent; never cleared
    ZEB::LoginResult loginResult;
    std::string customId;  ///< kept by SetCustomId; the login uses the device identifier

    void OnCreate() override;
    void OnStart() override;

    void Login();
    void SetCustomId(const std::string& id) { customId = id; }
    /// The device's unique identifier (not customId).
    std::string GetCustomId();
    void OnLoginSuccess(const ZEB::LoginResult& result);
    void OnError(const ZEB::BackendError& error);

    /// The report of the failed login; empty unless it failed.
    const std::string& LastError() const { return lastError_; }

private:
    ZEB::Backend& backend();

    std::unique_ptr<ZEB::Backend> backend_;
    std::string deviceId_;
    std::string lastError_;
};
