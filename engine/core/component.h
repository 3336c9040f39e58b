// Component: a piece of behaviour or data on a scene object, with an enable flag and the lifecycle hooks.
//
// Components are created by SceneObject::AddComponent (or the scene loader) and owned by their object; they
// never move in memory once created, so a pointer is valid for the rest of the current call. Store Ref<T>.
//
// Hooks, in the order a component sees them (all run on the game thread, inside World::Frame or inside the
// call that caused them):
//   OnCreate      once, the first time the object is active in the hierarchy: inside Instantiate before it
//                 returns; on a scene load only after every object and reference of the scene exists, in
//                 scene order. Runs even when the component's flag is off. Code after Destroy(self) still runs.
//   OnEnable      after OnCreate and whenever flag and hierarchy both turn on.
//   OnStart       once, before the first physics step or per-frame hook; deferred while the component is
//                 disabled or its object inactive.
//   OnFixedStep   every fixed step of 0.02 s of scaled time (none at time scale 0).
//   OnTriggerEnter/Stay/Exit  after each fixed step; delivered even when the flag is off (object active).
//   OnUpdate      every frame; OnLateUpdate after every OnUpdate of the frame.
//   OnDisable     at once, when flag or hierarchy turns off, and before OnDestroy.
//   OnDestroy     at the end-of-frame flush after Destroy, or when the scene unloads (only if OnCreate ran).
//   OnAppPause    with true when the application pauses, false when it resumes.
// Per-frame, late, physics-step and pause hooks cost nothing for classes that do not override them: the
// registry detects overrides at compile time and only those classes join the per-frame lists.
// A hook must not delete anything directly: Destroy is a request settled at the end of the frame.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/time/coroutine.h"

namespace engine {

class ClassInfo;
template <class C>
class ClassBuilder;
class Collider;
class SceneObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFixedStep() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool /*paused*/) {}

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Flag on, object active in the hierarchy and not being destroyed.
    bool IsActiveAndEnabled() const;
    bool IsDestroying() const;
    bool HasStarted() const { return started_; }

    const ClassInfo& classInfo() const { return *info_; }

    template <class T>
    T* GetComponent() const;

    // Scheduling owned by this component (see engine/time/scheduler.h for the rules).
    void Invoke(std::string method, float delay);
    void InvokeRepeating(std::string method, float delay, float period);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;
    CoroutineId StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

private:
    friend class SceneObject;
    friend class SceneGraph;

    SceneObject* object_ = nullptr;
    const ClassInfo* info_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;        // OnCreate ran
    bool enableCalled_ = false;   // OnEnable ran without a matching OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
};

}  // namespace engine
