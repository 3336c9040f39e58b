// Calling a registered method by name on the components of one object: how clip events, timelines, timed tasks
// and button bindings in data reach the game's code.
#pragma once

#include <string_view>
#include <typeindex>

namespace engine {

class SceneObject;

namespace detail {
int CallNamed(SceneObject& object, std::string_view method, std::type_index argType, void* arg);
}

/// Calls a registered method on every component of `object` that has it, in component order. A method that
/// takes the argument gets it; one without arguments is called without. An error line when none has it.
/// Returns how many components were called.
inline int CallNamed(SceneObject& object, std::string_view method) {
    return detail::CallNamed(object, method, typeid(void), nullptr);
}
template <class A>
int CallNamed(SceneObject& object, std::string_view method, A& arg) {
    return detail::CallNamed(object, method, typeid(A), &arg);
}

}  // namespace engine
