/*
 * Keeps built tiles under a 64-bit key in two layers. Find tries the memory list, then the file,
 * and puts a tile read from disk into memory so that the next lookup skips the file. Store fills
 * memory first and then writes the file that ReadFile later checks field by field. Both layers
 * hand out the same shared, read-only tile.
 */
#include "engine/nav/nav_cache.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/nav/nav_build.h"
#include "engine/util/files.h"
#include "engine/util/log.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'I', 'P', 'N', 'M'};
// Has to change with the layout of FileHeader or its payload, so that ReadFile refuses files
// written in the old form.
constexpr uint32_t kFormatVersion = 1;

struct FileHeader {
    char magic[4];
    uint32_t version;
    uint64_t key;
    uint64_t payloadSize;
    uint64_t payloadHash;
};
// The header is copied to and from the file as raw bytes: 4 + 4 + 3 * 8 = 32 leaves no room for
// padding.
static_assert(sizeof(FileHeader) == 32);

}  // namespace

NavMeshCache::NavMeshCache(std::string folder) : folder_(std::move(folder)) {}

std::string NavMeshCache::FilePath(uint64_t key) const {
    char name[32];
    // Zero-padded to a fixed width: key 0x2a becomes 000000000000002a.bin.
    std::snprintf(name, sizeof name, "%016" PRIx64 ".bin", key);
    return folder_ + "/" + name;
}

void NavMeshCache::Remember(uint64_t key, NavTileData data) {
    // Dropping an older entry first keeps each key in the list once. A fifth distinct key then
    // pushes out the least recently used tile, which lives on for callers still holding it.
    memory_.remove_if([key](const auto& e) { return e.first == key; });
    memory_.emplace_front(key, std::move(data));
    if (memory_.size() > kMemoryEntries) memory_.pop_back();
}

NavMeshCache::Lookup NavMeshCache::Find(uint64_t key) {
    Lookup found;
    for (auto it = memory_.begin(); it != memory_.end(); ++it) {
        if (it->first != key) continue;
        // Relinks the node at the front without copying it, which keeps the list in order of use.
        memory_.splice(memory_.begin(), memory_, it);
        found.data = memory_.front().second;
        found.source = Source::Memory;
        return found;
    }
    if (folder_.empty()) return found;
    std::error_code ec;
    const std::string path = FilePath(key);
    // A file that is not there is an ordinary miss, with no warning and damagedFile left false.
    if (!std::filesystem::exists(path, ec)) return found;
    std::string problem;
    found.data = ReadFile(key, problem);
    if (!found.data) {
        log::Warning("navigation cache file ", path, " is damaged (", problem, "); rebuilding");
        found.damagedFile = true;
        return found;
    }
    found.source = Source::Disk;
    Remember(key, found.data);
    return found;
}

NavTileData NavMeshCache::ReadFile(uint64_t key, std::string& problem) const {
    std::string bytes;
    if (ReadWholeFile(FilePath(key), bytes, problem) != FileFault::None) return nullptr;
    FileHeader h{};
    if (bytes.size() < sizeof h) {
        problem = "shorter than its header";
        return nullptr;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kFormatVersion) {
        problem = "wrong magic number or format version";
        return nullptr;
    }
    if (h.key != key) {
        problem = "written for another input";
        return nullptr;
    }
    // The size field is checked against the file before anything is allocated from it.
    const uint64_t payload = bytes.size() - sizeof h;
    // A file of 1032 bytes must declare a payload of 1000; a truncated or extended one stops here,
    // before the copy and the hash.
    if (h.payloadSize != payload) {
        problem = "payload is " + std::to_string(payload) + " bytes, header says " + std::to_string(h.payloadSize);
        return nullptr;
    }
    auto data = std::make_shared<std::vector<uint8_t>>(bytes.begin() + sizeof h, bytes.end());
    if (HashBytes(data->data(), data->size()) != h.payloadHash) {
        problem = "checksum mismatch";
        return nullptr;
    }
    return data;
}

void NavMeshCache::Store(uint64_t key, NavTileData data) {
    // Shares the tile instead of moving it, since the header and the write below still read it.
    // With a folder set, data must not be null.
    Remember(key, data);
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::string path = FilePath(key);
    const std::string temp = path + ".tmp";
    std::string problem;
    if (CheckFileSlot(temp, problem) != FileFault::None) {
        log::Warning("could not write navigation cache file ", temp, ": it ", problem);
        return;
    }
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kFormatVersion;
    h.key = key;
    h.payloadSize = data->size();
    h.payloadHash = HashBytes(data->data(), data->size());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
        // Closing flushes the buffer, so a write that fails only then is still seen by the check
        // below.
        out.close();
        if (!out) {
            log::Warning("could not write navigation cache file ", temp);
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        log::Warning("could not write navigation cache file ", path, ": ", ec.message());
        // Reuses ec, so the message has to be logged before this call overwrites it.
        std::filesystem::remove(temp, ec);
    }
}

}  // namespace engine
