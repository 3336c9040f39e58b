// Codecs: how each field type reads from and writes to a Value. Scene data, saved records, automation and
// cloning all go through them, so a field type that works in one works in all.
//
// Supported: bool, whole numbers, float, double, text, nullable text (unset is written as null), Vec2/Vec3/
// Vec4 ([x, y, z]), Quat (Euler degrees [x, y, z]), Color ([r, g, b, a] or "#rrggbb[aa]"), registered enums
// (read by name or number, written as their number), lists, records (types with a static Reflect; also optional
// and shared ones, written as null when unset), date-times (ISO 8601 UTC text), Ref<T> (see below) and
// TemplateRef (a template's name).
//
// References are written as the target's absolute path ("/Root/Child"). They read from a path (absolute,
// or relative to the owning object: "Child/Sub", "..", "."), from {"path": p, "component": "Type"} to pick
// a component by type name, or from {"handle": n} (a live object or component, as automation reports it).
// While a scene or template loads, references are resolved once every object exists; a dangling one gets
// a log line naming file, object and field, and stays null.
//
// Numbers follow the one rule of engine/core/numbers.h: a value the field's type cannot hold (an int given
// 2147483648, a float given 1e39) is refused, never wrapped or saturated. Enums take their registered names and
// numbers only.
//
// Read returns false and logs through the context when the value does not fit; a scalar target is left as it
// was, while a list or record may be partly updated (they are read element by element, in place, because
// deferred references point into their final storage). Nothing throws.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/numbers.h"
#include "engine/core/scene_object.h"
#include "engine/core/value.h"
#include "engine/math/quat.h"
#include "engine/util/datetime.h"

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)

namespace engine {

class ClassInfo;

/// What a reference value pointed at: an object, and a component when the value named one exactly.
struct ResolvedRef {
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

using RefAssign = std::function<void(ResolvedRef)>;

/// Collects reference fixups while a scene or template is being built.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    virtual void Defer(const Value& desc, SceneObject* owner, RefAssign assign, std::string where) = 0;
};

struct ReadContext {
    std::string source = "data";  ///< file name, or "automation"
    std::string object;            ///< path of the object being read
    std::string field;             ///< field being read, with list indices ("spawns[2].level")
    SceneObject* owner = nullptr;  ///< base of relative reference paths
    bool strictFields = true;      ///< unknown record fields are errors (scene data) or ignored (saves)
    ReferenceResolver* resolver = nullptr;  ///< null: references resolve at once against the live world
    int errors = 0;

    void Error(std::string_view message);
    std::string Where() const;
    bool ReadReference(const Value& v, RefAssign assign);
};

struct WriteContext {
    /// Set while cloning: references into this subtree are written by position, others by handle.
    const SceneObject* cloneRoot = nullptr;
    Value WriteReference(const SceneObject* object, const Component* component) const;
};

/// Resolves a reference (path text, {"path", "component"} or {"handle"}) against the live world.
ResolvedRef ResolveReference(const Value& desc, SceneObject* owner);

template <class R>
class RecordBuilder;

template <class T, class Enable = void>
struct Codec {
    static_assert(sizeof(T) == 0, "no codec for this field type");
};

template <class T>
constexpr bool IsRecord = requires(RecordBuilder<T>& b) { T::Reflect(b); };

template <>
struct Codec<bool> {
    static bool Read(const Value& v, bool& out, ReadContext& ctx);
    static Value Write(bool b, WriteContext&) { return b; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Value& v, T& out, ReadContext& ctx) {
        std::string problem;
        if (ReadWhole(v, out, problem)) return true;
        ctx.Error(problem);
        return false;
    }
    static Value Write(T t, WriteContext&) { return static_cast<int64_t>(t); }
};

template <>
struct Codec<float> {
    static bool Read(const Value& v, float& out, ReadContext& ctx);
    static Value Write(float f, WriteContext&) { return f; }
};

template <>
struct Codec<double> {
    static bool Read(const Value& v, double& out, ReadContext& ctx);
    static Value Write(double d, WriteContext&) { return d; }
};

template <>
struct Codec<std::string> {
    static bool Read(const Value& v, std::string& out, ReadContext& ctx);
    static Value Write(const std::string& s, WriteContext&) { return s; }
};

/// Nullable text: unset is written as null.
template <>
struct Codec<std::optional<std::string>> {
    static bool Read(const Value& v, std::optional<std::string>& out, ReadContext& ctx);
    static Value Write(const std::optional<std::string>& s, WriteContext&) { return s ? Value(*s) : Value(); }
};

template <>
struct Codec<Vec2> {
    static bool Read(const Value& v, Vec2& out, ReadContext& ctx);
    static Value Write(Vec2 p, WriteContext&);
};
template <>
struct Codec<Vec3> {
    static bool Read(const Value& v, Vec3& out, ReadContext& ctx);
    static Value Write(Vec3 p, WriteContext&);
};
template <>
struct Codec<Vec4> {
    static bool Read(const Value& v, Vec4& out, ReadContext& ctx);
    static Value Write(Vec4 p, WriteContext&);
};
template <>
struct Codec<Quat> {
    static bool Read(const Value& v, Quat& out, ReadContext& ctx);
    static Value Write(Quat q, WriteContext&);
};
template <>
struct Codec<Color> {
    static bool Read(const Value& v, Color& out, ReadContext& ctx);
    static Value Write(Color c, WriteContext&);
};

// ---- enums

struct EnumEntry {
    std::string name;
    int value;
};

namespace detail {
template <class E>
std::vector<EnumEntry>& EnumTable() {
    static std::vector<EnumEntry> table;
    return table;
}
/// A registered name, or a whole number that fits an int (flag sets combine registered values).
bool ReadEnum(const Value& v, const std::vector<EnumEntry>& table, const char* typeName, int& out, ReadContext& ctx);
/// As ReadEnum, but a number must be one of the registered values (when the enum has any).
bool ReadEnumValue(const Value& v, const std::vector<EnumEntry>& table, const char* typeName, int& out,
                   ReadContext& ctx);
}  // namespace detail

/// Gives an enum its names (for data files, logs and keys). Call once, from a static initialiser.
template <class E>
bool RegisterEnum(std::vector<EnumEntry> entries) {
    detail::EnumTable<E>() = std::move(entries);
    return true;
}

/// The registered name of an enum value; its number as text when it has none.
template <class E>
std::string EnumName(E e) {
    for (const EnumEntry& entry : detail::EnumTable<E>())
        if (entry.value == static_cast<int>(e)) return entry.name;
    return std::to_string(static_cast<int>(e));
}

template <class E>
bool ParseEnum(std::string_view name, E& out) {
    for (const EnumEntry& entry : detail::EnumTable<E>())
        if (entry.name == name) {
            out = static_cast<E>(entry.value);
            return true;
        }
    return false;
}

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Value& v, E& out, ReadContext& ctx) {
        int i;
        if (!detail::ReadEnumValue(v, detail::EnumTable<E>(), typeid(E).name(), i, ctx)) return false;
        out = static_cast<E>(i);
        return true;
    }
    static Value Write(E e, WriteContext&) { return static_cast<int>(e); }
};

#define ENGINE_ENUM(Type, ...) \
    [[maybe_unused]] static const bool ENGINE_CONCAT(kEngineEnum_, __LINE__) = \
        ::engine::RegisterEnum<Type>(__VA_ARGS__)

// ---- lists

template <class T>
struct Codec<std::vector<T>> {
    static bool Read(const Value& v, std::vector<T>& out, ReadContext& ctx) {
        if (!v.IsArray()) {
            ctx.Error(std::string("expected a list, got ") + v.TypeName());
            return false;
        }
        // Elements are read in place: deferred references point into the final storage.
        out.clear();
        out.resize(v.Size());
        std::string field = ctx.field;
        bool ok = true;
        for (size_t i = 0; i < v.Size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            ok = Codec<T>::Read(v[i], out[i], ctx) && ok;
        }
        ctx.field = field;
        return ok;
    }
    static Value Write(const std::vector<T>& list, WriteContext& ctx) {
        Value a = Value::MakeArray();
        for (const T& t : list) a.PushBack(Codec<T>::Write(t, ctx));
        return a;
    }
};

// ---- references

template <class T>
T* RefTargetOf(ResolvedRef r) {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return r.object;
    } else if constexpr (std::is_same_v<T, Transform>) {
        return r.object ? &r.object->transform() : nullptr;
    } else {
        if (r.component) return dynamic_cast<T*>(r.component);
        return r.object ? r.object->GetComponent<T>() : nullptr;
    }
}

template <class T>
struct Codec<Ref<T>> {
    static bool Read(const Value& v, Ref<T>& out, ReadContext& ctx) {
        return ctx.ReadReference(v, [&out](ResolvedRef r) { out = Ref<T>(RefTargetOf<T>(r)); });
    }
    static Value Write(const Ref<T>& r, WriteContext& ctx) {
        T* t = r.get();
        if constexpr (std::is_same_v<T, SceneObject>) {
            return ctx.WriteReference(t, nullptr);
        } else {
            return t ? ctx.WriteReference(&t->object(), t) : Value();
        }
    }
};

/// ISO 8601 UTC text ("2026-12-23T10:15:30.0000000Z"); null reads as the zero date-time.
template <>
struct Codec<DateTime> {
    static bool Read(const Value& v, DateTime& out, ReadContext& ctx) {
        if (v.IsNull()) {
            out = DateTime{};
            return true;
        }
        if (v.IsString() && DateTime::ParseIso8601(v.AsString(), out)) return true;
        ctx.Error(std::string("expected an ISO 8601 date-time, got ") + (v.IsString() ? "\"" + v.AsString() + "\"" : v.TypeName()));
        return false;
    }
    static Value Write(DateTime d, WriteContext&) { return d.ToIso8601(); }
};

/// A template named by its file under data/templates ("npc_criminal"); empty means none.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

template <>
struct Codec<TemplateRef> {
    static bool Read(const Value& v, TemplateRef& out, ReadContext& ctx);
    static Value Write(const TemplateRef& t, WriteContext&) { return t.name.empty() ? Value() : Value(t.name); }
};

}  // namespace engine
