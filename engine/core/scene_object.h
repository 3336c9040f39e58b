// SceneObject: a named node of the scene with a tag, a layer, an own active flag, a Transform (always its
// first component), further components in order, and children in order.
//
// Objects are created through the World (CreateObject, Instantiate, the scene loader) and owned by it; they
// are deleted only at the end-of-frame flush after Destroy. Component lookups accept derived classes
// (GetComponent<Collider> finds a BoxCollider). Lookups over children are depth-first pre-order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class SceneGraph;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Takes effect at once: OnEnable/OnDisable of the subtree run inside this call.
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    /// Direct child by name, inactive ones included.
    SceneObject* FindChild(std::string_view name) const;
    /// Slash-separated path below this object ("Canvas/Bar/Fill"), inactive ones included.
    SceneObject* FindDescendant(std::string_view path) const;
    /// Absolute path from the scene root, "/Root/Child".
    std::string Path() const;
    bool IsDescendantOf(const SceneObject& other) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    /// Adds a component of a registered class by its reflection info; null when the class is abstract.
    Component* AddComponent(const ClassInfo& info);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* GetComponent() const;
    Component* GetComponent(const ClassInfo& info) const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    /// Whether its root survives scene loads.
    bool IsKept() const;
    bool IsDestroying() const { return destroying_; }
    uint64_t creationOrder() const { return creationOrder_; }

private:
    friend class SceneGraph;
    friend class Transform;
    friend class Component;
    SceneObject(SceneGraph& graph, std::string name, uint64_t order);
    Component* Attach(std::unique_ptr<Component> c, const ClassInfo& info);

    SceneGraph* graph_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool kept_ = false;
    bool destroying_ = false;
    bool built_ = false;  // hooks run only once the builder has finished the subtree
    size_t storageIndex_ = 0;
    uint64_t creationOrder_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
};

template <class T>
const ClassInfo& InfoOf();

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), InfoOf<T>()));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (SceneObject* child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (SceneObject* child : children_) child->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace engine
