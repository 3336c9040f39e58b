// Text resources by name: "<root>/<name>.csv", else "<root>/<name>.txt", where root is the data folder's "text"
// folder. The game asks for them by name (a quest table, say) and gets the file's bytes unchanged.
//
// A name is a bare file name: one containing '/', '\\' or ".." is refused with a warning, so that no name can
// reach outside the folder. A missing resource is nullopt with a warning, and so is one that is not a readable
// file (a directory, a FIFO: engine/util/files.h), naming why. Files are read on every Load; nothing
// is cached. Not thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TextResources {
public:
    void SetRoot(std::string dir) { root_ = std::move(dir); }
    const std::string& Root() const { return root_; }
    std::optional<std::string> Load(std::string_view name) const;

private:
    std::string root_;
};

/// The one the game uses; the application sets its root at start-up.
TextResources& GlobalTextResources();

}  // namespace engine
