// NPCCanvas: the floating health bar above an NPC, with its level number, the boss mark and the "!" that
// flashes when the NPC starts chasing. Its parts are set on the template; the NPC drives them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {
class CanvasGroup;
class Label;
class Slider;
}  // namespace engine

class NPCCanvas : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<NPCCanvas>& c);

    engine::Ref<engine::CanvasGroup> canvasGroup;  ///< the whole bar
    engine::Ref<engine::Slider> healthSlider;      ///< health fraction 0..1
    engine::Ref<engine::SceneObject> bossImage;    ///< shown for bosses
    engine::Ref<engine::SceneObject> levelImage;   ///< around the level number
    engine::Ref<engine::SceneObject> healthCanvas;
    engine::Ref<engine::Label> levelText;
    engine::Ref<engine::CanvasGroup> exlamationMarkCanvasGroup;  ///< the "!" shown when a chase starts
};
