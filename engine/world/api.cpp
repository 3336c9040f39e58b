/*
 * Free functions that let game code create, copy, destroy and find objects without holding a
 * World. Each call looks up the current World anew and forwards to its scene manager, graph,
 * scheduler or store, so nothing is cached here and a World must exist when it is called. Copies
 * go through the scene manager, while empty objects and lookups go straight to the graph.
 */
#include "engine/world/api.h"

#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/util/log.h"

namespace engine {

SceneManager& Scenes() { return World::Current().scenes(); }
KeyValueStore& Store() { return World::Current().store(); }

SceneObject* CreateObject(std::string name, SceneObject* parent) {
    return World::Current().graph().CreateObject(std::move(name), parent);
}

SceneObject* Instantiate(const TemplateRef& templ, SceneObject* parent) { return Scenes().Instantiate(templ, parent); }

SceneObject* Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, SceneObject* parent) {
    return Scenes().Instantiate(templ, position, rotation, parent);
}

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) { return Scenes().Clone(original, parent); }

SceneObject* Instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    return Scenes().Clone(original, position, rotation, parent);
}

namespace {
// Shared by the object and component overloads; a template lets each pointer type reach the
// matching overload of the graph and scheduler.
template <class T>
void DestroyLater(T* target, float delay) {
    // Null is accepted and ignored, so callers need no check of their own.
    if (!target) return;
    // A zero, negative or NaN delay fails this test and goes to the graph at once, whose deferred
    // destroys World::Frame flushes near the end of the frame.
    if (delay > 0)
        World::Current().scheduler().DestroyAfter(*target, delay);
    else
        World::Current().graph().Destroy(*target);
}
}  // namespace

void Destroy(SceneObject* object, float delay) { DestroyLater(object, delay); }
void Destroy(Component* component, float delay) { DestroyLater(component, delay); }

void DontDestroyOnLoad(SceneObject& object) { World::Current().graph().DontDestroyOnLoad(object); }

SceneObject* FindWithTag(std::string_view tag) { return World::Current().graph().FindWithTag(tag); }
std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) {
    return World::Current().graph().FindObjectsWithTag(tag);
}
SceneObject* FindObject(std::string_view name) { return World::Current().graph().Find(name); }

}  // namespace engine
