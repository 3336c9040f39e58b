// MissionManager as the game start and the views reach it: the quests' start-up at scene start, the mission
// bar's group, and the quests' count of what gameplay announces (GameEvents: hits and kills of criminals, the
// player's travel, shop purchases: Upgrade for each, Spend with the price of those paid in cash). The count goes to AddToQuestProgress by name, skipped quietly while the manager cannot take
// it yet. Quests, area missions and the quest window come with the missions' own work.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas_group.h"
#include "src/missions/game_quest_data.h"

class MissionManager : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<MissionManager>& c);
    static MissionManager* Instance();

    engine::Ref<engine::CanvasGroup> missionCanvasGroup;  ///< shown with the game view only

    void OnCreate() override;
    /// Loads or draws the active quests; filled in with the quests' own work.
    void Init();

private:
    void ReportProgress(QuestType type, int amount);
};
