// LookAtCamera: keeps an object (a world-space label or bar above a character) turned the way the main
// camera looks, whatever its parent does, so it reads the same from any heading.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

class LookAtCamera : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<LookAtCamera>& c);

    /// After the camera has followed its target for the frame.
    void OnLateUpdate() override;
};
