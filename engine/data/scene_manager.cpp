/*
 * Loads JSON data files, switches scenes and creates objects from templates or live originals.
 * Everything read goes through LoadDataFile, which parses a file, expands its includes and keeps
 * the result in files_ for scenes, templates and other includes to share. LoadScene and
 * LoadSceneAsync only record a request; AdvanceAsync moves an async load forward, and
 * ApplyPendingSwitch carries out the switch. Instantiating and cloning happen at once, each with a
 * SceneBuilder of its own.
 */
#include "engine/data/scene_manager.h"

#include "engine/core/current.h"
#include "engine/core/scene_graph.h"
#include "engine/data/json.h"
#include "engine/data/scene_builder.h"
#include "engine/data/key_value_store.h"
#include "engine/util/files.h"
#include "engine/util/log.h"

namespace engine {
namespace {

// A missing file is the caller's to report (an unknown template, a missing scene); anything else odd there
// (a directory, a FIFO, a read error) is said here.
bool ReadFile(const std::string& path, std::string& out) {
    std::string problem;
    FileFault fault = ReadWholeFile(path, out, problem);
    if (fault != FileFault::None && fault != FileFault::Missing) log::Error("Data file ", path, " ", problem);
    return fault == FileFault::None;
}

// Purely a test of the text: ".." is refused anywhere, so "a..b.json" fails just as "a/../b.json"
// does.
bool SafeRelativePath(std::string_view p) {
    return !p.empty() && p[0] != '/' && p.find("..") == std::string_view::npos && p.find('\\') == std::string_view::npos;
}

}  // namespace

SceneManager::SceneManager(std::string dataDir) : dataDir_(std::move(dataDir)) {
    if (dataDir_.empty()) return;
    const Value* index = LoadDataFile("scenes/index.json");
    if (!index) return;
    // Entries that are not strings take no build index: ["a", 3, "b"] puts "b" at index 1. Without
    // a data folder or index file the list stays empty and no scene is known.
    for (const Value& v : index->Get("scenes").Items())
        if (v.IsString()) buildOrder_.push_back(v.AsString());
}

SceneManager::~SceneManager() = default;

int SceneManager::BuildIndexOf(std::string_view scene) const {
    for (size_t i = 0; i < buildOrder_.size(); ++i)
        if (buildOrder_[i] == scene) return static_cast<int>(i);
    return -1;
}

bool SceneManager::IsKnown(const std::string& name) const {
    if (BuildIndexOf(name) >= 0) return true;
    log::Error("LoadScene: no scene named \"", name, "\" in scenes/index.json");
    return false;
}

// The last valid request wins, and an unknown name leaves an earlier one standing. An async load
// in progress is dropped, so a handle the caller still holds advances no further.
void SceneManager::LoadScene(const std::string& name) {
    if (!IsKnown(name)) return;
    pending_ = name;
    async_.reset();
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
        log::Error("LoadScene: no scene at build index ", buildIndex);
        return;
    }
    LoadScene(buildOrder_[buildIndex]);
}

// The handle is never null. For an unknown name it comes back already done and nothing is
// scheduled; otherwise it replaces any earlier async load.
std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<AsyncLoad>();
    load->scene = name;
    if (!IsKnown(name)) {
        load->isDone = true;
        return load;
    }
    async_ = load;
    return load;
}

void SceneManager::AdvanceAsync() {
    // Progress waits at 0.9f until ApplyPendingSwitch takes the load. From 0 it goes 0.3, 0.6,
    // 0.9; the last value is assigned, not added, because rounding in 0.6f + 0.3f could miss the
    // == test there.
    if (!async_ || async_->progress >= 0.9f) return;
    // Three frames of loading; the last step lands on exactly 0.9f, which callers compare against.
    async_->progress = async_->progress >= 0.6f ? 0.9f : async_->progress + 0.3f;
}

// Makes at most one switch per call, and a plain load goes before an async one.
void SceneManager::ApplyPendingSwitch() {
    if (!pending_.empty()) {
        // The request is taken out and cleared before the switch, so a LoadScene made while the
        // new scene starts up is kept for the next call instead of being wiped.
        std::string name = std::move(pending_);
        pending_.clear();
        SwitchTo(name);
        return;
    }
    if (async_ && async_->progress == 0.9f && async_->allowSceneActivation) {
        // Moving empties async_ first, so a load requested during the switch is not lost. The
        // handle is marked done only after SwitchTo returns, so sceneLoaded listeners still see it
        // unfinished.
        std::shared_ptr<AsyncLoad> load = std::move(async_);
        SwitchTo(load->scene);
        load->progress = 1.0f;
        load->isDone = true;
    }
}

void SceneManager::SwitchTo(const std::string& name) {
    Current<SceneGraph>::Get().UnloadScene();
    // Committing after the unload also writes keys that were set while the old scene was being
    // taken down.
    Current<KeyValueStore>::Get().CommitFrame();
    std::string file = "scenes/" + name + ".json";
    const Value* data = LoadDataFile(file);
    // Set before building, so hooks run by Finish already find the new name, and set even when the
    // file cannot be loaded. In that case sceneLoaded is still invoked, for an empty scene.
    active_ = name;
    if (!data) {
        log::Error("LoadScene: scene file ", file, " is missing or broken; the scene is empty");
    } else {
        SceneBuilder b(*this);
        b.BuildObjects(data->Get("objects"), file);
        b.Finish();
    }
    log::Info("Scene loaded: ", name);
    sceneLoaded.Invoke(name);
}

// Loads and caches the template as a side effect. A missing file is remembered too, so asking
// again costs only a map lookup.
bool SceneManager::HasTemplate(std::string_view name) {
    return LoadDataFile("templates/" + std::string(name) + ".json") != nullptr;
}

// A null pos or rot keeps what the template's data set.
SceneObject* SceneManager::InstantiateAt(const TemplateRef& templ, SceneObject* parent, const Vec3* pos, const Quat* rot) {
    if (templ.empty()) {
        log::Error("Instantiate: no template given");
        return nullptr;
    }
    std::string file = "templates/" + templ.name + ".json";
    const Value* data = LoadDataFile(file);
    if (!data) {
        log::Error("Instantiate: unknown template \"", templ.name, "\"");
        return nullptr;
    }
    SceneBuilder b(*this);
    SceneObject* root = b.Build(*data, file, parent);
    if (!root) return nullptr;
    // Placed between Build and Finish so that creation hooks see the final position and rotation.
    if (pos) root->transform().SetPosition(*pos);
    if (rot) root->transform().SetRotation(*rot);
    b.Finish();
    // A hook run by Finish may destroy the new object; its handle then no longer resolves and the
    // caller gets null.
    return ResolveHandle(root->handle()) ? root : nullptr;
}

SceneObject* SceneManager::Instantiate(const TemplateRef& templ, SceneObject* parent) {
    return InstantiateAt(templ, parent, nullptr, nullptr);
}

SceneObject* SceneManager::Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, SceneObject* parent) {
    return InstantiateAt(templ, parent, &position, &rotation);
}

// Follows the same order as InstantiateAt: copy, place, run the hooks, then check that the copy
// survived them.
SceneObject* SceneManager::CloneAt(const SceneObject& original, SceneObject* parent, const Vec3* pos, const Quat* rot) {
    SceneBuilder b(*this);
    SceneObject* copy = b.Clone(original, parent);
    if (pos) copy->transform().SetPosition(*pos);
    if (rot) copy->transform().SetRotation(*rot);
    b.Finish();
    return ResolveHandle(copy->handle()) ? copy : nullptr;
}

SceneObject* SceneManager::Clone(const SceneObject& original, SceneObject* parent) {
    return CloneAt(original, parent, nullptr, nullptr);
}

SceneObject* SceneManager::Clone(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    return CloneAt(original, parent, &position, &rotation);
}

namespace {

// Replaces {"$include": file} with the file's value; an included list inside a list is spliced in place.
void ExpandIncludes(Value& v, SceneManager& sm, const std::string& file, int depth);

// Returns true whenever v was an include, even a failed one, which leaves a default Value behind.
// The whole object is replaced, so any keys beside "$include" are lost.
bool ExpandOne(Value& v, SceneManager& sm, const std::string& file, int depth) {
    const Value* inc = v.IsObject() ? v.Find("$include") : nullptr;
    if (!inc) return false;
    std::string path = inc->AsString();
    if (depth > kMaxDataNesting) {
        log::Error(file, ": includes nested deeper than ", kMaxDataNesting, " at \"", path, "\"");
        v = Value();
        return true;
    }
    // Null also comes back for a file that is still loading, which is how a cycle ends up reported
    // here. On success the value is copied, leaving the cached one untouched.
    const Value* data = sm.LoadDataFile(path);
    if (!data) {
        log::Error(file, ": cannot include \"", path, "\"");
        v = Value();
        return true;
    }
    v = *data;
    return true;
}

void ExpandIncludes(Value& v, SceneManager& sm, const std::string& file, int depth) {
    if (ExpandOne(v, sm, file, depth)) return;  // the included file was expanded when it was loaded
    if (v.IsArray()) {
        // The list is rebuilt because splicing changes its length: [1, include] becomes [1, 2, 3]
        // when the included file holds [2, 3]. A list written directly inside the list stays
        // nested, and an included object is added as one element.
        Value out = Value::MakeArray();
        for (const Value& item : v.Items()) {
            Value e = item;
            bool included = ExpandOne(e, sm, file, depth + 1);
            if (!included) ExpandIncludes(e, sm, file, depth + 1);
            if (included && e.IsArray()) {
                for (const Value& x : e.Items()) out.PushBack(x);
            } else {
                out.PushBack(std::move(e));
            }
        }
        v = std::move(out);
    } else if (v.IsObject()) {
        for (auto& [key, member] : v.Members()) ExpandIncludes(member, sm, file, depth + 1);
    }
}

}  // namespace

const Value* SceneManager::File(const std::string& relativePath) { return LoadDataFile(relativePath); }

// The pointer belongs to files_ and stays valid when other files are added, since the map holds
// each Value through a unique_ptr.
const Value* SceneManager::LoadDataFile(const std::string& relativePath) {
    auto it = files_.find(relativePath);
    // A null entry is returned as well, so a missing or broken file is not read again and its
    // parse error is logged once.
    if (it != files_.end()) return it->second.get();
    if (!SafeRelativePath(relativePath)) {
        log::Error("Data file \"", relativePath, "\" refused: paths must stay inside the data folder");
        return nullptr;
    }
    // Mark as loading (null) first, so an include cycle ends instead of recursing.
    files_[relativePath] = nullptr;
    std::string text;
    // A missing file gives null without a message here, so callers must report it.
    if (!ReadFile(dataDir_ + "/" + relativePath, text)) return nullptr;
    auto value = std::make_unique<Value>();
    std::string error;
    if (!ParseJson(text, *value, &error)) {
        log::Error(relativePath, ": not valid JSON: ", error);
        return nullptr;
    }
    // The entry is still null at this point, and nested loads may add others to files_. Only the
    // fully expanded value is stored below.
    ExpandIncludes(*value, *this, relativePath, 0);
    Value* raw = value.get();
    files_[relativePath] = std::move(value);
    return raw;
}

}  // namespace engine
