// One active quest as it is saved under "missionData" (a JSON list of these). The quest logic itself lives
// with the mission manager.
#pragma once

#include <optional>
#include <string>

#include "engine/core/registry.h"
#include "src/game/shared_types.h"

struct GameQuestData {
    std::string Id;  ///< "null" marks an empty slot
    std::string Desc;
    bool isCompleted = false;
    bool isClaimed = false;
    float rewardValue = 0;
    QuestRewardType rewardType = QuestRewardType::Cash;
    QuestType Type = QuestType::Any;
    Area TargetArea = Area::Area1;
    std::optional<std::string> NpcId;
    std::optional<std::string> AttributeId;
    int ReqLevel = 0;
    int Progress = 0;
    int Target = 0;

    static void Reflect(engine::RecordBuilder<GameQuestData>& r);
};
