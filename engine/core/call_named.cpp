/*
 * Finds a method by name on one object's components and invokes it through the type-erased call
 * kept in its MethodInfo.
 */
#include "engine/core/call_named.h"

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/util/log.h"

namespace engine {

namespace detail {

int CallNamed(SceneObject& object, std::string_view method, std::type_index argType, void* arg) {
    int called = 0;
    // Index loop: a called method may add components.
    for (size_t i = 0; i < object.components().size(); ++i) {
        // Fetched afresh each pass, since a call that grows the list may move its storage.
        Component* c = object.components()[i].get();
        if (c->IsDestroying()) continue;
        const MethodInfo* m = c->classInfo().FindMethod(method);
        if (!m || !m->nativeCallable) continue;
        if (m->arity == 0) {
            m->callNative(m->declaringClass->Cast(c), nullptr);
        } else if (arg && m->nativeArg == argType) {
            // Only an exact type match lets arg go through as void*; an argument of a derived or
            // convertible type is skipped.
            m->callNative(m->declaringClass->Cast(c), arg);
        } else {
            continue;
        }
        ++called;
    }
    if (called == 0)
        log::Error("CallNamed: no component of \"", object.Path(), "\" has a method \"", method,
                   "\" that can take this call");
    return called;
}

}  // namespace detail

}  // namespace engine
