/*
 * Registers Outline under its name and publishes its four fields, so the registry can reach them
 * by string.
 */
#include "engine/render/outline.h"

namespace engine {

void Outline::Reflect(ClassBuilder<Outline>& c) {
    c.Field("highlighted", &Outline::highlighted)
        .Field("width", &Outline::width)
        .Field("color", &Outline::color)
        .Field("highlightColor", &Outline::highlightColor);
}
ENGINE_REGISTER(Outline, "Outline");

}  // namespace engine
