// Data files as they are written, before includes are expanded, for rules about how the data is authored (a
// shared table included or copied). Scene and template files are walked with the loader's own walker
// (engine/data/scene_walker.h), and template placements merged as the loader merges them, so each object lists
// the component fields it ends up with, and each field knows the file that wrote it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/value.h"
#include "engine/data/scene_walker.h"

namespace validator {

struct RawField {
    engine::Value value;  ///< as written: {"$include": ...} stays
    std::string file;     ///< the file the key is written in
    std::string object;   ///< the object's path inside that file
};

struct RawComponent {
    std::string type;
    std::string object;  ///< the object's path in the scene or template it was reached from
    std::vector<std::pair<std::string, RawField>> fields;

    const RawField* Find(std::string_view key) const;
};

/// The file named by {"$include": file}; empty for any other value.
std::string IncludedFile(const engine::Value& v);

class RawData : public engine::SceneSource {
public:
    explicit RawData(std::string dir) : dir_(std::move(dir)) {}

    /// The parsed file with its includes as written; null when missing, not valid JSON or outside the folder.
    const engine::Value* File(const std::string& relativePath) override;
    /// Every component of a scene file ("objects") or a template file (one object), objects in scene order.
    std::vector<RawComponent> Components(const std::string& file);
    /// What `v` stands for: the contents of the file it includes (through further includes), else `v` itself;
    /// `file` becomes the file the result is written in. Null when an included file is missing.
    const engine::Value* Deref(const engine::Value& v, std::string& file) override;

private:
    std::string dir_;
    std::map<std::string, std::unique_ptr<engine::Value>> files_;
};

}  // namespace validator
