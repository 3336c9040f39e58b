// QuestWindow: the panel over the game that shows the quest slots, one QuestItemView row each (questPanels,
// in slot order). Init opens it on a list of quests and pauses the game (time scale 0); Close, bound to its
// close button in the scene, fades it out, refreshes the quests (an emptied slot gets its next quest), lets the
// quest button recompute its alert and restores the scene's normal time scale. Its fades and its rows' routines
// run on real time. A claimed quest's slot is shown empty. Disabling it forgets its list and clears its look.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "src/missions/game_quest_data.h"
#include "src/missions/quest_item_view.h"

class QuestWindow : public engine::Component {
public:
    static constexpr float kOpenFadeTime = 0.25f;        ///< s, real time
    static constexpr float kBackgroundFadeTime = 1;      ///< s, real time
    static constexpr float kBackgroundAlpha = 0.4f;
    static constexpr float kCloseFadeTime = 0.5f;        ///< s, real time

    static void Reflect(engine::ClassBuilder<QuestWindow>& c);

    engine::Ref<engine::Image> viewBackground;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    std::vector<engine::Ref<QuestItemView>> questPanels;
    std::vector<GameQuestData> activeQuests;  ///< the list shown

    void OnDisable() override;

    /// Opens the window on `qs`: row i shows quest i.
    void Init(const std::vector<GameQuestData>& qs);
    void Close();
    /// Fills the rows like Init, without opening the window.
    void UpdateData(const std::vector<GameQuestData>& qs);
    /// Shown and not closing.
    bool IsOpen() const;

private:
    void FillRows(const std::vector<GameQuestData>& qs);
    void FadeBackground(float alpha, float duration);

    bool closing_ = false;
};
