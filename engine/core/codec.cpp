/*
 * Converts field values to and from Value, reporting input that does not fit through the
 * ReadContext, which knows the source, object and field for the message. References take their own
 * path: ReadReference either queues the value with a resolver or looks it up in the live scene at
 * once, and the assign callback stores the result. Vectors, rotations and colours share one pair
 * of float-list helpers, and the header's enum codec relies on the table lookups here.
 */
#include "engine/core/codec.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/current.h"
#include "engine/core/scene_graph.h"
#include "engine/util/log.h"

namespace engine {

std::string ReadContext::Where() const {
    std::string w = source;
    if (!object.empty()) w += ": object \"" + object + "\"";
    if (!field.empty()) w += ": field \"" + field + "\"";
    return w;
}

void ReadContext::Error(std::string_view message) {
    ++errors;
    log::Error(Where(), ": ", message);
}

// A null value is a valid unset reference: assign runs with an empty result. When a lookup fails,
// assign is not called, so the target keeps what it had.
bool ReadContext::ReadReference(const Value& v, RefAssign assign) {
    if (v.IsNull()) {
        assign({});
        return true;
    }
    if (!v.IsString() && !v.IsObject()) {
        Error(std::string("expected a reference (path text or record), got ") + v.TypeName());
        return false;
    }
    if (resolver) {
        // Where() is taken now because ctx.field will have moved on by the time the reference is
        // resolved. True here means only that the reference was queued; assign runs later, so
        // whatever it writes to must stay at its address until then.
        resolver->Defer(v, owner, std::move(assign), Where());
        return true;
    }
    ResolvedRef r = ResolveReference(v, owner);
    if (!r.object) {
        Error("nothing found for reference " + (v.IsString() ? v.AsString() : v.Get("path").AsString()));
        return false;
    }
    assign(r);
    return true;
}

ResolvedRef ResolveReference(const Value& desc, SceneObject* owner) {
    SceneGraph* graph = Current<SceneGraph>::GetOrNull();
    if (!graph) return {};
    if (desc.IsString()) return {graph->FindByPath(desc.AsString(), owner), nullptr};
    if (const Value* h = desc.Find("handle")) {
        // The handle was stored as a signed 64-bit whole number, so it is cast back to unsigned
        // before unpacking. It may name either an object or a component, which the two casts below
        // tell apart.
        Object* o = ResolveHandle(Handle::FromPacked(static_cast<uint64_t>(h->AsInt())));
        if (auto* so = dynamic_cast<SceneObject*>(o)) return {so, nullptr};
        if (auto* c = dynamic_cast<Component*>(o)) return {&c->object(), c};
        return {};
    }
    SceneObject* obj = graph->FindByPath(desc.Get("path").AsString(), owner);
    if (!obj) return {};
    if (const Value* type = desc.Find("component")) {
        const ClassInfo* info = Registry::Find(type->AsString());
        Component* c = info ? obj->GetComponent(*info) : nullptr;
        // A named component that is missing, or whose type is unknown, fails the whole reference
        // instead of falling back to the object, so ReadReference reports it.
        if (!c) return {};
        return {obj, c};
    }
    return {obj, nullptr};
}

// Picks one of three forms: a path when not cloning, a handle for a target outside the cloned
// subtree, and a position for one inside it.
Value WriteContext::WriteReference(const SceneObject* object, const Component* component) const {
    if (!object) return {};
    if (!cloneRoot) return object->Path();
    if (object != cloneRoot && !object->IsDescendantOf(*cloneRoot)) {
        Value h = Value::MakeObject();
        h.Set("handle", component ? component->handle().Packed() : object->handle().Packed());
        return h;
    }
    // Inside the subtree being cloned: child indices from the root, so the copy points into itself.
    Value indices = Value::MakeArray();
    // Gathered from the target up to the root, then reversed. A target that is child 2 of the
    // root's child 0 gives {2, 0} here and [0, 2] in the output; the root itself gives an empty
    // list.
    std::vector<int> rev;
    for (const SceneObject* o = object; o != cloneRoot; o = o->parent())
        rev.push_back(o->transform().GetSiblingIndex());
    for (auto it = rev.rbegin(); it != rev.rend(); ++it) indices.PushBack(*it);
    Value r = Value::MakeObject();
    // ResolveReference has no branch for "clone", so this form has to be read with a resolver set
    // in the context.
    r.Set("clone", std::move(indices));
    if (component) {
        const auto& comps = object->components();
        // The position in the list tells apart several components of the same type on one object,
        // which a type name could not.
        for (size_t i = 0; i < comps.size(); ++i)
            if (comps[i].get() == component) r.Set("componentIndex", static_cast<int64_t>(i));
    }
    return r;
}

bool Codec<bool>::Read(const Value& v, bool& out, ReadContext& ctx) {
    if (v.IsBool()) {
        out = v.AsBool();
        return true;
    }
    // The numbers 0 and 1 are accepted as well; any other number is refused.
    if (v.IsInt() && (v.AsInt() == 0 || v.AsInt() == 1)) {
        out = v.AsInt() == 1;
        return true;
    }
    ctx.Error(std::string("expected true or false, got ") + v.TypeName());
    return false;
}

bool Codec<float>::Read(const Value& v, float& out, ReadContext& ctx) {
    std::string problem;
    if (ReadFloat(v, out, problem)) return true;
    ctx.Error(problem);
    return false;
}

bool Codec<double>::Read(const Value& v, double& out, ReadContext& ctx) {
    std::string problem;
    if (ReadNumber(v, {}, out, problem)) return true;
    ctx.Error(problem);
    return false;
}

bool Codec<std::string>::Read(const Value& v, std::string& out, ReadContext& ctx) {
    if (v.IsNull()) {
        out.clear();
        return true;
    }
    if (!v.IsString()) {
        ctx.Error(std::string("expected text, got ") + v.TypeName());
        return false;
    }
    out = v.AsString();
    return true;
}

bool Codec<std::optional<std::string>>::Read(const Value& v, std::optional<std::string>& out, ReadContext& ctx) {
    // Null unsets the value, while "" stays a set, empty text; the plain string codec reads both
    // as empty.
    if (v.IsNull()) {
        out.reset();
        return true;
    }
    if (!v.IsString()) {
        ctx.Error(std::string("expected text or null, got ") + v.TypeName());
        return false;
    }
    out = v.AsString();
    return true;
}

namespace {

// Accepts a list of exactly n numbers or a record with all n names; other record keys are ignored.
// n must not exceed 4, the size of tmp, and names needs at least n entries.
bool ReadFloats(const Value& v, float* out, size_t n, const char* const* names, ReadContext& ctx) {
    float tmp[4] = {};
    std::string problem;
    if (v.IsArray() && v.Size() == n) {
        for (size_t i = 0; i < n; ++i) {
            if (!v[i].IsNumber()) {
                ctx.Error("expected numbers in the list");
                return false;
            }
            if (!ReadFloat(v[i], tmp[i], problem)) {
                ctx.Error(std::string("\"") + names[i] + "\": " + problem);
                return false;
            }
        }
    } else if (v.IsObject()) {
        for (size_t i = 0; i < n; ++i) {
            const Value* c = v.Find(names[i]);
            if (!c || !c->IsNumber()) {
                ctx.Error(std::string("expected a number for \"") + names[i] + "\"");
                return false;
            }
            if (!ReadFloat(*c, tmp[i], problem)) {
                ctx.Error(std::string("\"") + names[i] + "\": " + problem);
                return false;
            }
        }
    } else {
        ctx.Error("expected a list of " + std::to_string(n) + " numbers, got " + v.TypeName());
        return false;
    }
    // Copied only once all n values have passed, so a bad third number does not leave the first
    // two changed.
    for (size_t i = 0; i < n; ++i) out[i] = tmp[i];
    return true;
}

Value WriteFloats(const float* f, size_t n) {
    Value a = Value::MakeArray();
    for (size_t i = 0; i < n; ++i) a.PushBack(f[i]);
    return a;
}

const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};

}  // namespace

// Passing &out.x with a count relies on the members being consecutive floats in list order; the
// same goes for the other vectors and for Color.
bool Codec<Vec2>::Read(const Value& v, Vec2& out, ReadContext& ctx) { return ReadFloats(v, &out.x, 2, kXyzw, ctx); }
Value Codec<Vec2>::Write(Vec2 p, WriteContext&) { return WriteFloats(&p.x, 2); }
bool Codec<Vec3>::Read(const Value& v, Vec3& out, ReadContext& ctx) { return ReadFloats(v, &out.x, 3, kXyzw, ctx); }
Value Codec<Vec3>::Write(Vec3 p, WriteContext&) { return WriteFloats(&p.x, 3); }
bool Codec<Vec4>::Read(const Value& v, Vec4& out, ReadContext& ctx) { return ReadFloats(v, &out.x, 4, kXyzw, ctx); }
Value Codec<Vec4>::Write(Vec4 p, WriteContext&) { return WriteFloats(&p.x, 4); }

// Text data holds three Euler angles, not the four quaternion parts, so a list of four numbers is
// refused.
bool Codec<Quat>::Read(const Value& v, Quat& out, ReadContext& ctx) {
    Vec3 e;
    if (!ReadFloats(v, &e.x, 3, kXyzw, ctx)) return false;
    out = Quat::Euler(e);
    return true;
}

Value Codec<Quat>::Write(Quat q, WriteContext&) {
    // Different angles can describe one rotation, so those written may differ from those once
    // read.
    Vec3 e = q.EulerAngles();
    return WriteFloats(&e.x, 3);
}

bool Codec<Color>::Read(const Value& v, Color& out, ReadContext& ctx) {
    if (v.IsString()) {
        if (Color::FromHex(v.AsString().c_str(), out)) return true;
        ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + v.AsString() + "\"");
        return false;
    }
    if (v.IsArray() && v.Size() == 3) {
        // Three numbers leave alpha at the value a default Color has, not at what out held before.
        // A record takes the last line instead and must name all four parts.
        Color c;
        if (!ReadFloats(v, &c.r, 3, kRgba, ctx)) return false;
        out = c;
        return true;
    }
    return ReadFloats(v, &out.r, 4, kRgba, ctx);
}

Value Codec<Color>::Write(Color c, WriteContext&) { return WriteFloats(&c.r, 4); }

namespace detail {

// A number is not checked against the table, so combined flags pass: with 1 and 2 registered, 3 is
// accepted here but refused by ReadEnumValue.
bool ReadEnum(const Value& v, const std::vector<EnumEntry>& table, const char* typeName, int& out, ReadContext& ctx) {
    if (v.IsString()) {
        for (const EnumEntry& e : table)
            if (e.name == v.AsString()) {
                out = e.value;
                return true;
            }
        ctx.Error("unknown name \"" + v.AsString() + "\" for enum " + typeName);
        return false;
    }
    return Codec<int>::Read(v, out, ctx);
}

bool ReadEnumValue(const Value& v, const std::vector<EnumEntry>& table, const char* typeName, int& out,
                   ReadContext& ctx) {
    // Read into a local first, so out stays unchanged when the number turns out not to be
    // registered.
    int i = 0;
    if (!ReadEnum(v, table, typeName, i, ctx)) return false;
    // An enum with no registered entries has nothing to check against, so any int is accepted.
    bool known = table.empty();
    for (const EnumEntry& e : table) known = known || e.value == i;
    if (!known) {
        ctx.Error("no value " + std::to_string(i) + " in enum " + typeName);
        return false;
    }
    out = i;
    return true;
}

}  // namespace detail

bool Codec<TemplateRef>::Read(const Value& v, TemplateRef& out, ReadContext& ctx) {
    if (v.IsNull()) {
        // Null means no template, matching Write, which turns an empty name into null.
        out.name.clear();
        return true;
    }
    if (!v.IsString()) {
        ctx.Error(std::string("expected a template name, got ") + v.TypeName());
        return false;
    }
    out.name = v.AsString();
    return true;
}

}  // namespace engine
