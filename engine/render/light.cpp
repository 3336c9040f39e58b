/*
 * Ties the light type names used in data to their enum values and registers the component with its
 * fields.
 */
#include "engine/render/light.h"

namespace engine {

ENGINE_ENUM(LightType, {{"Directional", 0}, {"Point", 1}});

void Light::Reflect(ClassBuilder<Light>& c) {
    c.Field("lightType", &Light::lightType)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range);
}
ENGINE_REGISTER(Light, "Light");

}  // namespace engine
