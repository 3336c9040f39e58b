/*
 * Turns the callbacks of a SceneWalker into live objects, and copies live subtrees by writing each
 * field to a Value and reading it back. During a walk, open_ is the stack of objects entered but
 * not yet left, and every layer, component and placement callback acts on its back. References met
 * while reading pass through Defer into fixups_, and each outermost object is noted in roots_.
 * Finish must come last: it empties fixups_ and only then activates the roots.
 */
#include "engine/data/scene_builder.h"

#include "engine/core/current.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/scene_graph.h"
#include "engine/data/json.h"
#include "engine/util/log.h"

namespace engine {

SceneBuilder::SceneBuilder(SceneSource& files) : files_(files), graph_(Current<SceneGraph>::Get()) {}

// The outermost object is left last, so after a successful walk built_ is the root of the
// description and not one of its children. The root also enters roots_ when it has a parent, so
// Finish activates it.
SceneObject* SceneBuilder::Build(const Value& desc, const std::string& file, SceneObject* parent) {
    parent_ = parent;
    return SceneWalker(files_, *this).Object(desc, file) ? built_ : nullptr;
}

void SceneBuilder::BuildObjects(const Value& objects, const std::string& file) {
    parent_ = nullptr;
    SceneWalker(files_, *this).Objects(objects, file);
}

// The component and field being read are stored as well, so that a later placement of the same
// field can drop this entry. During a clone both are null.
void SceneBuilder::Defer(const Value& desc, SceneObject* owner, RefAssign assign, std::string where) {
    fixups_.push_back({desc, owner, std::move(assign), std::move(where), readingComponent_, readingField_});
}

// Naming this builder as the resolver is what sends references read with the context to Defer.
ReadContext SceneBuilder::Context(SceneObject& o, const std::string& file) {
    ReadContext ctx;
    ctx.source = file;
    ctx.object = o.Path();
    ctx.owner = &o;
    ctx.resolver = this;
    return ctx;
}

void SceneBuilder::Enter(const ObjectLayer& object) {
    open_.push_back(graph_.CreateUnbuilt(object.name, open_.empty() ? parent_ : open_.back()));
}

// Puts an existing child back on the stack so that further layers change it instead of making a
// second object. The index is not checked here and must be valid.
void SceneBuilder::Reenter(size_t index) { open_.push_back(open_.back()->children()[index]); }

// Runs once per layer, and a key the layer lacks keeps what an earlier layer set. Setters run only
// after a successful read, so a bad value also leaves the old one in place. Only a placement
// renames, because Enter already created the object under its name.
void SceneBuilder::BeginLayer(const ObjectLayer& layer) {
    SceneObject& o = *open_.back();
    ReadContext ctx = Context(o, layer.file);
    if (layer.placement) o.SetName(layer.name);
    if (const Value* v = layer.desc.Find("tag")) {
        ctx.field = "tag";
        std::string tag;
        if (Codec<std::string>::Read(*v, tag, ctx)) o.SetTag(tag);
    }
    if (const Value* v = layer.desc.Find("layer")) {
        ctx.field = "layer";
        if (v->IsString()) {
            int index = Layers::NameToLayer(v->AsString());
            if (index < 0)
                ctx.Error("unknown layer \"" + v->AsString() + "\"");
            else
                o.SetLayer(index);
        } else {
            int index = 0;
            if (Codec<int>::Read(*v, index, ctx)) o.SetLayer(index);
        }
    }
    if (const Value* v = layer.desc.Find("active")) {
        ctx.field = "active";
        bool active = true;
        if (Codec<bool>::Read(*v, active, ctx)) o.SetActive(active);
    }
}

void SceneBuilder::ComponentEntry(const ObjectLayer& layer, const Value& component, const std::string& file) {
    SceneObject& o = *open_.back();
    ReadContext ctx = Context(o, file);
    const std::string& type = component.Get("type").AsString();
    // An unknown type drops the whole entry, but an unknown field further down drops only that
    // field.
    const ClassInfo* info = Registry::Find(type);
    if (!info) {
        ctx.Error("unknown component type \"" + type + "\"");
        return;
    }
    // The object's own Transform takes "Transform" entries; other types are added (or merged).
    Component* c = info == &InfoOf<Transform>() ? &o.transform()
                           : layer.placement             ? o.GetComponent(*info)
                                                         : nullptr;
    if (!c) c = o.AddComponent(*info);
    if (!c) return;
    for (const auto& [key, value] : component.Members()) {
        if (key == "type") continue;
        ctx.field = type + "." + key;
        if (key == "enabled") {
            bool enabled = true;
            if (Codec<bool>::Read(value, enabled, ctx)) c->SetEnabled(enabled);
            continue;
        }
        const FieldInfo* f = info->FindField(key);
        if (!f) {
            ctx.Error("unknown field");
            continue;
        }
        ctx.field = key;
        // A placement writes the field anew: references read into its old value (a list the new value
        // replaces) must not be resolved into storage that is gone.
        if (layer.placement)
            std::erase_if(fixups_, [&](const Fixup& x) { return x.component == c && x.field == f; });
        // Set only around the read, so that Defer tags the references of this field and no others.
        // Cast passes the reader the component as the class that declares the field.
        readingComponent_ = c;
        readingField_ = f;
        f->read(f->declaringClass->Cast(c), value, ctx);
        readingComponent_ = nullptr;
        readingField_ = nullptr;
    }
}

namespace {

/// A placement key's vector, within the transform's placement range.
bool ReadPlacement(const Value& v, Vec3& out, ReadContext& ctx) {
    std::string problem;
    // The raw numbers are checked before decoding, so an out-of-range vector is reported and the
    // transform keeps its value.
    if (NumbersWithin(v, Transform::kPlacementRange, problem)) return Codec<Vec3>::Read(v, out, ctx);
    ctx.Error(problem);
    return false;
}

}  // namespace

// After the components: a canvas lays its object out while it is still a screen canvas, before its own fields
// make it a world-space one; the placement written in the data has the last word.
void SceneBuilder::EndLayer(const ObjectLayer& layer) {
    // Only keys present in the layer are written: a placement with just "position" keeps the
    // rotation and scale its template set. Rotation skips the range check that position and scale
    // go through.
    SceneObject& o = *open_.back();
    ReadContext ctx = Context(o, layer.file);
    Transform& t = o.transform();
    if (const Value* v = layer.desc.Find("position")) {
        ctx.field = "position";
        Vec3 p;
        if (ReadPlacement(*v, p, ctx)) t.SetLocalPosition(p);
    }
    if (const Value* v = layer.desc.Find("rotation")) {
        ctx.field = "rotation";
        Quat q;
        if (Codec<Quat>::Read(*v, q, ctx)) t.SetLocalRotation(q);
    }
    if (const Value* v = layer.desc.Find("scale")) {
        ctx.field = "scale";
        Vec3 s;
        if (ReadPlacement(*v, s, ctx)) t.SetLocalScale(s);
    }
}

// An empty stack after the pop means an outermost object was just left, so children never enter
// roots_.
void SceneBuilder::Leave() {
    built_ = open_.back();
    open_.pop_back();
    if (open_.empty()) roots_.push_back(built_);
}

void SceneBuilder::Skipped(const std::string& file, const std::string& why) { log::Error(file, ": ", why); }

// Needs an object on the stack, unlike Skipped, which names only the file.
void SceneBuilder::Malformed(const std::string& file, const std::string& what) {
    log::Error(file, ": object \"", open_.back()->Path(), "\": ", what);
}

SceneObject* SceneBuilder::Clone(const SceneObject& original, SceneObject* parent) {
    cloneSource_ = &original;
    cloneCopy_ = CloneTree(original, parent);
    roots_.push_back(cloneCopy_);
    return cloneCopy_;
}

// Copies the object's own state, then its components, then its children recursively, leaving out
// components and children that are being destroyed.
SceneObject* SceneBuilder::CloneTree(const SceneObject& src, SceneObject* parent) {
    SceneObject* dst = graph_.CreateUnbuilt(src.name(), parent);
    dst->SetTag(src.tag());
    dst->SetLayer(src.layer());
    dst->SetActive(src.activeSelf());
    const Transform& st = src.transform();
    dst->transform().SetLocalPosition(st.localPosition());
    dst->transform().SetLocalRotation(st.localRotation());
    dst->transform().SetLocalScale(st.localScale());
    // With cloneRoot set, references into the copied subtree can be written as positions below the
    // root, the form ResolveClone reads.
    WriteContext w;
    w.cloneRoot = cloneSource_;
    const auto& comps = src.components();
    // Starts at 1 because the transform was already copied by hand above.
    for (size_t i = 1; i < comps.size(); ++i) {
        const Component& sc = *comps[i];
        if (sc.IsDestroying()) continue;
        Component* dc = dst->AddComponent(sc.classInfo());
        if (!dc) continue;
        dc->SetEnabled(sc.enabled());
        ReadContext ctx = Context(*dst, "clone of " + cloneSource_->Path());
        for (const FieldInfo* f : sc.classInfo().AllFields()) {
            ctx.field = f->name;
            // The round trip through Value lets references take the same deferred path as in a
            // build, so they are resolved once the whole copy exists.
            Value v = f->write(f->declaringClass->Cast(&sc), w);
            f->read(f->declaringClass->Cast(dc), v, ctx);
        }
    }
    for (SceneObject* child : src.children())
        if (!child->IsDestroying()) CloneTree(*child, dst);
    return dst;
}

// Follows child indices down from the copy's root: "clone" [2, 0] with "componentIndex" 1 gives
// component 1 of the first child of the root's third child. An empty list means the root itself,
// and without "componentIndex" the result is the object alone. An index of -1 turns into a huge
// size_t and fails the bounds test, giving an empty result.
ResolvedRef SceneBuilder::ResolveClone(const Value& desc) {
    SceneObject* o = cloneCopy_;
    for (const Value& index : desc.Get("clone").Items()) {
        size_t i = static_cast<size_t>(index.AsInt(-1));
        if (!o || i >= o->children().size()) return {};
        o = o->children()[i];
    }
    if (!o) return {};
    if (const Value* ci = desc.Find("componentIndex")) {
        size_t i = static_cast<size_t>(ci->AsInt(-1));
        if (i >= o->components().size()) return {};
        return {o, o->components()[i].get()};
    }
    return {o, nullptr};
}

void SceneBuilder::Finish() {
    for (Fixup& f : fixups_) {
        // Descriptions with a "clone" key are looked up in the copy, others by ResolveReference
        // from the owner. A failed lookup is logged, and assign still runs with the empty result.
        ResolvedRef r = f.desc.Has("clone") ? ResolveClone(f.desc) : ResolveReference(f.desc, f.owner);
        if (!r.object) log::Error(f.where, ": dangling reference ", ToJson(f.desc));
        f.assign(r);
    }
    fixups_.clear();
    // Runs after every reference is assigned, so creation hooks already see their fields filled
    // in.
    graph_.ActivateNew(roots_);
}

}  // namespace engine
