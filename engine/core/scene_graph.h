// SceneGraph: owns every scene object, runs their lifecycle hooks, and answers finds.
//
// Ownership: the graph owns all objects (the active scene's and the kept ones); objects own their
// components. Deletion happens only in FlushDestroyed (end of frame) or UnloadScene (scene switch).
// Order: every list here is in creation order, so finds and hook order repeat exactly from run to run.
// Finds skip inactive objects unless asked, and always skip objects that are being destroyed.
// Structural changes during hooks are safe: hierarchy walks iterate over snapshots, and objects created
// inside a hook join the per-frame lists at once (their hooks start after their OnStart).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/scene_object.h"

namespace engine {

class SceneGraph {
public:
    SceneGraph();
    ~SceneGraph();
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    /// A new active object with only its Transform, under `parent` (world origin) or as a root.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);

    /// Requests; settled at the end of the frame. Children go with their parent.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    /// Keeps a root object (and its subtree) alive across scene loads.
    void DontDestroyOnLoad(SceneObject& object);

    /// For builders (scene loader, cloning): an object whose hooks wait until ActivateNew on its root.
    SceneObject* CreateUnbuilt(std::string name, SceneObject* parent);
    /// Runs OnCreate/OnEnable for freshly built subtrees (Instantiate, scene load) that are active. Every object
    /// of the build is active before the first hook runs, so creation hooks find objects later in the scene.
    void ActivateNew(const std::vector<SceneObject*>& roots);

    // Frame steps, called by the World in its fixed order.
    void RunPendingStarts();
    void RunFixedStep();
    void RunUpdate();
    void RunLateUpdate();
    void SendAppPause(bool paused);
    void FlushDestroyed();
    /// Destroys every object that is not kept, now, with their hooks (the scene switch).
    void UnloadScene();
    /// Destroys everything, kept objects included (world teardown).
    void DestroyAll();

    /// Called after objects became inactive (coroutines of inactive objects stop).
    std::function<void()> onObjectsDeactivated;

    // Finds.
    const std::vector<SceneObject*>& roots() const { return roots_; }
    /// Every live object in creation order (including inactive and destroying ones).
    std::vector<SceneObject*> AllObjects() const;
    size_t ObjectCount() const { return liveObjects_; }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// Components whose class is `info` or derives from it.
    std::vector<Component*> FindComponents(const ClassInfo& info, bool includeInactive) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    /// First active object with that name.
    SceneObject* Find(std::string_view name) const;
    /// "/Root/Child" from the roots (inactive included); relative paths ("Child", "..", ".") from `base`.
    SceneObject* FindByPath(std::string_view path, SceneObject* base) const;

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct Entry {
        Component* component;
        Handle handle;
    };
    struct ObjectEntry {
        SceneObject* object;
        Handle handle;
    };

    void OnAttached(Component& c);
    void OnActiveChanged(SceneObject& object);
    void MarkBuilt(SceneObject& object);
    void Propagate(SceneObject& object, bool active);
    void MarkActive(SceneObject& object);
    void RunActivationHooks(SceneObject& object);
    void Deactivate(SceneObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void QueueStart(Component& c);
    void MarkDestroying(SceneObject& object);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void RunTeardownHooks(SceneObject& object);
    void DeleteTree(SceneObject* object);
    void Detach(SceneObject& object);
    void AttachTo(SceneObject& object, SceneObject* parent);
    void Compact();
    template <class F>
    void RunHookList(std::vector<Entry>& list, F&& call);

    std::vector<std::unique_ptr<SceneObject>> storage_;  // owned objects, unordered
    std::vector<ObjectEntry> order_;                     // creation order
    std::vector<SceneObject*> roots_;
    std::vector<Entry> fixedList_, updateList_, lateList_, pauseList_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<SceneObject>> pendingObjectDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    uint64_t nextOrder_ = 1;
    size_t liveObjects_ = 0;
    bool needsCompact_ = false;
};

template <class T>
T* SceneGraph::FindObjectOfType(bool includeInactive) const {
    for (const ObjectEntry& e : order_) {
        SceneObject* o = e.object;
        if (!ResolveHandle(e.handle) || o->IsDestroying() || (!includeInactive && !o->activeInHierarchy())) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneGraph::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const ObjectEntry& e : order_) {
        SceneObject* o = e.object;
        if (!ResolveHandle(e.handle) || o->IsDestroying() || (!includeInactive && !o->activeInHierarchy())) continue;
        o->GetComponents(out);
    }
    return out;
}

}  // namespace engine
