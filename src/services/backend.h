// The game back end as the login sees it: one call, a login with a custom identifier, answered through a
// success or an error callback. No game data goes to the back end; it only gives the player an identity.
//
// LocalBackend is the embedded default: accounts are kept in <save dir>/backend-accounts.json, keyed by the
// custom identifier, so the same device gets the same player id on every launch and a new device a new
// account. Without a save folder the accounts live in memory. An accounts file that is not valid JSON or
// cannot be read (a directory, a FIFO, no permission) is never overwritten: every login fails with
// "AccountsUnreadable" and the splash goes on without an account. FailingBackend refuses every login (tests of
// the splash's fallback). The device identifier itself (DeviceIdentifier) is a random id created once in
// <save dir>/device-id; the full reset clears the store, not this file, so a reset keeps the account. A
// device-id that cannot be read is left as it is, with an error line, and the session uses a new id.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/registry.h"

namespace ZEB {

struct LoginRequest {
    std::string customId;
    bool createAccount = false;
    bool getPlayerProfile = false;  ///< combined-info request: the player profile
    bool showDisplayName = false;   ///< profile constraint
};

struct LoginResult {
    std::string playerId;
    bool newlyCreated = false;
    static void Reflect(engine::RecordBuilder<LoginResult>& r);
};

struct BackendError {
    std::string error;         ///< short code, e.g. "ServiceUnavailable"
    std::string errorMessage;  ///< what went wrong, for people
    /// The one-line report the login writes to the error log.
    std::string GenerateErrorReport() const;
};

class Backend {
public:
    using Success = std::function<void(const LoginResult&)>;
    using Failure = std::function<void(const BackendError&)>;

    virtual ~Backend() = default;
    /// Logs in with request.customId; with createAccount, an unknown id gets a new account. Exactly one of
    /// the callbacks is called, on the game thread.
    virtual void LoginWithCustomId(const LoginRequest& request, const Success& onSuccess, const Failure& onError) = 0;
    /// The back end's own diagnostics on the game log.
    void SetLogging(bool on) { logging_ = on; }

protected:
    bool logging_ = false;
};

class LocalBackend final : public Backend {
public:
    static constexpr const char* kAccountsFile = "backend-accounts.json";

    explicit LocalBackend(std::string saveDir);
    void LoginWithCustomId(const LoginRequest& request, const Success& onSuccess, const Failure& onError) override;

private:
    bool LoadAccounts(BackendError& error);
    bool SaveAccounts(BackendError& error) const;

    std::string saveDir_;
    std::map<std::string, std::string> accounts_;  ///< custom id -> player id
};

class FailingBackend final : public Backend {
public:
    void LoginWithCustomId(const LoginRequest& request, const Success& onSuccess, const Failure& onError) override;
};

/// The back end named by the configuration ("local" or "failing"); an unknown name is an error line and gives
/// the local one.
std::unique_ptr<Backend> MakeBackend(const std::string& kind, const std::string& saveDir);

inline constexpr const char* kDeviceIdFile = "device-id";

/// This device's identifier: read from <saveDir>/device-id, or created there (32 hex digits) when the file is
/// missing or empty; a fresh one, not written, when it cannot be read. Without a save folder a fresh id each
/// call: the caller keeps it.
std::string DeviceIdentifier(const std::string& saveDir);

}  // namespace ZEB
