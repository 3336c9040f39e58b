// Calls into classes and methods that other parts of the game provide, by their registered names. HUD
// buttons are bound this way to targets that may not exist in a scene (or in the game yet): a missing class,
// instance or method is one warning line naming it, and the button does nothing else.
//
// The quiet forms serve hooks that run all the time (every finger, every spawn) into parts that arrive later
// or are optional in a scene (the tutorial, the quests, the weapon buttons): while the method is not there
// they do nothing and say nothing; once its class registers it, the call goes through.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace engine {
class Component;
}

/// Calls the argument-free method `method` on the first active component of the class registered as
/// `className` (or of a class derived from it). False, with a warning, when there is none or it lacks the method.
bool CallOnInstance(std::string_view className, std::string_view method);

/// Calls `method` with `args` on `target` when its class registers a method of that name taking that many
/// arguments; quietly false otherwise. Arguments that do not fit the method are logged by the registry.
bool CallIfRegistered(engine::Component& target, std::string_view method, const std::vector<engine::Value>& args = {});

/// CallIfRegistered on the first active component of the class registered as `className`; quietly false when
/// the class or an instance of it does not exist.
bool CallOnInstanceIfRegistered(std::string_view className, std::string_view method,
                                const std::vector<engine::Value>& args = {});

/// The registered field `field` of the first active component of the class registered as `className`, in its
/// data form (enums as numbers); quietly none while the class, an instance or the field is missing.
std::optional<engine::Value> FieldOfInstanceIfRegistered(std::string_view className, std::string_view field);
/// Writes that field; quietly false while it is missing. A value that does not fit the field is logged by the
/// registry and changes nothing.
bool SetFieldOfInstanceIfRegistered(std::string_view className, std::string_view field, const engine::Value& value);
