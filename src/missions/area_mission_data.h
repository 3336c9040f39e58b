// An area's missions as they are saved under "missionData_<Area>" (a JSON list of these).
#pragma once

#include <string>
#include <vector>

#include "engine/core/registry.h"

struct GameMissionData {
    std::string missionId;
    int currentProgress = 0;
    int maxProgress = 0;

    static void Reflect(engine::RecordBuilder<GameMissionData>& r);
};

struct AreaMissionData {
    std::string areaId;
    std::vector<GameMissionData> missionData;

    static void Reflect(engine::RecordBuilder<AreaMissionData>& r);
};
