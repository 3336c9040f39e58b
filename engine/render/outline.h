// Outline: the highlight drawn around an object's renderers while the component is enabled. `highlighted`
// switches the stronger highlight colour on; the front end reads the fields.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class Outline : public Component {
public:
    static void Reflect(ClassBuilder<Outline>& c);

    bool highlighted = false;
    float width = 2;  ///< screen pixels at the 1080 x 1920 reference
    Color color = Color::White();
    Color highlightColor = Color::Red();
};

}  // namespace engine
