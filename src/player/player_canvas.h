// PlayerCanvas: the labels that float above the controller: the live controller's health (whole numbers), the
// player's level, and the "level up" badge that rises and fades when a level is gained. The game manager hides
// its object on death.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"

class PlayerCanvas : public engine::Component {
public:
    static constexpr float kBadgeRise = 150;       ///< canvas units
    static constexpr float kBadgeRiseTime = 1.5f;  ///< s
    static constexpr float kBadgeFadeDelay = 1;    ///< s
    static constexpr float kBadgeFadeTime = 0.5f;  ///< s

    static void Reflect(engine::ClassBuilder<PlayerCanvas>& c);

    engine::Ref<engine::Label> playerHealthText;
    engine::Ref<engine::Label> levelTextOnPlayer;
    engine::Ref<engine::CanvasGroup> levelUpCg;  ///< the level-up badge
    engine::Vec3 startPosLEvelUpAnim;            ///< the badge's local position, taken at start

    void OnStart() override;
    void OnUpdate() override;

    /// The level-up badge rises from its start by 150 over 1.5 s and fades out over the last 0.5 s.
    void AnimateUp();
};
