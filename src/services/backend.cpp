/*
 * Answers logins by looking a custom identifier up in a map of accounts, and supplies the device
 * identifier kept in its own file. A login on LocalBackend reloads the accounts from disk, finds
 * or creates the player id, saves a new account and only then reports success. Both files are
 * written through one helper that replaces them by rename, and new ids come from one random hex
 * generator. With an empty save folder nothing is read or written.
 */
#include "src/services/backend.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/data/json.h"
#include "engine/util/files.h"
#include "engine/util/log.h"

namespace ZEB {

namespace fs = std::filesystem;

void LoginResult::Reflect(engine::RecordBuilder<LoginResult>& r) {
    r.Field("playerId", &LoginResult::playerId).Field("newlyCreated", &LoginResult::newlyCreated);
}

std::string BackendError::GenerateErrorReport() const { return "Login failed: " + error + ": " + errorMessage; }

namespace {

/// Identifiers must differ between devices whatever the game's seed, so they come from the system's source.
std::string RandomHex(int digits, bool upper) {
    static std::random_device device;
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    while (static_cast<int>(out.size()) < digits) {
        // One draw supplies up to eight digits, four bits at a time from the low end: bits ending
        // in 0x2F give "F" and then "2" in upper case. A 16-digit player id takes two draws and a
        // 32-digit device id four.
        uint32_t bits = device();
        for (int i = 0; i < 8 && static_cast<int>(out.size()) < digits; ++i, bits >>= 4) out += alphabet[bits & 15];
    }
    return out;
}


/// Written beside the target and renamed over it, so a crash leaves the old file or the new one, never half.
bool WriteFileAtomically(const fs::path& path, const std::string& text) {
    std::error_code ec;
    // An error here is not checked: without the folder the temporary file cannot be opened, and
    // rename sets ec anew before it is read.
    fs::create_directories(path.parent_path(), ec);
    fs::path temp = path;
    temp += ".tmp";
    std::string problem;
    if (engine::CheckFileSlot(temp.string(), problem) != engine::FileFault::None) return false;
    {
        // The inner block closes the stream before the rename, and the explicit flush brings a
        // full disk to light while the old file is still in place.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) return false;
    }
    fs::rename(temp, path, ec);
    return !ec;
}

}  // namespace

LocalBackend::LocalBackend(std::string saveDir) : saveDir_(std::move(saveDir)) {}

bool LocalBackend::LoadAccounts(BackendError& error) {
    // Success without touching accounts_: the map is then the only record, and clearing it would
    // forget accounts made earlier in the session.
    if (saveDir_.empty()) return true;
    fs::path file = fs::path(saveDir_) / kAccountsFile;
    std::string text, problem;
    switch (engine::ReadWholeFile(file.string(), text, problem)) {
        case engine::FileFault::None: break;
        case engine::FileFault::Missing: return true;  // no accounts yet
        default:
            // Never overwritten: whatever is there is not ours to replace.
            error = {"AccountsUnreadable", file.string() + " " + problem};
            return false;
    }
    engine::Value doc;
    if (!engine::ParseJson(text, doc, &problem) || !doc.Get("accounts").IsObject()) {
        // Never overwritten: the accounts it holds would be lost.
        error = {"AccountsUnreadable", file.string() + " cannot be read (" + problem + ")"};
        return false;
    }
    // Cleared only after the text has parsed, so a failed read leaves the map as it was.
    accounts_.clear();
    for (const engine::Value::Member& m : doc.Get("accounts").Members()) accounts_[m.first] = m.second.AsString();
    return true;
}

bool LocalBackend::SaveAccounts(BackendError& error) const {
    if (saveDir_.empty()) return true;
    engine::Value accounts = engine::Value::MakeObject();
    for (const auto& [customId, playerId] : accounts_) accounts.Set(customId, playerId);
    engine::Value doc = engine::Value::MakeObject();
    doc.Set("accounts", std::move(accounts));
    fs::path file = fs::path(saveDir_) / kAccountsFile;
    if (WriteFileAtomically(file, engine::ToJson(doc, 2) + "\n")) return true;
    error = {"AccountsNotWritten", "cannot write " + file.string()};
    return false;
}

// The callbacks run inside this call, before it returns, so whatever they capture must be ready
// beforehand.
void LocalBackend::LoginWithCustomId(const LoginRequest& request, const Success& onSuccess, const Failure& onError) {
    BackendError error;
    if (request.customId.empty()) {
        onError({"InvalidParams", "a login needs a custom identifier"});
        return;
    }
    if (!LoadAccounts(error)) {
        onError(error);
        return;
    }
    LoginResult result;
    auto found = accounts_.find(request.customId);
    if (found != accounts_.end()) {
        result.playerId = found->second;
    } else if (!request.createAccount) {
        onError({"AccountNotFound", "no account for this custom identifier"});
        return;
    } else {
        result.playerId = RandomHex(16, true);
        result.newlyCreated = true;
        accounts_[request.customId] = result.playerId;
        if (!SaveAccounts(error)) {
            // Without this, a later login in the session could find the unsaved id while the file
            // is still missing, and report an identity that the next launch would not know.
            accounts_.erase(request.customId);
            onError(error);
            return;
        }
    }
    if (logging_)
        engine::log::Info("Local back end: player ", result.playerId, result.newlyCreated ? " (new account)" : "");
    onSuccess(result);
}

void FailingBackend::LoginWithCustomId(const LoginRequest&, const Success&, const Failure& onError) {
    onError({"ServiceUnavailable", "the back end is switched off by configuration (backend \"failing\")"});
}

std::unique_ptr<Backend> MakeBackend(const std::string& kind, const std::string& saveDir) {
    if (kind == "failing") return std::make_unique<FailingBackend>();
    if (kind != "local") engine::log::Error("Services: unknown back end \"", kind, "\"; using the local one");
    return std::make_unique<LocalBackend>(saveDir);
}

std::string DeviceIdentifier(const std::string& saveDir) {
    if (saveDir.empty()) return RandomHex(32, false);
    fs::path file = fs::path(saveDir) / kDeviceIdFile;
    std::string stored, problem;
    engine::FileFault fault = engine::ReadWholeFile(file.string(), stored, problem);
    if (fault == engine::FileFault::None) {
        // Trailing white space goes, so the newline written below is not part of the id. If the
        // file holds nothing else, find_last_not_of gives npos, npos + 1 wraps to 0 and the whole
        // string is erased, which leads to a new id.
        stored.erase(stored.find_last_not_of(" \t\r\n") + 1);
        if (!stored.empty()) return stored;
    } else if (fault != engine::FileFault::Missing) {
        // Left as it is: a directory or a file that cannot be read is not ours to replace.
        engine::log::Error("Services: ", file.string(), " ", problem, "; this session uses a new device id");
        return RandomHex(32, false);
    }
    std::string id = RandomHex(32, false);
    if (!WriteFileAtomically(file, id + "\n"))
        engine::log::Error("Services: cannot write ", file.string(), "; the next launch gets a new device id");
    return id;
}

}  // namespace ZEB
