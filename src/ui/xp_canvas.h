// XPCanvas as the profile and the game manager reach it: the experience bar's redraw and level-up hooks, run
// when the profile announces an experience grant and its delayed level-up step; the bar fades out while the
// shop view is open. The bar, the level-up panel
// and its rewards come with the experience bar's own work.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas_group.h"

class XPCanvas : public engine::Component {
public:
    static constexpr float kShopFadeTime = 0.2f;  ///< s

    static void Reflect(engine::ClassBuilder<XPCanvas>& c);
    static XPCanvas* Instance();

    engine::Ref<engine::CanvasGroup> cg;  ///< the experience bar; faded on death and spawn

    void OnCreate() override;

    void RefreshXp();
    void LevelUpHappened();
    /// Records the reward of `playerLevel` as pending (false) or collected (true).
    void LevelUpTest(int playerLevel, bool isCollected);
};
