/*
 * Keeps the animator's flag and the marker object in step by sending both through SetAlert: a
 * completed quest raises the alert directly, while closing the window asks the mission manager
 * whether a completed, unclaimed quest is left.
 */
#include "src/missions/quest_button.h"

#include "src/missions/mission_manager.h"

void QuestButton::Reflect(engine::ClassBuilder<QuestButton>& c) {
    c.Field("newCompletedNotif", &QuestButton::newCompletedNotif)
        .Field("myAnimator", &QuestButton::myAnimator)
        .Method("OnCompletedTask", &QuestButton::OnCompletedTask)
        .Method("OnCloseQuestView", &QuestButton::OnCloseQuestView);
}
ENGINE_REGISTER(QuestButton, "QuestButton");

void QuestButton::OnStart() {
    if (newCompletedNotif) newCompletedNotif->SetActive(false);
}

void QuestButton::OnCompletedTask() { SetAlert(true); }

void QuestButton::OnCloseQuestView() {
    const MissionManager* missions = MissionManager::Instance();
    // Without a manager there is nothing to claim, so the alert goes off.
    SetAlert(missions && missions->HasCompletedQuest());
}

void QuestButton::SetAlert(bool shown) {
    if (myAnimator) myAnimator->SetBool(kAlertParameter, shown);
    if (newCompletedNotif) newCompletedNotif->SetActive(shown);
}
