// AreaProgress: one progress record of an area (the crime rate), saved under
// "<progressKey>_<areaId>_<taskId>".
#pragma once

#include <string>

#include "engine/core/registry.h"

struct AreaProgress {
    std::string areaId;
    std::string taskId;
    float currentProgress = 0;
    float startingProgress = 10;
    float maxProgress = 100;
    bool isCompleted = false;

    static void Reflect(engine::RecordBuilder<AreaProgress>& r);
};
