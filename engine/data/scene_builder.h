// SceneBuilder: makes live objects from object descriptions (scene entries, templates) or from a live subtree
// (a clone), for one load, instantiation or clone at a time.
//
// Build walks a description with the SceneWalker over the given files and makes each object as it is entered:
// its keys (name, tag, layer, active), then its components, then its placement (position, rotation, scale), so
// a placement's keys and components land on its template's copy (a component of a type the copy's root already
// has is merged into it, others are added). Clone copies a subtree with every field of its components.
// Nothing built runs a hook before Finish. Reference fields are collected while reading and resolved in Finish,
// once every object of the build exists: a path finds objects anywhere in the scene, including later ones, and
// a clone's references into its own subtree point into the copy. Finish then runs the creation hooks of every
// root of the build, in build order.
// Bad data gets one log line naming file, object and field; the rest is still built. A builder is used once.
#pragma once

#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/data/scene_walker.h"

namespace engine {

class Component;
struct FieldInfo;

class SceneGraph;

class SceneBuilder : ReferenceResolver, SceneVisitor {
public:
    /// `files`: the data files, includes expanded, that templates are read from.
    explicit SceneBuilder(SceneSource& files);

    /// The object of `desc` (written in `file`) under `parent`, or null when nothing could be built.
    SceneObject* Build(const Value& desc, const std::string& file, SceneObject* parent);
    /// Every object of a scene file's "objects" list, as roots.
    void BuildObjects(const Value& objects, const std::string& file);
    /// A copy of a live object's subtree under `parent`.
    SceneObject* Clone(const SceneObject& original, SceneObject* parent);
    /// Resolves the collected references, then runs the creation hooks of the build's roots.
    void Finish();

private:
    struct Fixup {
        Value desc;
        SceneObject* owner;
        RefAssign assign;
        std::string where;
        const Component* component = nullptr;  // whose field the reference was read into, while building
        const FieldInfo* field = nullptr;
    };

    void Defer(const Value& desc, SceneObject* owner, RefAssign assign, std::string where) override;

    void Enter(const ObjectLayer& object) override;
    void Reenter(size_t index) override;
    void BeginLayer(const ObjectLayer& layer) override;
    void ComponentEntry(const ObjectLayer& layer, const Value& component, const std::string& file) override;
    void EndLayer(const ObjectLayer& layer) override;
    void Leave() override;
    void Skipped(const std::string& file, const std::string& why) override;
    void Malformed(const std::string& file, const std::string& what) override;

    ReadContext Context(SceneObject& o, const std::string& file);
    SceneObject* CloneTree(const SceneObject& src, SceneObject* parent);
    ResolvedRef ResolveClone(const Value& desc);

    SceneSource& files_;
    SceneGraph& graph_;
    SceneObject* parent_ = nullptr;      // of the description being built
    std::vector<SceneObject*> open_;     // entered, not yet left
    SceneObject* built_ = nullptr;       // the last root left
    std::vector<SceneObject*> roots_;
    std::vector<Fixup> fixups_;
    const Component* readingComponent_ = nullptr;  // the field being read, while a component entry is read
    const FieldInfo* readingField_ = nullptr;
    const SceneObject* cloneSource_ = nullptr;  // set while cloning
    SceneObject* cloneCopy_ = nullptr;
};

}  // namespace engine
