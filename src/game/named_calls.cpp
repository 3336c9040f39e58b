#include "src/game/named_calls.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/util/log.h"

bool CallOnInstance(std::string_view className, std::string_view method) {
    const engine::ClassInfo* info = engine::Registry::Find(className);
    std::vector<engine::Component*> found =
        info ? engine::World::Current().graph().FindComponents(*info, false) : std::vector<engine::Component*>{};
    if (found.empty()) {
        engine::log::Warning("No ", className, " in the scene for ", className, ".", method);
        return false;
    }
    engine::Component* target = found.front();
    const engine::MethodInfo* m = target->classInfo().FindMethod(method);
    if (!m || !m->nativeCallable || m->arity != 0) {
        engine::log::Warning(target->classInfo().name(), " has no method ", method, " yet");
        return false;
    }
    m->callNative(m->declaringClass->Cast(target), nullptr);
    return true;
}
