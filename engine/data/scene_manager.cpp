#include "engine/data/scene_manager.h"

#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/data/key_value_store.h"
#include "engine/util/files.h"
#include "engine/util/log.h"

namespace engine {
namespace {

constexpr int kMaxNesting = 32;

// A missing file is the caller's to report (an unknown template, a missing scene); anything else odd there
// (a directory, a FIFO, a read error) is said here.
bool ReadFile(const std::string& path, std::string& out) {
    std::string problem;
    FileFault fault = ReadWholeFile(path, out, problem);
    if (fault != FileFault::None && fault != FileFault::Missing) log::Error("Data file ", path, " ", problem);
    return fault == FileFault::None;
}

bool SafeRelativePath(std::string_view p) {
    return !p.empty() && p[0] != '/' && p.find("..") == std::string_view::npos && p.find('\\') == std::string_view::npos;
}

}  // namespace

// Builds objects from data (scene files, templates) or from live objects (clones). Nothing it creates runs a
// hook until Finish: references are collected and resolved once every object of the build exists.
struct SceneManager::Builder : ReferenceResolver {
    struct Fixup {
        Value desc;
        SceneObject* owner;
        RefAssign assign;
        std::string where;
    };

    SceneManager& manager;
    SceneGraph& graph;
    std::string file;
    std::vector<Fixup> fixups;
    std::vector<SceneObject*> roots;
    const SceneObject* cloneSource = nullptr;  // set while cloning
    SceneObject* cloneCopy = nullptr;

    Builder(SceneManager& m, std::string f) : manager(m), graph(World::Current().graph()), file(std::move(f)) {}

    void Defer(const Value& desc, SceneObject* owner, RefAssign assign, std::string where) override {
        fixups.push_back({desc, owner, std::move(assign), std::move(where)});
    }

    ReadContext Context(SceneObject& o) {
        ReadContext ctx;
        ctx.source = file;
        ctx.object = o.Path();
        ctx.owner = &o;
        ctx.resolver = this;
        return ctx;
    }

    SceneObject* Build(const Value& desc, SceneObject* parent, int depth) {
        if (depth > kMaxNesting) {
            log::Error(file, ": objects nested deeper than ", kMaxNesting, " (a template that includes itself?)");
            return nullptr;
        }
        if (!desc.IsObject()) {
            log::Error(file, ": expected an object record, got ", desc.TypeName());
            return nullptr;
        }
        SceneObject* o = nullptr;
        if (const Value* t = desc.Find("$template")) {
            const Value* data = manager.LoadDataFile("templates/" + t->AsString() + ".json");
            if (!data) {
                log::Error(file, ": unknown template \"", t->AsString(), "\"");
                return nullptr;
            }
            std::string outer = file;
            file = "templates/" + t->AsString() + ".json";
            o = Build(*data, parent, depth + 1);
            file = outer;
            if (!o) return nullptr;
            ApplyObjectKeys(*o, desc);
            if (const Value* comps = desc.Find("components")) ApplyComponents(*o, *comps, true);
        } else {
            const Value& name = desc.Get("name");
            o = graph.CreateUnbuilt(name.IsString() ? name.AsString() : "Object", parent);
            ApplyObjectKeys(*o, desc);
            if (const Value* comps = desc.Find("components")) ApplyComponents(*o, *comps, false);
        }
        // After the components: a canvas lays its object out while it is still a screen canvas, before
        // its own fields make it a world-space one; the placement written in the data has the last word.
        ApplyTransformKeys(*o, desc);
        if (const Value* children = desc.Find("children")) {
            if (!children->IsArray())
                log::Error(file, ": object \"", o->Path(), "\": \"children\" must be a list");
            for (const Value& c : children->Items()) Build(c, o, depth + 1);
        }
        for (const auto& [key, value] : desc.Members()) {
            static const char* const known[] = {"$template", "name", "tag", "layer", "active", "position",
                                                "rotation", "scale", "components", "children"};
            bool ok = false;
            for (const char* k : known) ok = ok || key == k;
            if (!ok) log::Error(file, ": object \"", o->Path(), "\": unknown key \"", key, "\"");
        }
        return o;
    }

    void ApplyObjectKeys(SceneObject& o, const Value& desc) {
        ReadContext ctx = Context(o);
        if (const Value* v = desc.Find("name"); v && v->IsString() && desc.Has("$template")) o.SetName(v->AsString());
        if (const Value* v = desc.Find("tag")) {
            ctx.field = "tag";
            std::string tag;
            if (Codec<std::string>::Read(*v, tag, ctx)) o.SetTag(tag);
        }
        if (const Value* v = desc.Find("layer")) {
            ctx.field = "layer";
            if (v->IsString()) {
                int layer = Layers::NameToLayer(v->AsString());
                if (layer < 0)
                    ctx.Error("unknown layer \"" + v->AsString() + "\"");
                else
                    o.SetLayer(layer);
            } else {
                int layer = 0;
                if (Codec<int>::Read(*v, layer, ctx)) o.SetLayer(layer);
            }
        }
        if (const Value* v = desc.Find("active")) {
            ctx.field = "active";
            bool active = true;
            if (Codec<bool>::Read(*v, active, ctx)) o.SetActive(active);
        }
    }

    /// A placement key's vector, within the transform's placement range.
    static bool ReadPlacement(const Value& v, Vec3& out, ReadContext& ctx) {
        std::string problem;
        if (NumbersWithin(v, Transform::kPlacementRange, problem)) return Codec<Vec3>::Read(v, out, ctx);
        ctx.Error(problem);
        return false;
    }

    void ApplyTransformKeys(SceneObject& o, const Value& desc) {
        ReadContext ctx = Context(o);
        Transform& t = o.transform();
        if (const Value* v = desc.Find("position")) {
            ctx.field = "position";
            Vec3 p;
            if (ReadPlacement(*v, p, ctx)) t.SetLocalPosition(p);
        }
        if (const Value* v = desc.Find("rotation")) {
            ctx.field = "rotation";
            Quat q;
            if (Codec<Quat>::Read(*v, q, ctx)) t.SetLocalRotation(q);
        }
        if (const Value* v = desc.Find("scale")) {
            ctx.field = "scale";
            Vec3 s;
            if (ReadPlacement(*v, s, ctx)) t.SetLocalScale(s);
        }
    }

    void ApplyComponents(SceneObject& o, const Value& list, bool merge) {
        if (!list.IsArray()) {
            log::Error(file, ": object \"", o.Path(), "\": \"components\" must be a list");
            return;
        }
        for (const Value& desc : list.Items()) {
            ReadContext ctx = Context(o);
            const std::string& type = desc.Get("type").AsString();
            const ClassInfo* info = Registry::Find(type);
            if (!info) {
                ctx.Error("unknown component type \"" + type + "\"");
                continue;
            }
            // The object's own Transform takes "Transform" entries; other types are added (or merged).
            Component* c = info == &InfoOf<Transform>() ? &o.transform() : merge ? o.GetComponent(*info) : nullptr;
            if (!c) c = o.AddComponent(*info);
            if (!c) continue;
            for (const auto& [key, value] : desc.Members()) {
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
                f->read(f->declaringClass->Cast(c), value, ctx);
            }
        }
    }

    SceneObject* CloneTree(const SceneObject& src, SceneObject* parent) {
        SceneObject* dst = graph.CreateUnbuilt(src.name(), parent);
        dst->SetTag(src.tag());
        dst->SetLayer(src.layer());
        dst->SetActive(src.activeSelf());
        const Transform& st = src.transform();
        dst->transform().SetLocalPosition(st.localPosition());
        dst->transform().SetLocalRotation(st.localRotation());
        dst->transform().SetLocalScale(st.localScale());
        WriteContext w;
        w.cloneRoot = cloneSource;
        const auto& comps = src.components();
        for (size_t i = 1; i < comps.size(); ++i) {
            const Component& sc = *comps[i];
            if (sc.IsDestroying()) continue;
            Component* dc = dst->AddComponent(sc.classInfo());
            if (!dc) continue;
            dc->SetEnabled(sc.enabled());
            ReadContext ctx = Context(*dst);
            ctx.source = "clone of " + cloneSource->Path();
            for (const FieldInfo* f : sc.classInfo().AllFields()) {
                ctx.field = f->name;
                Value v = f->write(f->declaringClass->Cast(&sc), w);
                f->read(f->declaringClass->Cast(dc), v, ctx);
            }
        }
        for (SceneObject* child : src.children())
            if (!child->IsDestroying()) CloneTree(*child, dst);
        return dst;
    }

    ResolvedRef ResolveClone(const Value& desc) {
        SceneObject* o = cloneCopy;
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

    void ResolveAll() {
        for (Fixup& f : fixups) {
            ResolvedRef r = f.desc.Has("clone") ? ResolveClone(f.desc) : ResolveReference(f.desc, f.owner);
            if (!r.object) {
                log::Error(f.where, ": dangling reference ", ToJson(f.desc));
            }
            f.assign(r);
        }
        fixups.clear();
    }

    void Finish() {
        ResolveAll();
        graph.ActivateNew(roots);
    }
};

SceneManager::SceneManager(std::string dataDir) : dataDir_(std::move(dataDir)) {
    if (dataDir_.empty()) return;
    const Value* index = LoadDataFile("scenes/index.json");
    if (!index) return;
    for (const Value& v : index->Get("scenes").Items())
        if (v.IsString()) buildOrder_.push_back(v.AsString());
}

SceneManager::~SceneManager() = default;

int SceneManager::BuildIndexOf(std::string_view scene) const {
    for (size_t i = 0; i < buildOrder_.size(); ++i)
        if (buildOrder_[i] == scene) return static_cast<int>(i);
    return -1;
}

bool SceneManager::IsKnown(const std::string& name) const {
    if (BuildIndexOf(name) >= 0) return true;
    log::Error("LoadScene: no scene named \"", name, "\" in scenes/index.json");
    return false;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!IsKnown(name)) return;
    pending_ = name;
    async_.reset();
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
        log::Error("LoadScene: no scene at build index ", buildIndex);
        return;
    }
    LoadScene(buildOrder_[buildIndex]);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<AsyncLoad>();
    load->scene = name;
    if (!IsKnown(name)) {
        load->isDone = true;
        return load;
    }
    async_ = load;
    return load;
}

void SceneManager::AdvanceAsync() {
    if (!async_ || async_->progress >= 0.9f) return;
    // Three frames of loading; the last step lands on exactly 0.9f, which callers compare against.
    async_->progress = async_->progress >= 0.6f ? 0.9f : async_->progress + 0.3f;
}

void SceneManager::ApplyPendingSwitch() {
    if (!pending_.empty()) {
        std::string name = std::move(pending_);
        pending_.clear();
        SwitchTo(name);
        return;
    }
    if (async_ && async_->progress == 0.9f && async_->allowSceneActivation) {
        std::shared_ptr<AsyncLoad> load = std::move(async_);
        SwitchTo(load->scene);
        load->progress = 1.0f;
        load->isDone = true;
    }
}

void SceneManager::SwitchTo(const std::string& name) {
    World& world = World::Current();
    world.graph().UnloadScene();
    world.store().CommitFrame();
    std::string file = "scenes/" + name + ".json";
    const Value* data = LoadDataFile(file);
    active_ = name;
    if (!data) {
        log::Error("LoadScene: scene file ", file, " is missing or broken; the scene is empty");
    } else {
        Builder b(*this, file);
        const Value& objects = data->Get("objects");
        if (!objects.IsArray()) log::Error(file, ": \"objects\" must be a list");
        for (const Value& desc : objects.Items())
            if (SceneObject* o = b.Build(desc, nullptr, 0)) b.roots.push_back(o);
        b.Finish();
    }
    log::Info("Scene loaded: ", name);
    sceneLoaded.Invoke(name);
}

bool SceneManager::HasTemplate(std::string_view name) {
    return LoadDataFile("templates/" + std::string(name) + ".json") != nullptr;
}

SceneObject* SceneManager::InstantiateAt(const TemplateRef& templ, SceneObject* parent, const Vec3* pos, const Quat* rot) {
    if (templ.empty()) {
        log::Error("Instantiate: no template given");
        return nullptr;
    }
    std::string file = "templates/" + templ.name + ".json";
    const Value* data = LoadDataFile(file);
    if (!data) {
        log::Error("Instantiate: unknown template \"", templ.name, "\"");
        return nullptr;
    }
    Builder b(*this, file);
    SceneObject* root = b.Build(*data, parent, 0);
    if (!root) return nullptr;
    if (pos) root->transform().SetPosition(*pos);
    if (rot) root->transform().SetRotation(*rot);
    b.roots.push_back(root);
    b.Finish();
    return ResolveHandle(root->handle()) ? root : nullptr;
}

SceneObject* SceneManager::Instantiate(const TemplateRef& templ, SceneObject* parent) {
    return InstantiateAt(templ, parent, nullptr, nullptr);
}

SceneObject* SceneManager::Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, SceneObject* parent) {
    return InstantiateAt(templ, parent, &position, &rotation);
}

SceneObject* SceneManager::Clone(const SceneObject& original, SceneObject* parent) {
    Builder b(*this, "clone");
    b.cloneSource = &original;
    SceneObject* copy = b.CloneTree(original, parent);
    b.cloneCopy = copy;
    b.roots.push_back(copy);
    b.Finish();
    return ResolveHandle(copy->handle()) ? copy : nullptr;
}

SceneObject* SceneManager::Clone(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    Builder b(*this, "clone");
    b.cloneSource = &original;
    SceneObject* copy = b.CloneTree(original, parent);
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    b.cloneCopy = copy;
    b.roots.push_back(copy);
    b.Finish();
    return ResolveHandle(copy->handle()) ? copy : nullptr;
}

namespace {

// Replaces {"$include": file} with the file's value; an included list inside a list is spliced in place.
void ExpandIncludes(Value& v, SceneManager& sm, const std::string& file, int depth);

bool ExpandOne(Value& v, SceneManager& sm, const std::string& file, int depth) {
    const Value* inc = v.IsObject() ? v.Find("$include") : nullptr;
    if (!inc) return false;
    std::string path = inc->AsString();
    if (depth > kMaxNesting) {
        log::Error(file, ": includes nested deeper than ", kMaxNesting, " at \"", path, "\"");
        v = Value();
        return true;
    }
    const Value* data = sm.LoadDataFile(path);
    if (!data) {
        log::Error(file, ": cannot include \"", path, "\"");
        v = Value();
        return true;
    }
    v = *data;
    return true;
}

void ExpandIncludes(Value& v, SceneManager& sm, const std::string& file, int depth) {
    if (ExpandOne(v, sm, file, depth)) return;  // the included file was expanded when it was loaded
    if (v.IsArray()) {
        Value out = Value::MakeArray();
        for (const Value& item : v.Items()) {
            Value e = item;
            bool included = ExpandOne(e, sm, file, depth + 1);
            if (!included) ExpandIncludes(e, sm, file, depth + 1);
            if (included && e.IsArray()) {
                for (const Value& x : e.Items()) out.PushBack(x);
            } else {
                out.PushBack(std::move(e));
            }
        }
        v = std::move(out);
    } else if (v.IsObject()) {
        for (auto& [key, member] : v.Members()) ExpandIncludes(member, sm, file, depth + 1);
    }
}

}  // namespace

const Value* SceneManager::LoadDataFile(const std::string& relativePath) {
    auto it = files_.find(relativePath);
    if (it != files_.end()) return it->second.get();
    if (!SafeRelativePath(relativePath)) {
        log::Error("Data file \"", relativePath, "\" refused: paths must stay inside the data folder");
        return nullptr;
    }
    // Mark as loading (null) first, so an include cycle ends instead of recursing.
    files_[relativePath] = nullptr;
    std::string text;
    if (!ReadFile(dataDir_ + "/" + relativePath, text)) return nullptr;
    auto value = std::make_unique<Value>();
    std::string error;
    if (!ParseJson(text, *value, &error)) {
        log::Error(relativePath, ": not valid JSON: ", error);
        return nullptr;
    }
    ExpandIncludes(*value, *this, relativePath, 0);
    Value* raw = value.get();
    files_[relativePath] = std::move(value);
    return raw;
}

}  // namespace engine
