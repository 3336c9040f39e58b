// The engine as game code calls it: creating, copying, destroying and finding objects, calling methods by
// name, and the Instance-accessor helper. Everything forwards to World::Current().
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/call_named.h"
#include "engine/core/codec.h"
#include "engine/world/world.h"

namespace engine {

class KeyValueStore;
class SceneManager;

SceneManager& Scenes();
KeyValueStore& Store();

/// An empty active object (only a Transform) under `parent`, or a root.
SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
SceneObject* Instantiate(const TemplateRef& templ, SceneObject* parent = nullptr);
SceneObject* Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);

/// Destroys at the end of this frame, or `delay` scaled seconds later.
void Destroy(SceneObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
void DontDestroyOnLoad(SceneObject& object);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().graph().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().graph().FindObjectsOfType<T>(includeInactive);
}
SceneObject* FindWithTag(std::string_view tag);
std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);
/// First active object with that name.
SceneObject* FindObject(std::string_view name);

/// The Instance accessor: returns the cached object while it lives, otherwise finds the first one again.
template <class T>
T* FindInstance(Ref<T>& cache) {
    if (T* t = cache.get()) return t;
    cache = Ref<T>(FindObjectOfType<T>());
    return cache.get();
}

}  // namespace engine
