// SceneManager: the scene registry, scene loads, and instantiation of templates and live objects.
//
// Data layout (under the data folder):
//   scenes/index.json       {"scenes": ["HcGame_Splash", ...]}: names in build order (index 0 first)
//   scenes/<name>.json      {"name": ..., "objects": [object, ...]}
//   templates/<name>.json   one object
//   any file                may be included: {"$include": "tables/levels.json"} stands for that file's
//                           value (as a field value, or as objects in a list of objects)
// An object: {"name", "tag", "layer" (name or number), "active", "position", "rotation" (Euler degrees),
// "scale" (all local), "components": [{"type": "ClassName", field: value, ...}], "children": [object]}.
// {"$template": "name", ...} places a template's copy; its own keys override the template's name, tag,
// layer, active flag and placement, and its "components" set fields on the copy's root components of the
// same type (adding the component when the root has none). Its "children" add children, except that an entry
// without a "$template" that names a child of the template changes that child the same way (its keys, its
// components, and its own "children" by the same rule), so a variant can reach into the template.
// SceneBuilder (scene_builder.h) makes the objects, walking the descriptions with SceneWalker (scene_walker.h).
//
// Loading takes effect at the end of the frame: the old scene's objects get their disable and destroy hooks,
// kept objects stay, the new scene is built whole, references are resolved, and only then do creation hooks
// run, in scene order. An asynchronous load reports progress that rises to exactly 0.9f and holds there until
// activation is allowed; the switch then happens at the end of that frame.
// Parsed files are cached, so a second load or instantiation reads nothing from disk.
// Bad data gets one log line naming file, object and field; the rest still loads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/event.h"
#include "engine/core/value.h"
#include "engine/data/scene_walker.h"

namespace engine {

class World;

/// The handle of an asynchronous load, as the caller sees it.
struct AsyncLoad {
    std::string scene;
    float progress = 0;             ///< rises to 0.9f while loading, then 1 when done
    bool allowSceneActivation = true;
    bool isDone = false;
};

class SceneManager : SceneSource {
public:
    explicit SceneManager(std::string dataDir);
    ~SceneManager();

    const std::string& dataDir() const { return dataDir_; }
    /// Scene names in build order, from scenes/index.json.
    const std::vector<std::string>& buildOrder() const { return buildOrder_; }
    int BuildIndexOf(std::string_view scene) const;  ///< -1 when not listed

    const std::string& activeSceneName() const { return active_; }
    int activeSceneBuildIndex() const { return BuildIndexOf(active_); }

    /// Requests a switch at the end of this frame. An unknown name is logged and ignored.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
    bool HasPendingLoad() const { return !pending_.empty() || async_ != nullptr; }

    /// Raised after a scene has been built and its creation hooks have run, with the scene's name.
    Event<const std::string&> sceneLoaded;

    /// A fresh copy of a template with its own placement, under `parent` (or as a root).
    SceneObject* Instantiate(const TemplateRef& templ, SceneObject* parent = nullptr);
    /// A fresh copy of a template placed at a world position and rotation.
    SceneObject* Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    /// A copy of a live object's subtree with its fields; references into the subtree point into the copy.
    SceneObject* Clone(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* Clone(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    bool HasTemplate(std::string_view name);

    /// Steps of the frame: async progress (before the per-frame hooks) and the switch (step 15).
    void AdvanceAsync();
    void ApplyPendingSwitch();

    /// The parsed, include-expanded contents of a data file (cached); null when missing or broken.
    const Value* LoadDataFile(const std::string& relativePath);

private:
    /// Builds read templates through here: the files have their includes expanded when they load.
    const Value* File(const std::string& relativePath) override;
    void SwitchTo(const std::string& name);
    bool IsKnown(const std::string& name) const;
    SceneObject* InstantiateAt(const TemplateRef& templ, SceneObject* parent, const Vec3* pos, const Quat* rot);
    SceneObject* CloneAt(const SceneObject& original, SceneObject* parent, const Vec3* pos, const Quat* rot);

    std::string dataDir_;
    std::vector<std::string> buildOrder_;
    std::string active_;
    std::string pending_;
    std::shared_ptr<AsyncLoad> async_;
    std::unordered_map<std::string, std::unique_ptr<Value>> files_;
};

}  // namespace engine
