// MissionManager as the game start and the views reach it: the quests' start-up at scene start and the mission
// bar's group. Quests, area missions and the quest window come with the missions' own work.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas_group.h"
#include "src/missions/game_quest_data.h"

class MissionManager : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<MissionManager>& c);
    static MissionManager* Instance();
    /// Gameplay's report to the quests: AddToQuestProgress by name on the scene's manager, skipped quietly
    /// while the scene has none or the manager cannot take it yet.
    static void ReportProgress(QuestType type, int amount);

    engine::Ref<engine::CanvasGroup> missionCanvasGroup;  ///< shown with the game view only

    /// Loads or draws the active quests; filled in with the quests' own work.
    void Init();
};
