/*
 * Finds the places in a component class that hold template names, and walks field values with
 * readable labels. The finding works by experiment: Canonical reads a trial value into a fresh
 * component and writes it back, and Prober judges the field by what returns. TemplateRefFields
 * keeps the resulting paths per class. ForEachAt then follows such a path through real data, while
 * Walk visits every nested value without needing a path.
 */
#include "tools/content/fields.h"

#include <map>

#include "engine/core/codec.h"
#include "engine/util/log.h"

namespace validator {
namespace {

// Nested records deeper than this are not probed (a record that holds itself would never end).
constexpr size_t kMaxProbeDepth = 8;

// Trial values name nothing real, so references put off for later linking are dropped.
struct UnresolvedReferences : engine::ReferenceResolver {
    void Defer(const engine::Value&, engine::SceneObject*, engine::RefAssign, std::string) override {}
};

// Builds the nesting from the inside out, giving a list exactly one element: the path "a", kEach,
// "b" with leaf 1 becomes {"a": [{"b": 1}]}.
engine::Value Wrap(const FieldPath& path, size_t from, const engine::Value& leaf) {
    if (from == path.size()) return leaf;
    engine::Value inner = Wrap(path, from + 1, leaf);
    if (path[from] == kEach) {
        engine::Value list = engine::Value::MakeArray();
        list.PushBack(std::move(inner));
        return list;
    }
    engine::Value record = engine::Value::MakeObject();
    record.Set(path[from], std::move(inner));
    return record;
}

/// The value at `path`, taking the first element for kEach; null when absent.
const engine::Value& At(const engine::Value& v, const FieldPath& path) {
    // Static because a reference to it is returned. Other results point into `v`, which must
    // outlive them.
    static const engine::Value kNull;
    const engine::Value* at = &v;
    for (const std::string& step : path) {
        at = step == kEach ? &(*at)[0] : at->Find(step);
        if (!at) return kNull;
    }
    return *at;
}

// A branch ends silently where the data lacks a member or has another shape. The path "waves",
// kEach, "prefab" over two waves visits labels ending in .waves[0].prefab and .waves[1].prefab.
void ForEachAtFrom(const engine::Value& v, const FieldPath& path, size_t from, const std::string& label,
                   const std::function<void(const engine::Value&, const std::string&)>& visit) {
    if (from == path.size()) {
        visit(v, label);
        return;
    }
    if (path[from] == kEach) {
        for (size_t i = 0; i < v.Size() && v.IsArray(); ++i)
            ForEachAtFrom(v[i], path, from + 1, label + "[" + std::to_string(i) + "]", visit);
    } else if (const engine::Value* member = v.IsObject() ? v.Find(path[from]) : nullptr) {
        ForEachAtFrom(*member, path, from + 1, label + "." + path[from], visit);
    }
}

// Works on one field. Probe extends a single shared path and takes each step off again, so the
// path must be copied when a result is stored.
struct Prober {
    const engine::ClassInfo& type;
    const engine::FieldInfo& field;
    engine::SceneObject& scratch;
    std::vector<TemplateRefField>& out;

    std::optional<engine::Value> RoundTrip(const FieldPath& path, const engine::Value& v) {
        return Canonical(type, field, path, v, scratch);
    }
    bool IsTemplateRef(const FieldPath& path);
    void Probe(FieldPath& path);
};

// Two trials are needed: a template reference returns a name unchanged but turns an empty name
// into null. A member that gives the empty text back as text fails the second.
bool Prober::IsTemplateRef(const FieldPath& path) {
    const engine::Value probe("probe");
    std::optional<engine::Value> named = RoundTrip(path, probe);
    std::optional<engine::Value> empty = RoundTrip(path, engine::Value(""));
    return named && empty && At(*named, path) == probe && At(*empty, path).IsNull();
}

void Prober::Probe(FieldPath& path) {
    // A path of eight steps is still probed; one of nine is not.
    if (path.size() > kMaxProbeDepth) return;
    if (IsTemplateRef(path)) {
        out.push_back({&field, path});
        return;
    }
    // An empty list that comes back as a list shows the kind; its elements are then probed through
    // kEach.
    if (std::optional<engine::Value> list = RoundTrip(path, engine::Value::MakeArray());
        list && At(*list, path).IsArray()) {
        path.emplace_back(kEach);
        Probe(path);
        path.pop_back();
        return;
    }
    // The trial record is empty, so the members found in the result come from the class's own
    // writing, which reveals their names.
    std::optional<engine::Value> record = RoundTrip(path, engine::Value::MakeObject());
    if (!record || !At(*record, path).IsObject()) return;
    for (const auto& [member, value] : At(*record, path).Members()) {
        path.push_back(member);
        Probe(path);
        path.pop_back();
    }
}

}  // namespace

std::string FieldLabel(const engine::ClassInfo& type, const engine::FieldInfo& field) {
    return type.name() + "." + field.name;
}

void ForEachAt(const engine::Value& v, const FieldPath& path, const std::string& label,
               const std::function<void(const engine::Value&, const std::string&)>& visit) {
    ForEachAtFrom(v, path, 0, label, visit);
}

// Parents are visited before their children: {"a": [5]} under the label T.f gives T.f, T.f.a and
// T.f.a[0]. List elements get an empty key.
void Walk(const engine::Value& v, const std::string& label, std::string_view key,
          const std::function<void(const engine::Value&, const std::string& label, std::string_view key)>& visit) {
    visit(v, label, key);
    if (v.IsArray()) {
        for (size_t i = 0; i < v.Size(); ++i) Walk(v[i], label + "[" + std::to_string(i) + "]", {}, visit);
    } else if (v.IsObject()) {
        for (const auto& [member, value] : v.Members()) Walk(value, label + "." + member, member, visit);
    }
}

std::optional<engine::Value> Canonical(const engine::ClassInfo& type, const engine::FieldInfo& field,
                                       const FieldPath& path, const engine::Value& v, engine::SceneObject& scratch) {
    // Probing expects many reads to fail, so their log output is captured for the length of this
    // call.
    engine::LogCapture quiet;
    engine::Component* fresh = scratch.AddComponent(type);
    if (!fresh) return std::nullopt;
    UnresolvedReferences resolver;
    engine::ReadContext ctx;
    ctx.source = "validator";
    ctx.owner = &scratch;
    ctx.resolver = &resolver;
    // The field may belong to a base class, so its reader needs a pointer to that part of the
    // object.
    void* self = field.declaringClass->Cast(fresh);
    // A read can return true and still have counted errors; both must be good before the value is
    // written back.
    if (!field.read(self, Wrap(path, 0, v), ctx) || ctx.errors > 0) return std::nullopt;
    engine::WriteContext w;
    return field.write(self, w);
}

const std::vector<TemplateRefField>& TemplateRefFields(const engine::ClassInfo& type, engine::SceneObject& scratch) {
    // Probing is costly and depends only on the class, so it runs once for each, including those
    // where nothing is found. Map nodes do not move, so returned references stay valid as more
    // classes are added.
    static std::map<const engine::ClassInfo*, std::vector<TemplateRefField>> cache;
    auto it = cache.find(&type);
    if (it != cache.end()) return it->second;
    std::vector<TemplateRefField> found;
    for (const engine::FieldInfo* field : type.AllFields()) {
        FieldPath path;
        Prober{type, *field, scratch, found}.Probe(path);
    }
    return cache.emplace(&type, std::move(found)).first->second;
}

}  // namespace validator
