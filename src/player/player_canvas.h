// PlayerCanvas: the labels above the officer; the game manager hides its object on death.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

class PlayerCanvas : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PlayerCanvas>& c);
};
