// FlyingItem: the parts of a HUD icon that flies across the screen (view group, main image, backgrounds), for
// templates that animate such icons. It has no behaviour of its own.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

class FlyingItem : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<FlyingItem>& c);

    engine::Ref<engine::CanvasGroup> cg;
    engine::Ref<engine::Image> mainImage;
    std::vector<engine::Ref<engine::Image>> imageBG;
};
