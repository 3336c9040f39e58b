// The embedded back end and the device identifier: accounts by device across launches, new devices, a broken
// accounts file kept as it is, and a login without a services manager.
#include <gtest/gtest.h>

#include <regex>

#include "engine/world/api.h"
#include "engine/data/temp_dir.h"
#include "engine/util/log.h"
#include "game/game_start_support.h"
#include "src/save/backend_login_manager.h"
#include "src/services/backend.h"
#include "src/services/services_manager.h"

using ZEB::BackendError;
using ZEB::LocalBackend;
using ZEB::LoginRequest;
using ZEB::LoginResult;

namespace {

// The outcome of one login, with one of the two set and the other left empty.
struct Answer {
    std::optional<LoginResult> result;
    std::optional<BackendError> error;
};

// Logs in and returns whichever callback fired. Both callbacks write to a local by reference and
// the result is checked straight after the call, so the back end has to answer before
// LoginWithCustomId returns; a later answer would write to a variable that is gone.
Answer LogIn(ZEB::Backend& backend, const std::string& customId, bool createAccount = true) {
    Answer answer;
    LoginRequest request{customId, createAccount, true, true};
    backend.LoginWithCustomId(request, [&](const LoginResult& r) { answer.result = r; },
                              [&](const BackendError& e) { answer.error = e; });
    EXPECT_NE(answer.result.has_value(), answer.error.has_value()) << "exactly one callback";
    return answer;
}

}  // namespace

TEST(LocalBackendAccounts, EachCustomIdKeepsItsPlayerAcrossLaunchesAndANewOneGetsANewAccount) {
    TempDir saves;
    // This back end is a temporary that is destroyed at the end of the statement, so the next one
    // can know the account only from the save folder.
    Answer first = LogIn(*std::make_unique<LocalBackend>(saves.Path().string()), "device-a");
    ASSERT_TRUE(first.result);
    EXPECT_TRUE(first.result->newlyCreated);
    EXPECT_TRUE(std::regex_match(first.result->playerId, std::regex("[0-9A-F]{16}")));

    LocalBackend relaunched(saves.Path().string());
    Answer again = LogIn(relaunched, "device-a");
    ASSERT_TRUE(again.result);
    EXPECT_EQ(again.result->playerId, first.result->playerId);
    EXPECT_FALSE(again.result->newlyCreated);
    Answer other = LogIn(relaunched, "device-b");
    ASSERT_TRUE(other.result);
    EXPECT_TRUE(other.result->newlyCreated);
    EXPECT_NE(other.result->playerId, first.result->playerId);

    Answer unknown = LogIn(relaunched, "device-c", false);
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->error, "AccountNotFound") << "without createAccount nothing is made";

    LocalBackend inMemory("");
    // Both logins use the same object, since without a folder nothing but the object itself can
    // remember the account.
    std::string id = LogIn(inMemory, "device-a").result->playerId;
    EXPECT_EQ(LogIn(inMemory, "device-a").result->playerId, id) << "no save folder: the accounts live in memory";
}

TEST(LocalBackendAccounts, ABrokenAccountsFileFailsTheLoginAndIsNeverOverwritten) {
    TempDir saves;
    // JSON cut off in the middle. The login below asks for another device and may create accounts,
    // so a back end that took the file for an empty one would succeed and write over what is left
    // of the players' accounts.
    saves.Write(LocalBackend::kAccountsFile, "{\"accounts\": {\"device-a\": ");
    LocalBackend backend(saves.Path().string());
    Answer answer = LogIn(backend, "device-b");
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->error, "AccountsUnreadable");
    // The report names the file, so that whoever reads it knows which one is broken.
    EXPECT_NE(answer.error->GenerateErrorReport().find(LocalBackend::kAccountsFile), std::string::npos);
    EXPECT_EQ(saves.Read(LocalBackend::kAccountsFile), "{\"accounts\": {\"device-a\": ");
}

TEST(DeviceIdentity, CreatedOnceInTheSaveFolder) {
    TempDir saves;
    std::string id = ZEB::DeviceIdentifier(saves.Path().string());
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    // The second call has to return what the first one stored; the file holds the 32 hex digits
    // and a line break.
    EXPECT_EQ(ZEB::DeviceIdentifier(saves.Path().string()), id);
    EXPECT_EQ(saves.Read("device-id"), id + "\n");

    TempDir otherDevice;
    EXPECT_NE(ZEB::DeviceIdentifier(otherDevice.Path().string()), id);
    saves.Write("device-id", "");
    EXPECT_NE(ZEB::DeviceIdentifier(saves.Path().string()), id) << "an empty file is no identity";
    // Two calls without a folder give two different identifiers, so callers that need a stable one
    // must pass a folder.
    EXPECT_NE(ZEB::DeviceIdentifier(""), ZEB::DeviceIdentifier("")) << "no folder: nothing to keep it in";
}

TEST(Login, WithoutServicesASuccessfulLoginChangesOnlyTheLoginsFields) {
    engine::LogCapture log;
    TempDir saves;
    auto world = gametest::MakeWorld(saves.Path().string());
    // Created under a parent on purpose: the component has to detach its object and make it a
    // root.
    BackendLoginManager* login = engine::CreateObject("Login", engine::CreateObject("Parent"))
                                     ->AddComponent<BackendLoginManager>();
    EXPECT_EQ(login->object().parent(), nullptr) << "kept as a root";
    EXPECT_FALSE(login->isAttemptingToLogIn) << "the login waits for the first activation";
    // One frame both starts and finishes the login. isAttemptingToLogIn stays true after the
    // success, so it does not tell that a login is still running; isLoggedIn is the field that
    // tells the outcome.
    gametest::Step(*world);
    EXPECT_TRUE(login->isAttemptingToLogIn);
    EXPECT_TRUE(login->isLoggedIn);
    EXPECT_EQ(login->playerBackendId, login->loginResult.playerId);
    // The first 32 characters leave out the line break that ends the stored file.
    EXPECT_EQ(login->GetCustomId(), saves.Read("device-id").substr(0, 32));
    EXPECT_EQ(engine::FindObjectOfType<ZEB::ServicesManager>(), nullptr);
    EXPECT_FALSE(log.Has(engine::LogLevel::Info, "Services started"));

    login->SetCustomId("chosen");
    EXPECT_NE(login->GetCustomId(), "chosen") << "the login always uses the device identifier";
    EXPECT_EQ(log.Errors(), 0);
}
