// Units: what the validator loads and checks, one at a time, each in a World of its own over the data folder:
//   startup   the World opening the folder (configuration files, the scene index), nothing loaded
//   scene     a scene of the index, loaded as the game loads it and run for kSettleFrames frames, so creation
//             and start hooks have run
//   template  a template's copy under an inactive holder: built and its references resolved, but no hook runs,
//             so a template is checked as data, without the scene it will be placed in
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/value.h"
#include "engine/world/world.h"
#include "engine/util/log.h"
#include "tools/content/data_folder.h"

namespace validator {

class Unit {
public:
    enum class Kind { Startup, Scene, Template };
    static constexpr int kSettleFrames = 3;
    static constexpr double kFrameTime = 1.0 / 30;

    ~Unit();
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    static std::unique_ptr<Unit> Startup(const DataFolder& data);
    static std::unique_ptr<Unit> Scene(const DataFolder& data, const std::string& scene);
    static std::unique_ptr<Unit> Template(const DataFolder& data, const std::string& name);

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    /// The unit's data file ("scenes/X.json", "templates/x.json"); empty for the startup.
    const std::string& file() const { return file_; }
    /// Warning and error lines logged while the unit was loaded (and, for a scene, settled), among the first
    /// engine::log::kMaxCaptureLines lines.
    const std::vector<engine::LogRecord>& loadLog() const { return loadLog_; }
    /// Lines logged beyond those, counted but not kept, so that a flood of lines cannot exhaust memory.
    size_t loadLogDropped() const { return loadLogDropped_; }
    /// The active scene after settling: another scene than this one when the scene switched away at once.
    const std::string& activeScene() const { return activeScene_; }

    /// The unit's objects in creation order: a scene's live objects, or the template copy's subtree.
    std::vector<engine::SceneObject*> Objects() const;
    /// Components of class `info` (or derived) on the unit's objects, inactive ones included.
    std::vector<engine::Component*> Components(const engine::ClassInfo& info) const;
    template <class T>
    std::vector<T*> Components() const;
    /// The object's path as the unit's file names it (a template copy's path starts at the template's root).
    std::string PathOf(const engine::SceneObject& object) const;
    /// A component's field as a Value, with every reference written as {"handle": n} so that it resolves exactly.
    engine::Value WriteField(const engine::Component& component, const engine::FieldInfo& field) const;
    /// An inactive object outside the unit's objects, for components the rules make to read values with.
    engine::SceneObject& scratch() const { return *marker_; }

private:
    Unit(Kind kind, std::string name, std::string file, const DataFolder& data);
    void AddMarker();
    void FinishLoading(const engine::LogCapture& capture);

    Kind kind_;
    std::string name_;
    std::string file_;
    std::unique_ptr<engine::World> world_;
    // Scratch object; written references are handles because nothing they point at lies under it.
    engine::SceneObject* marker_ = nullptr;
    engine::SceneObject* holder_ = nullptr;  // templates: the inactive parent of the copy
    std::vector<engine::LogRecord> loadLog_;
    size_t loadLogDropped_ = 0;
    std::string activeScene_;
};

template <class T>
std::vector<T*> Unit::Components() const {
    std::vector<T*> out;
    for (engine::Component* c : Components(engine::InfoOf<T>())) if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

/// A live object or component from a reference written by Unit::WriteField; null for null or a lost target.
engine::Object* HandleTarget(const engine::Value& written);

}  // namespace validator
