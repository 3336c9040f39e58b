// Calls into classes and methods that other parts of the game provide, by their registered names. HUD
// buttons are bound this way to targets that may not exist in a scene (or in the game yet): a missing class,
// instance or method is one warning line naming it, and the button does nothing else.
#pragma once

#include <string_view>

/// Calls the argument-free method `method` on the first active component of the class registered as
/// `className` (or of a class derived from it). False, with a warning, when there is none or it lacks the method.
bool CallOnInstance(std::string_view className, std::string_view method);
