// AutomationProbe: a diagnostic component for automation clients and end-to-end tests. Put it on any object of
// a scene to watch the frame from outside: it counts its per-frame and physics-step hooks (so a client can see
// that pause stops both and time scale 0 stops the steps), holds a counter and a reference to read and write,
// measures distances (a method taking a path) and draws from the game's random numbers (to check seeding).
// Registered as "AutomationProbe"; the game's own scenes never use it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
template <class C>
class ClassBuilder;
class SceneObject;
}  // namespace engine

namespace app {

class AutomationProbe final : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<AutomationProbe>& c);

    void OnUpdate() override { ++updates; }
    void OnFixedStep() override { ++fixedSteps; }

    /// Adds to the counter and returns the new value.
    int Add(int amount);
    /// A draw from engine::GlobalRandom, min <= n < max. It advances the game's generator like any other draw.
    int Draw(int minInclusive, int maxExclusive);
    /// World distance from this object to `other`; -1 when `other` is null.
    float DistanceTo(engine::Ref<engine::SceneObject> other) const;

    int counter = 0;
    int updates = 0;     ///< OnUpdate calls
    int fixedSteps = 0;  ///< OnFixedStep calls
    std::string note;
    engine::Ref<engine::SceneObject> target;
};

}  // namespace app
