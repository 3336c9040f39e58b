/*
 * Gives scene objects their name lookups, paths, active switch and component attachment. Lookups
 * walk the parent and child links directly, while activation and new components are handed on to
 * the graph, which does the lifecycle work. Both ways of adding a component meet in Attach, so the
 * graph hears of them the same way.
 */
#include "engine/core/scene_object.h"

#include "engine/core/registry.h"
#include "engine/core/scene_graph.h"
#include "engine/util/log.h"

namespace engine {

SceneObject::SceneObject(SceneGraph& graph, std::string name, uint64_t order)
    : graph_(&graph), name_(std::move(name)), creationOrder_(order) {}

SceneObject::~SceneObject() {
    // Components go first, newest first, while the object is still whole.
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The flag is stored first, so the graph already reads the new value when it is told.
    graph_->OnActiveChanged(*this);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (SceneObject* c : children_)
        if (c->name_ == name && !c->destroying_) return c;
    return nullptr;
}

// Walks one name per step: "Canvas/Bar" looks up "Canvas" at 0 to 6, then "Bar" from 7, and ends
// when pos reaches 11. Empty parts are skipped, so "" returns this object. Only the first child
// matching a name is followed, with no backtracking.
SceneObject* SceneObject::FindDescendant(std::string_view path) const {
    const SceneObject* cur = this;
    size_t pos = 0;
    while (cur && pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string_view::npos) next = path.size();
        std::string_view part = path.substr(pos, next - pos);
        if (!part.empty()) cur = cur->FindChild(part);
        pos = next + 1;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
    std::string p = "/" + name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = "/" + o->name_ + p;
    return p;
}

bool SceneObject::IsKept() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->kept_;
}

bool SceneObject::IsDescendantOf(const SceneObject& other) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, const ClassInfo& info) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->info_ = &info;
    components_.push_back(std::move(c));
    // The graph is told last, once owner, class info and list entry are all set.
    graph_->OnAttached(*raw);
    return raw;
}

Component* SceneObject::AddComponent(const ClassInfo& info) {
    if (info.IsA(InfoOf<Transform>())) {
        log::Error("AddComponent: \"", Path(), "\" already has its Transform");
        return nullptr;
    }
    std::unique_ptr<Component> c = info.Create();
    if (!c) {
        log::Error("AddComponent: class \"", info.name(), "\" cannot be created on \"", Path(), "\"");
        return nullptr;
    }
    return Attach(std::move(c), info);
}

Component* SceneObject::GetComponent(const ClassInfo& info) const {
    for (const auto& c : components_)
        if (!c->IsDestroying() && c->classInfo().IsA(info)) return c.get();
    return nullptr;
}

}  // namespace engine
