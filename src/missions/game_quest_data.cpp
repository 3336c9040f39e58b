/*
 * Lists a quest's fields by name for the record system and builds the placeholder record for a
 * slot that holds no quest.
 */
#include "src/missions/game_quest_data.h"

void GameQuestData::Reflect(engine::RecordBuilder<GameQuestData>& r) {
    r.Field("Id", &GameQuestData::Id)
        .Field("Desc", &GameQuestData::Desc)
        .Field("isCompleted", &GameQuestData::isCompleted)
        .Field("isClaimed", &GameQuestData::isClaimed)
        .Field("rewardValue", &GameQuestData::rewardValue)
        .Field("rewardType", &GameQuestData::rewardType)
        .Field("Type", &GameQuestData::Type)
        .Field("TargetArea", &GameQuestData::TargetArea)
        .Field("NpcId", &GameQuestData::NpcId)
        .Field("AttributeId", &GameQuestData::AttributeId)
        .Field("ReqLevel", &GameQuestData::ReqLevel)
        .Field("Progress", &GameQuestData::Progress)
        .Field("Target", &GameQuestData::Target);
}

GameQuestData GameQuestData::EmptySlot() {
    // Only the id tells this record from a default one: `Target` stays 0 and `Type` stays Any, so
    // test with IsEmptySlot.
    GameQuestData empty;
    empty.Id = kEmptySlotId;
    return empty;
}
