/*
 * Publishes the probe's fields and methods under string names, which is how the field and call
 * commands reach them without knowing the type.
 */
#include "app/automation_probe.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/util/random.h"

namespace app {

// These strings are what clients send, so renaming one breaks their requests even if the C++
// member keeps its name.
void AutomationProbe::Reflect(engine::ClassBuilder<AutomationProbe>& c) {
    c.Field("counter", &AutomationProbe::counter)
        .Field("updates", &AutomationProbe::updates)
        .Field("fixedSteps", &AutomationProbe::fixedSteps)
        .Field("note", &AutomationProbe::note)
        .Field("target", &AutomationProbe::target)
        .Method("Add", &AutomationProbe::Add)
        .Method("Draw", &AutomationProbe::Draw)
        .Method("DistanceTo", &AutomationProbe::DistanceTo);
}
ENGINE_REGISTER(AutomationProbe, "AutomationProbe");

int AutomationProbe::Add(int amount) {
    counter += amount;
    return counter;
}

int AutomationProbe::Draw(int minInclusive, int maxExclusive) {
    return engine::GlobalRandom().Range(minInclusive, maxExclusive);
}

float AutomationProbe::DistanceTo(engine::Ref<engine::SceneObject> other) const {
    engine::SceneObject* o = other.get();
    // A real distance is at least 0, so -1 cannot be mistaken for one.
    return o ? engine::Vec3::Distance(transform().position(), o->transform().position()) : -1.0f;
}

}  // namespace app
