// What the validator knows about a data folder before loading anything: the scene index as written, the scene
// and template files on disk and the shared tables.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace validator {

struct DataFolder {
    static constexpr const char* kIndexFile = "scenes/index.json";

    std::string dir;
    bool indexFound = false;                ///< scenes/index.json exists
    std::vector<std::string> sceneIndex;    ///< the index's text entries, in build order, as listed
    std::vector<std::string> badIndexEntries;  ///< the index's entries that are not text (as JSON)
    std::set<std::string> sceneFiles;       ///< names of scenes/<name>.json (the index excluded)
    std::set<std::string> templates;        ///< names of templates/<name>.json, sub folders as "a/b"
    std::vector<std::string> tables;        ///< "tables/<name>.json", sorted

    /// Reads the folder's listing and its index; an unreadable index leaves the index empty.
    static DataFolder Read(const std::string& dir);

    bool InIndex(std::string_view scene) const;
    bool HasTemplate(std::string_view name) const { return templates.count(std::string(name)) > 0; }
    static std::string SceneFile(std::string_view scene) { return "scenes/" + std::string(scene) + ".json"; }
    static std::string TemplateFile(std::string_view name) { return "templates/" + std::string(name) + ".json"; }
};

}  // namespace validator
