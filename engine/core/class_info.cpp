/*
 * Answers lookups on a component class by walking its chain of ClassInfo objects, keeps the map
 * from names to classes, and reads and writes records through their field tables. The map holds
 * plain pointers, so each registered ClassInfo must outlive its lookups. Record reading hands each
 * member to that field's own read function, while the shared context carries the field path that
 * ends up in error lines.
 */
#include "engine/core/class_info.h"

#include <algorithm>
#include <map>

#include "engine/core/registry.h"
#include "engine/util/log.h"

namespace engine {
namespace {

// Built on first use, so classes can register from static initialisers in other files whatever
// their order. The transparent comparator lets Find search by string_view without building a
// string.
std::map<std::string, ClassInfo*, std::less<>>& ByName() {
    static std::map<std::string, ClassInfo*, std::less<>> m;
    return m;
}

}  // namespace

bool ClassInfo::IsA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base_)
        if (c == &other) return true;
    return false;
}

std::vector<const FieldInfo*> ClassInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    if (base_) out = base_->AllFields();
    for (const FieldInfo& f : fields_) out.push_back(&f);
    return out;
}

const FieldInfo* ClassInfo::FindField(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_)
        for (const FieldInfo& f : c->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_)
        for (const MethodInfo& m : c->methods_)
            if (m.name == name) return &m;
    return nullptr;
}

// Derived classes come first and a name already listed is skipped, so each name yields the same
// entry FindMethod would return.
std::vector<const MethodInfo*> ClassInfo::AllMethods() const {
    std::vector<const MethodInfo*> out;
    for (const ClassInfo* c = this; c; c = c->base_)
        for (const MethodInfo& m : c->methods_)
            if (std::none_of(out.begin(), out.end(), [&m](const MethodInfo* o) { return o->name == m.name; }))
                out.push_back(&m);
    return out;
}

void Registry::Add(ClassInfo& info) {
    auto [it, inserted] = ByName().emplace(info.name_, &info);
    if (!inserted && it->second != &info) log::Error("Registry: two classes registered as \"", info.name_, "\"");
}

const ClassInfo* Registry::Find(std::string_view name) {
    auto it = ByName().find(name);
    return it == ByName().end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Registry::All() {
    std::vector<const ClassInfo*> out;
    for (auto& [name, info] : ByName()) out.push_back(info);
    return out;
}

namespace detail {

void LimitLastField(std::vector<FieldInfo>& fields, NumberRange range) {
    FieldInfo& f = fields.back();
    // The capture takes the old reader before the assignment replaces it. A second limit wraps the
    // first, so both then apply.
    f.read = [read = std::move(f.read), range](void* self, const Value& v, ReadContext& ctx) {
        std::string problem;
        if (NumbersWithin(v, range, problem)) return read(self, v, ctx);
        ctx.Error(problem);
        return false;
    };
}

}  // namespace detail

Value WriteRecordFields(const std::vector<FieldInfo>& fields, const void* self, WriteContext& ctx) {
    Value obj = Value::MakeObject();
    for (const FieldInfo& f : fields) obj.Set(f.name, f.write(self, ctx));
    return obj;
}

bool ReadRecordFields(const std::vector<FieldInfo>& fields, void* self, const Value& v, ReadContext& ctx) {
    if (!v.IsObject()) {
        ctx.Error(std::string("expected a record, got ") + v.TypeName());
        return false;
    }
    std::string base = ctx.field;
    bool ok = true;
    for (const auto& [key, value] : v.Members()) {
        auto it = std::find_if(fields.begin(), fields.end(), [&key](const FieldInfo& f) { return f.name == key; });
        // With base "spawns[2]" and key "level" the path becomes "spawns[2].level".
        ctx.field = base.empty() ? key : base + "." + key;
        if (it == fields.end()) {
            if (ctx.strictFields) {
                ctx.Error("unknown field");
                ok = false;
            }
            continue;
        }
        // The read stands before "&& ok" so that later members are still read after one fails.
        // Fields with no member in v keep their values.
        ok = it->read(self, value, ctx) && ok;
    }
    ctx.field = base;
    return ok;
}

}  // namespace engine
