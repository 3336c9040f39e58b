/*
 * Owns the scene's objects and drives their components through the lifecycle hooks. Activation
 * marks a subtree active, then runs OnCreate and OnEnable, which queues OnStart for
 * RunPendingStarts. Destroy flags and queues its target; FlushDestroyed later runs the teardown
 * hooks, deletes, and compacts the lists. Hooks can call back into the graph, so loops use indices
 * or copies, and state flags are set before the hook they guard. Searches by tag, name and class
 * walk order_, which keeps creation order.
 */
#include "engine/core/scene_graph.h"

#include <algorithm>

#include "engine/util/log.h"

namespace engine {

SceneGraph::SceneGraph() = default;

SceneGraph::~SceneGraph() { DestroyAll(); }

// Under an inactive parent the new object is built but runs no hooks until activation reaches it
// from above.
SceneObject* SceneGraph::CreateObject(std::string name, SceneObject* parent) {
    SceneObject* o = CreateUnbuilt(std::move(name), parent);
    o->built_ = true;
    if (!parent || parent->activeInHierarchy_) Propagate(*o, true);
    return o;
}

// Leaves built_ for the caller to set once the object is complete; until then MarkActive and
// OnAttached pass over it.
SceneObject* SceneGraph::CreateUnbuilt(std::string name, SceneObject* parent) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), nextOrder_++));
    SceneObject* o = owned.get();
    // DeleteTree finds the owning pointer through this index, so it must always match the position
    // in storage_.
    o->storageIndex_ = storage_.size();
    storage_.push_back(std::move(owned));
    order_.push_back({o, o->handle()});
    ++liveObjects_;
    o->transform_ = static_cast<Transform*>(o->Attach(std::unique_ptr<Component>(new Transform()), InfoOf<Transform>()));
    AttachTo(*o, parent);
    return o;
}

void SceneGraph::AttachTo(SceneObject& object, SceneObject* parent) {
    object.parent_ = parent;
    if (parent)
        parent->children_.push_back(&object);
    else
        roots_.push_back(&object);
}

// parent_ selects the list to remove from, so it is cleared last. The active state is not
// recomputed here.
void SceneGraph::Detach(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    object.parent_ = nullptr;
}

// Joins the hook lists even when the object is inactive, since RunHookList filters on each pass.
// Components of an unbuilt or inactive object get OnCreate later, from RunActivationHooks.
void SceneGraph::OnAttached(Component& c) {
    uint32_t hooks = c.info_->hooks();
    Entry e{&c, c.handle()};
    if (hooks & kHookFixedStep) fixedList_.push_back(e);
    if (hooks & kHookUpdate) updateList_.push_back(e);
    if (hooks & kHookLateUpdate) lateList_.push_back(e);
    if (hooks & kHookAppPause) pauseList_.push_back(e);
    SceneObject& o = c.object();
    // A component added to a built, active object starts its life at once.
    if (o.built_ && o.activeInHierarchy_ && !o.destroying_) {
        c.created_ = true;
        c.OnCreate();
        // OnCreate may have switched off the flag, deactivated the object or destroyed either, so
        // everything is tested again.
        if (c.enabled_ && o.activeInHierarchy_ && !c.destroying_) EnableComponent(c);
    }
}

// enableCalled_ pairs each OnEnable with one OnDisable. It is set before the hook, so a nested
// enable does nothing. If OnEnable disables the component again, the start is still queued, and
// RunPendingStarts skips it.
void SceneGraph::EnableComponent(Component& c) {
    if (c.enableCalled_) return;
    c.enableCalled_ = true;
    c.OnEnable();
    QueueStart(c);
}

void SceneGraph::DisableComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.OnDisable();
}

// startQueued_ keeps a component that is toggled off and on before its start from being queued
// twice.
void SceneGraph::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.emplace_back(&c);
}

void SceneGraph::ActivateNew(const std::vector<SceneObject*>& roots) {
    for (SceneObject* root : roots) MarkBuilt(*root);
    // Every object of the build is active before the first creation hook runs, so a hook finds the objects that
    // come after it in the scene.
    for (SceneObject* root : roots)
        if (!root->parent_ || root->parent_->activeInHierarchy_) MarkActive(*root);
    for (SceneObject* root : roots) RunActivationHooks(*root);
}

void SceneGraph::MarkBuilt(SceneObject& object) {
    object.built_ = true;
    for (SceneObject* child : object.children_) MarkBuilt(*child);
}

// Call after activeSelf_ or parent_ changes. Switching on a child of an inactive parent gives now
// = false, equal to its old state, so no hook runs.
void SceneGraph::OnActiveChanged(SceneObject& object) {
    bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    bool now = parentActive && object.activeSelf_;
    if (now == object.activeInHierarchy_) return;
    Propagate(object, now);
    // Fires once for the whole subtree, after its OnDisable hooks have run.
    if (!now && onObjectsDeactivated) onObjectsDeactivated();
}

void SceneGraph::Propagate(SceneObject& object, bool active) {
    if (active) {
        MarkActive(object);
        RunActivationHooks(object);
    } else {
        Deactivate(object);
    }
}

// Stops at a child whose own flag is off, so everything below that child stays inactive too.
void SceneGraph::MarkActive(SceneObject& object) {
    if (object.destroying_ || !object.built_ || !object.activeSelf_) return;
    object.activeInHierarchy_ = true;
    for (SceneObject* child : object.children_) MarkActive(*child);
}

void SceneGraph::RunActivationHooks(SceneObject& object) {
    // A hook may deactivate or destroy what comes after it: every step checks again.
    if (object.destroying_ || !object.activeInHierarchy_) return;
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!object.activeInHierarchy_ || object.destroying_) return;
        if (c.destroying_) continue;
        if (!c.created_) {
            c.created_ = true;
            c.OnCreate();
        }
        if (c.enabled_ && object.activeInHierarchy_ && !c.destroying_) EnableComponent(c);
    }
    // Hooks may reparent children and change the list, so this walks a copy and skips those that
    // have moved elsewhere.
    std::vector<SceneObject*> children = object.children_;
    for (SceneObject* child : children)
        if (child->parent_ == &object) RunActivationHooks(*child);
}

// The flag drops before the hooks run, so OnDisable already sees its object as inactive. Parents
// are handled before children.
void SceneGraph::Deactivate(SceneObject& object) {
    if (!object.activeInHierarchy_) return;
    object.activeInHierarchy_ = false;
    for (size_t i = 0; i < object.components_.size(); ++i) DisableComponent(*object.components_[i]);
    std::vector<SceneObject*> children = object.children_;
    for (SceneObject* child : children)
        if (child->parent_ == &object) Deactivate(*child);
}

void SceneGraph::RunPendingStarts() {
    // Starts may instantiate objects whose starts then run in the same pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i].get();
        if (!c) continue;
        // Cleared before the check, so a component skipped here can be queued again by its next
        // EnableComponent.
        c->startQueued_ = false;
        if (c->started_ || !c->IsActiveAndEnabled()) continue;  // queued again when it is enabled
        c->started_ = true;
        c->OnStart();
    }
    pendingStarts_.clear();
}

// Reads component pointers without resolving their handles, which relies on Compact removing dead
// entries after a flush and before the next pass. State is tested just before each call, so a
// component disabled by an earlier hook is skipped in the same pass.
template <class F>
void SceneGraph::RunHookList(std::vector<Entry>& list, F&& call) {
    // Index loop over a list that may grow during the pass; new entries have not started yet.
    for (size_t i = 0; i < list.size(); ++i) {
        // Copies the pointer instead of holding a reference to the entry, because a hook that adds
        // a component may reallocate the list.
        Component* c = list[i].component;
        if (c->started_ && !c->destroying_ && c->enabled_ && c->object_->activeInHierarchy_ &&
            !c->object_->destroying_)
            call(*c);
    }
}

void SceneGraph::RunFixedStep() { RunHookList(fixedList_, [](Component& c) { c.OnFixedStep(); }); }
void SceneGraph::RunUpdate() { RunHookList(updateList_, [](Component& c) { c.OnUpdate(); }); }
void SceneGraph::RunLateUpdate() { RunHookList(lateList_, [](Component& c) { c.OnLateUpdate(); }); }

void SceneGraph::SendAppPause(bool paused) {
    // Pause notices reach every live component of an active object, started or not.
    for (size_t i = 0; i < pauseList_.size(); ++i) {
        Component* c = pauseList_[i].component;
        // enabled_ is not tested, so a component that is switched off hears the notice as well.
        if (ResolveHandle(pauseList_[i].handle) && !c->destroying_ && c->object_->activeInHierarchy_) c->OnAppPause(paused);
    }
}

// Flagging the components too means SetEnabled no longer triggers their hooks and a separate
// Destroy on one of them returns early.
void SceneGraph::MarkDestroying(SceneObject& object) {
    object.destroying_ = true;
    for (auto& c : object.components_) c->destroying_ = true;
    for (SceneObject* child : object.children_) MarkDestroying(*child);
}

void SceneGraph::Destroy(SceneObject& object) {
    if (object.destroying_) return;
    // Only the top object is queued; its descendants are deleted with it by DeleteTree.
    pendingObjectDestroys_.emplace_back(&object);
    // Hooks and finds skip the subtree from now on; its disable and destroy hooks run at the flush.
    MarkDestroying(object);
}

void SceneGraph::Destroy(Component& component) {
    if (&component == component.object_->transform_) {
        log::Error("Destroy: a Transform cannot be removed from \"", component.object_->Path(),
                   "\"; destroy the object instead");
        return;
    }
    if (component.destroying_) return;
    component.destroying_ = true;
    pendingComponentDestroys_.emplace_back(&component);
}

void SceneGraph::DontDestroyOnLoad(SceneObject& object) {
    if (object.parent_) {
        log::Error("DontDestroyOnLoad: \"", object.Path(), "\" is not a root object; detach it first");
        return;
    }
    // UnloadScene skips kept roots, but DestroyAll removes them as well.
    object.kept_ = true;
}

void SceneGraph::RunTeardownHooks(SceneObject& object) {
    // Disable first (whole subtree), then destroy, as a component sees it: OnDisable before OnDestroy.
    for (auto& c : object.components_) DisableComponent(*c);
    for (auto& c : object.components_)
        if (c->created_) {
            // Cleared first so OnDestroy runs at most once, and only for a component whose
            // OnCreate ran.
            c->created_ = false;
            c->OnDestroy();
        }
    // Children get their disable and destroy hooks after this object's own have finished.
    std::vector<SceneObject*> children = object.children_;
    for (SceneObject* child : children) RunTeardownHooks(*child);
}

// Teardown hooks run while the object is still linked to its parent and children, so they can
// still reach both. Marking again matters for UnloadScene and DestroyAll, which come here without
// a prior Destroy.
void SceneGraph::DestroyNow(SceneObject& object) {
    MarkDestroying(object);
    RunTeardownHooks(object);
    if (object.activeInHierarchy_) {
        object.activeInHierarchy_ = false;
        if (onObjectsDeactivated) onObjectsDeactivated();
    }
    Detach(object);
    DeleteTree(&object);
}

void SceneGraph::DeleteTree(SceneObject* object) {
    std::vector<SceneObject*> children = object->children_;
    for (SceneObject* child : children) DeleteTree(child);
    // Swap-remove: storage order does not matter, creation order lives in order_.
    size_t index = object->storageIndex_;
    // With five objects and index 1, the last one moves from 4 to 1 and its storageIndex_ becomes
    // 1; pop_back then deletes the target. The index is fixed before the pop because the target
    // may itself be last.
    std::swap(storage_[index], storage_.back());
    storage_[index]->storageIndex_ = index;
    storage_.pop_back();
    --liveObjects_;
    // order_ and the hook lists still hold entries for the deleted object until Compact runs.
    needsCompact_ = true;
}

void SceneGraph::DestroyComponentNow(Component& c) {
    SceneObject& o = *c.object_;
    DisableComponent(c);
    if (c.created_) {
        c.created_ = false;
        c.OnDestroy();
    }
    auto& list = o.components_;
    // Searched for only after the hooks, which may have changed the component list. The erase
    // deletes c, so it must not be used afterwards.
    auto it = std::find_if(list.begin(), list.end(), [&c](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
    needsCompact_ = true;
}

void SceneGraph::FlushDestroyed() {
    // Destroy hooks may request more destroys: settle until nothing is left.
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        // Takes the batch out of the member, so requests made by hooks collect in a fresh list for
        // the next round.
        auto components = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        // Components go before objects. A Ref whose target was already deleted along with
        // something else reads null and is skipped.
        for (auto& ref : components)
            if (Component* c = ref.get()) DestroyComponentNow(*c);
        auto objects = std::move(pendingObjectDestroys_);
        pendingObjectDestroys_.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.get()) DestroyNow(*o);
    }
    if (needsCompact_) Compact();
}

// Tests the stored handles, since the pointers beside them may be dangling. remove_if keeps the
// survivors in order, so creation order holds.
void SceneGraph::Compact() {
    auto deadEntry = [](const Entry& e) { return ResolveHandle(e.handle) == nullptr; };
    for (auto* list : {&fixedList_, &updateList_, &lateList_, &pauseList_})
        list->erase(std::remove_if(list->begin(), list->end(), deadEntry), list->end());
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [](const ObjectEntry& e) { return ResolveHandle(e.handle) == nullptr; }),
                 order_.end());
    needsCompact_ = false;
}

void SceneGraph::UnloadScene() {
    FlushDestroyed();
    // DestroyNow detaches each root from roots_, so the loop needs a copy.
    std::vector<SceneObject*> roots = roots_;
    for (SceneObject* root : roots)
        if (!root->kept_) DestroyNow(*root);
    FlushDestroyed();
    // Starts queued for kept objects survive the unload; only entries whose component is gone are
    // dropped.
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                                        [](const Ref<Component>& r) { return !r; }),
                         pendingStarts_.end());
}

void SceneGraph::DestroyAll() {
    FlushDestroyed();
    // Teardown hooks may create new roots, so passes repeat until none remain.
    while (!roots_.empty()) {
        std::vector<SceneObject*> roots = roots_;
        for (SceneObject* root : roots)
            if (ResolveHandle(root->handle())) DestroyNow(*root);
        FlushDestroyed();
    }
    pendingStarts_.clear();
}

// Includes inactive objects and those waiting for the flush, in creation order.
std::vector<SceneObject*> SceneGraph::AllObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(order_.size());
    for (const ObjectEntry& e : order_)
        if (ResolveHandle(e.handle)) out.push_back(e.object);
    return out;
}

// Matches derived classes too, through IsA. Results follow object creation order, then component
// order within each object.
std::vector<Component*> SceneGraph::FindComponents(const ClassInfo& info, bool includeInactive) const {
    std::vector<Component*> out;
    for (const ObjectEntry& e : order_) {
        if (!ResolveHandle(e.handle)) continue;
        SceneObject* o = e.object;
        if (o->IsDestroying() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (const auto& c : o->components())
            if (!c->IsDestroying() && c->classInfo().IsA(info)) out.push_back(c.get());
    }
    return out;
}

SceneObject* SceneGraph::FindWithTag(std::string_view tag) const {
    for (const ObjectEntry& e : order_)
        if (ResolveHandle(e.handle) && !e.object->IsDestroying() && e.object->activeInHierarchy() &&
            e.object->CompareTag(tag))
            return e.object;
    return nullptr;
}

std::vector<SceneObject*> SceneGraph::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const ObjectEntry& e : order_)
        if (ResolveHandle(e.handle) && !e.object->IsDestroying() && e.object->activeInHierarchy() &&
            e.object->CompareTag(tag))
            out.push_back(e.object);
    return out;
}

// Compares the whole name, so a slash has no special meaning here. When names repeat, the object
// created first wins.
SceneObject* SceneGraph::Find(std::string_view name) const {
    for (const ObjectEntry& e : order_)
        if (ResolveHandle(e.handle) && !e.object->IsDestroying() && e.object->activeInHierarchy() &&
            e.object->name() == name)
            return e.object;
    return nullptr;
}

// A leading slash starts at the roots; any other path needs a base. From Key under Room, "../Door"
// steps up to Room and then looks for its child Door. Roots are matched even when inactive, unlike
// in Find.
SceneObject* SceneGraph::FindByPath(std::string_view path, SceneObject* base) const {
    if (path.empty()) return nullptr;
    SceneObject* cur = base;
    size_t pos = 0;
    if (path[0] == '/') {
        cur = nullptr;
        pos = 1;
    } else if (!base) {
        return nullptr;
    }
    bool atTop = cur == nullptr;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string_view::npos) next = path.size();
        std::string_view part = path.substr(pos, next - pos);
        pos = next + 1;
        // Empty parts are skipped, so "/A//B" equals "/A/B" and "/A/" gives A. A lone "/" returns
        // null.
        if (part.empty() || part == ".") {
            if (next == path.size()) break;
            continue;
        }
        if (part == "..") {
            if (!cur) return nullptr;
            cur = cur->parent();
            // Stepping above a root leaves cur null, and the next part is looked up among the
            // roots. A second ".." from there fails.
            atTop = cur == nullptr;
            continue;
        }
        SceneObject* found = nullptr;
        if (atTop) {
            for (SceneObject* r : roots_)
                if (r->name() == part && !r->IsDestroying()) {
                    found = r;
                    break;
                }
        } else {
            found = cur->FindChild(part);
        }
        if (!found) return nullptr;
        cur = found;
        atTop = false;
        if (next == path.size()) break;
    }
    return cur;
}

}  // namespace engine
