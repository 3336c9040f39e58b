// DestroyAfter: gives a template copy (an effect, a bubble) a fixed lifetime: its object is destroyed `lifetime`
// scaled seconds after it first becomes active.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

class DestroyAfter : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<DestroyAfter>& c);

    float lifetime = 2;  ///< s, scaled

    void OnStart() override;
};
