// One quest as the pool lists it and as it is saved under "missionData" (a JSON list of the active ones). A
// slot without a quest holds the empty-slot record (id "null"). The quest logic lives with the mission manager.
#pragma once

#include <optional>
#include <string>

#include "engine/core/registry.h"
#include "src/game/shared_types.h"

struct GameQuestData {
    static constexpr const char* kEmptySlotId = "null";

    std::string Id;  ///< kEmptySlotId marks an empty slot
    std::string Desc;
    bool isCompleted = false;
    bool isClaimed = false;  ///< the reward was paid; the slot waits for its next quest
    float rewardValue = 0;
    QuestRewardType rewardType = QuestRewardType::Cash;
    QuestType Type = QuestType::Any;
    Area TargetArea = Area::Area1;
    std::optional<std::string> NpcId;
    std::optional<std::string> AttributeId;
    int ReqLevel = 0;
    int Progress = 0;
    int Target = 0;

    /// The record of a slot without a quest.
    static GameQuestData EmptySlot();
    bool IsEmptySlot() const { return Id == kEmptySlotId; }

    static void Reflect(engine::RecordBuilder<GameQuestData>& r);
};
