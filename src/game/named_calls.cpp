/*
 * Looks up a component by its class name, then a method or field in that class's registry entry,
 * and goes through the entry's stored functions to call, read or write it. CallOnInstance warns
 * when something is missing; the other forms just report failure through their result.
 */
#include "src/game/named_calls.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/world/world.h"
#include "engine/util/log.h"

namespace {

// Searches anew on each call and caches nothing, so the result follows scene changes. An unknown
// class name and a class without instances both give null.
engine::Component* FirstInstance(std::string_view className) {
    const engine::ClassInfo* info = engine::Registry::Find(className);
    std::vector<engine::Component*> found =
        info ? engine::World::Current().graph().FindComponents(*info, false) : std::vector<engine::Component*>{};
    return found.empty() ? nullptr : found.front();
}

}  // namespace

bool CallOnInstance(std::string_view className, std::string_view method) {
    engine::Component* target = FirstInstance(className);
    if (!target) {
        engine::log::Warning("No ", className, " in the scene for ", className, ".", method);
        return false;
    }
    const engine::MethodInfo* m = target->classInfo().FindMethod(method);
    // A method that takes an argument is treated like a missing one, since nothing could be passed
    // to it.
    if (!m || !m->nativeCallable || m->arity != 0) {
        engine::log::Warning(target->classInfo().name(), " has no method ", method, " yet");
        return false;
    }
    // The method may be declared by a base class, so the pointer is cast to the declaring class
    // that the stored function expects.
    m->callNative(m->declaringClass->Cast(target), nullptr);
    return true;
}

bool CallIfRegistered(engine::Component& target, std::string_view method, const std::vector<engine::Value>& args) {
    const engine::MethodInfo* m = target.classInfo().FindMethod(method);
    // The count must match exactly; a method with two parameters is not called with one argument.
    if (!m || m->arity != static_cast<int>(args.size())) return false;
    engine::ReadContext ctx;
    // The context tells the registry's log lines which object and method a bad argument was meant
    // for.
    ctx.source = "call";
    ctx.object = target.object().Path();
    ctx.field = std::string(method);
    ctx.owner = &target.object();
    m->callWithValues(m->declaringClass->Cast(&target), args, ctx);
    return ctx.errors == 0;
}

bool CallOnInstanceIfRegistered(std::string_view className, std::string_view method,
                                const std::vector<engine::Value>& args) {
    engine::Component* target = FirstInstance(className);
    return target && CallIfRegistered(*target, method, args);
}

namespace {

/// The first active instance of `className` and its field `field`; both null when either is missing.
std::pair<engine::Component*, const engine::FieldInfo*> InstanceField(std::string_view className, std::string_view field) {
    engine::Component* target = FirstInstance(className);
    const engine::FieldInfo* f = target ? target->classInfo().FindField(field) : nullptr;
    return f ? std::pair{target, f} : std::pair<engine::Component*, const engine::FieldInfo*>{nullptr, nullptr};
}

}  // namespace

std::optional<engine::Value> FieldOfInstanceIfRegistered(std::string_view className, std::string_view field) {
    auto [target, f] = InstanceField(className, field);
    if (!target) return std::nullopt;
    engine::WriteContext ctx;
    // The names are seen from the data's side: write turns the field into a value, and read, used
    // below, sets the field from one.
    return f->write(f->declaringClass->Cast(target), ctx);
}

bool SetFieldOfInstanceIfRegistered(std::string_view className, std::string_view field, const engine::Value& value) {
    auto [target, f] = InstanceField(className, field);
    if (!target) return false;
    engine::ReadContext ctx;
    ctx.source = "field";
    ctx.object = target->object().Path();
    ctx.field = std::string(field);
    ctx.owner = &target->object();
    return f->read(f->declaringClass->Cast(target), value, ctx) && ctx.errors == 0;
}
