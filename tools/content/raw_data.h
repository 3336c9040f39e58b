// Data files as they are written, before includes are expanded, for rules about how the data is authored (a
// shared table included or copied). Template placements are followed and merged as the loader merges them, so
// each object lists the component fields it ends up with, and each field knows the file that wrote it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/value.h"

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

class RawData {
public:
    explicit RawData(std::string dir) : dir_(std::move(dir)) {}

    /// The parsed file with its includes as written; null when missing, not valid JSON or outside the folder.
    const engine::Value* File(const std::string& relativePath);
    /// Every component of a scene file ("objects") or a template file (one object), objects in scene order.
    std::vector<RawComponent> Components(const std::string& file);
    /// What `v` stands for: the contents of the file it includes (through further includes), else `v` itself;
    /// `file` becomes the file the result is written in. Null when an included file is missing.
    const engine::Value* Deref(const engine::Value& v, std::string& file);

private:
    struct Object;
    struct Item {
        const engine::Value* desc;
        std::string file;
    };
    std::vector<Item> Items(const engine::Value& list, const std::string& file, int depth);
    Object Build(const engine::Value& desc, const std::string& file, const std::string& parentInFile, int depth);
    /// `desc`'s components and children onto `o`; `placed`: `o` is a template's copy, changed by `desc`.
    void Apply(Object& o, const engine::Value& desc, const std::string& file, const std::string& path, bool placed,
               int depth);
    void Flatten(const Object& o, const std::string& parentPath, std::vector<RawComponent>& out) const;

    std::string dir_;
    std::map<std::string, std::unique_ptr<engine::Value>> files_;
};

}  // namespace validator
