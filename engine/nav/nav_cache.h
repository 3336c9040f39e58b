// NavMeshCache: built navigation tiles by the hash of their input, in memory and in a folder on disk.
//
// The memory side keeps the last few tiles of this process, so reloading a scene without a save folder does
// not rebuild. The disk side keeps one file per input, `<folder>/<16 hex digits>.bin`: a header (magic,
// format version, key, payload size, payload checksum) and the Detour tile. A file that does not match in
// every field is damaged: Find logs one warning, reports it, and the caller rebuilds and stores over it.
// Files are written to a temporary name and renamed, so a crash mid-write leaves no half file under the key.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using NavTileData = std::shared_ptr<const std::vector<uint8_t>>;

class NavMeshCache {
public:
    enum class Source { None, Memory, Disk };
    struct Lookup {
        NavTileData data;            ///< null on a miss
        Source source = Source::None;
        bool damagedFile = false;    ///< a file existed under the key but could not be used
    };

    /// `folder` empty: memory only.
    explicit NavMeshCache(std::string folder);

    Lookup Find(uint64_t key);
    /// Remembers the tile in memory and writes its file (a failed write is logged; memory still holds it).
    void Store(uint64_t key, NavTileData data);

    std::string FilePath(uint64_t key) const;
    const std::string& folder() const { return folder_; }

private:
    static constexpr size_t kMemoryEntries = 4;
    NavTileData ReadFile(uint64_t key, std::string& problem) const;
    void Remember(uint64_t key, NavTileData data);

    std::string folder_;
    std::list<std::pair<uint64_t, NavTileData>> memory_;  // most recently used first
};

}  // namespace engine
