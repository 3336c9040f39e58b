/*
 * Maps the saved mission records to named keys; an area's list nests GameMissionData records,
 * which have their own key list in the first Reflect.
 */
#include "src/missions/area_mission_data.h"

void GameMissionData::Reflect(engine::RecordBuilder<GameMissionData>& r) {
    r.Field("missionId", &GameMissionData::missionId)
        .Field("currentProgress", &GameMissionData::currentProgress)
        .Field("maxProgress", &GameMissionData::maxProgress);
}

void AreaMissionData::Reflect(engine::RecordBuilder<AreaMissionData>& r) {
    r.Field("areaId", &AreaMissionData::areaId).Field("missionData", &AreaMissionData::missionData);
}
