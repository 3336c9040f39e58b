/*
 * Takes stock of a data folder: the scene, template and table files on disk, and beside them the
 * scene index as written. Disk and index are kept apart so that rules can compare the two. One
 * recursive scan serves all three folders. A missing folder or index raises no error and just
 * leaves its members empty.
 */
#include "tools/content/data_folder.h"

#include <algorithm>
#include <filesystem>

#include "engine/data/json.h"
#include "engine/util/files.h"

namespace validator {
namespace {

namespace fs = std::filesystem;

/// Names of the .json files under `dir` (recursively), relative and without the extension.
std::vector<std::string> JsonNames(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return names;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), dir, ec);
        names.push_back(rel.replace_extension().generic_string());
    }
    // Directory iteration has no fixed order; sorting keeps the tables vector the same from run to
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

DataFolder DataFolder::Read(const std::string& dir) {
    DataFolder d;
    d.dir = dir;
    for (std::string& name : JsonNames(fs::path(dir) / "scenes"))
        if (name != "index") d.sceneFiles.insert(std::move(name));
    for (std::string& name : JsonNames(fs::path(dir) / "templates")) d.templates.insert(std::move(name));
    for (const std::string& name : JsonNames(fs::path(dir) / "tables")) d.tables.push_back("tables/" + name + ".json");

    std::string text, problem;
    d.indexFound = engine::ReadWholeFile((fs::path(dir) / kIndexFile).string(), text, problem) == engine::FileFault::None;
    engine::Value index;
    // A broken index is reported by the engine's own log line when the folder is opened.
    if (d.indexFound && engine::ParseJson(text, index)) {
        // Duplicates are kept: ["A", 3, "A"] gives a sceneIndex of A, A and one bad entry, 3.
        for (const engine::Value& entry : index.Get("scenes").Items()) {
            if (entry.IsString())
                d.sceneIndex.push_back(entry.AsString());
            else
                d.badIndexEntries.push_back(engine::ToJson(entry));
        }
    }
    return d;
}

bool DataFolder::InIndex(std::string_view scene) const {
    return std::find(sceneIndex.begin(), sceneIndex.end(), scene) != sceneIndex.end();
}

}  // namespace validator
