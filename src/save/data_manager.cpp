/*
 * Backs the templates of DataManager with the untyped work: text in and out of the key-value
 * store, JSON parsing, save files, and compression and hex conversion. A store load goes through
 * StoredText and ParseText, and SetAside copies the text when no record comes of it. The file
 * operations build their folder with GetFullPath and treat an empty path as having no save folder.
 * Failures come back as an empty result or a log line, and the only shared state here is the
 * saveDirectory setting.
 */
#include "src/save/data_manager.h"

#include <sys/stat.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <system_error>

#include "engine/world/api.h"
#include "engine/data/compression.h"
#include "engine/data/key_value_store.h"
#include "engine/util/files.h"
#include "engine/util/format.h"
#include "engine/util/log.h"

namespace fs = std::filesystem;

namespace {

// Creation (birth) time where the file system records it, else the last change; as nanoseconds.
int64_t CreationTime(const fs::path& p) {
    struct statx sx {};
    // A file that cannot be examined gets time 0 and so sorts before the others.
    if (statx(AT_FDCWD, p.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return 0;
    // The kernel reports in stx_mask which fields it filled in; without the birth-time bit,
    // stx_btime must not be used.
    const statx_timestamp& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

void DataManager::StoreText(std::string_view key, std::string text) { engine::Store().SetString(key, std::move(text)); }

std::optional<std::string> DataManager::StoredText(std::string_view key) {
    engine::KeyValueStore& store = engine::Store();
    // Asking for the key first keeps an absent key apart from one that holds an empty text.
    if (!store.HasKey(key)) return std::nullopt;
    return store.GetString(key);
}

void DataManager::SetAside(std::string_view key, const std::string& text) {
    // The time stamp gives damaged texts from different moments their own keys. The original key
    // is left as it is until the next save overwrites it.
    std::string aside = std::string(key) + ".corrupt-" + engine::UtcNow().ToIso8601();
    engine::Store().SetString(aside, text);
    engine::log::Error("Store key \"", key, "\" does not hold a valid record; its text is kept under \"", aside,
                       "\" and the default is used");
}

bool DataManager::ParseText(std::string_view json, std::string_view source, engine::Value& out) {
    std::string error;
    if (engine::ParseJson(json, out, &error)) return true;
    engine::log::Error(source, ": not valid JSON: ", error);
    return false;
}

// Callers must test for an empty result before adding a file name, or the name would become a path
// relative to the working directory. Pass a relative dir: joining an absolute one would discard
// the save folder.
fs::path DataManager::GetFullPath(std::string_view dir) {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world || world->config().saveDir.empty()) return {};
    return fs::path(world->config().saveDir) / saveDirectory / dir;
}

void DataManager::WriteFile(std::string_view baseDir, std::string_view fileName, const std::string& text) {
    fs::path dir = GetFullPath(baseDir);
    if (dir.empty()) {
        engine::log::Error("SaveDataToDisk: no save folder; \"", fileName, "\" is not written");
        return;
    }
    std::error_code ec;
    // An error here is not reported by itself; if the folder is missing, opening the file below
    // fails.
    fs::create_directories(dir, ec);
    std::string problem;
    // The check must come before the open, because trunc empties an existing file as soon as it is
    // opened.
    if (engine::CheckFileSlot((dir / fileName).string(), problem) != engine::FileFault::None) {
        engine::log::Error("SaveDataToDisk: ", (dir / fileName).string(), " ", problem, "; it is not written");
        return;
    }
    std::ofstream out(dir / fileName, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) engine::log::Error("SaveDataToDisk: cannot write ", (dir / fileName).string());
}

bool DataManager::DataExists(std::string_view baseDir, std::string_view fileName) {
    fs::path dir = GetFullPath(baseDir);
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / fileName, ec);
}

std::optional<std::string> DataManager::ReadJsonToString(std::string_view directory, std::string_view fileName) {
    fs::path dir = GetFullPath(directory);
    if (dir.empty()) return std::nullopt;
    return ReadSaveFile(dir / fileName);
}

std::optional<std::string> DataManager::ReadSaveFile(const fs::path& path) {
    std::string text, problem;
    const engine::FileFault fault = engine::ReadWholeFile(path.string(), text, problem);
    if (fault == engine::FileFault::None) return text;
    // A missing file is normal on a fresh install, so it is the one fault that is not logged.
    if (fault != engine::FileFault::Missing) engine::log::Error("DataManager: ", path.string(), " ", problem);
    return std::nullopt;
}

void DataManager::DeleteFile(std::string_view directory, std::string_view fileName) {
    fs::path dir = GetFullPath(directory);
    std::error_code ec;
    // Removing a file that does not exist does nothing, and errors are ignored.
    if (!dir.empty()) fs::remove(dir / fileName, ec);
}

void DataManager::DeleteAllFilesInDir(std::string_view directory) {
    // The list is complete before the first removal, so deleting does not disturb the directory
    // walk. Subfolders and their contents stay.
    for (const fs::path& p : GetAllFilesContent(directory)) {
        std::error_code ec;
        fs::remove(p, ec);
    }
}

std::vector<fs::path> DataManager::GetAllFilesContent(std::string_view directory) {
    fs::path base = GetFullPath("");
    if (base.empty()) {
        engine::log::Error("GetAllFilesContent: no save folder");
        return {};
    }
    std::error_code ec;
    fs::create_directories(base, ec);
    std::vector<std::pair<int64_t, fs::path>> found;
    // If the folder cannot be opened, the error code makes the iterator an end iterator and the
    // list stays empty; only the base folder was created above.
    for (const fs::directory_entry& e : fs::directory_iterator(GetFullPath(directory), ec))
        if (e.is_regular_file(ec)) found.emplace_back(CreationTime(e.path()), e.path());
    // Pairs compare by time first and by path on a tie, which makes the order repeatable for files
    // created at the same moment.
    std::sort(found.begin(), found.end());
    std::vector<fs::path> files;
    for (auto& [time, path] : found) files.push_back(std::move(path));
    return files;
}

std::vector<std::string> DataManager::GetJsonStringsFromAllFiles(std::string_view directory) {
    std::vector<std::string> texts;
    for (const fs::path& p : GetAllFilesContent(directory)) {
        // The test is a case-sensitive search, so ".json" and ".jsonl" pass while ".JSON" does
        // not. Files that cannot be read are left out, so texts do not line up with the file list.
        if (p.extension().string().find("json") == std::string::npos) continue;
        if (std::optional<std::string> text = ReadSaveFile(p)) texts.push_back(std::move(*text));
    }
    return texts;
}

std::string DataManager::Compressed(std::string_view s) { return engine::CompressedText(s); }

std::optional<std::string> DataManager::Decompressed(std::string_view s) {
    std::string out;
    if (!engine::DecompressedText(s, out)) return std::nullopt;
    return out;
}

std::string DataManager::ByteArrayToHex(const std::vector<uint8_t>& bytes) {
    return engine::ToUpperHex(bytes.data(), bytes.size());
}

std::optional<std::vector<uint8_t>> DataManager::StringToByteArray(std::string_view hex) {
    std::vector<uint8_t> bytes;
    // An odd length clears ok before the loop starts, which keeps hex[i + 1] inside the text. An
    // empty text is valid and gives an empty vector, not none.
    bool ok = hex.size() % 2 == 0;
    for (size_t i = 0; ok && i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        ok = hi >= 0 && lo >= 0;
        // The first digit is the high half: "2F" gives 2 * 16 + 15 = 47.
        if (ok) bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    if (!ok) {
        engine::log::Warning("StringToByteArray: \"", hex, "\" is not pairs of hex digits");
        return std::nullopt;
    }
    return bytes;
}

std::string DataManager::RemoveWhitespace(std::string_view input) { return engine::RemoveWhitespace(input); }
