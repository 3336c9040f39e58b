// Light: a directional or point light, as values the front end reads.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

enum class LightType { Directional = 0, Point = 1 };

class Light : public Component {
public:
    static void Reflect(ClassBuilder<Light>& c);

    LightType lightType = LightType::Point;
    Color color = Color::White();
    float intensity = 1;  ///< >= 0
    float range = 10;     ///< units; point lights only
};

}  // namespace engine
