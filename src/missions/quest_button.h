// QuestButton: the HUD's quests button and its completed-quest alert: the marker object and the animator's
// "hasAlert" parameter, raised when a quest completes and recomputed when the quest window closes.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

class QuestButton : public engine::Component {
public:
    static constexpr const char* kAlertParameter = "hasAlert";

    static void Reflect(engine::ClassBuilder<QuestButton>& c);

    engine::Ref<engine::SceneObject> newCompletedNotif;
    engine::Ref<engine::Animator> myAnimator;

    void OnStart() override;

    void OnCompletedTask();
    /// The alert again, shown exactly while an active quest is completed.
    void OnCloseQuestView();

private:
    void SetAlert(bool shown);
};
