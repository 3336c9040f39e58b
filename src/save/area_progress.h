// AreaProgress: one progress record of an area (the crime rate), saved under
// "<progressKey>_<areaId>_<taskId>". The scene's PersistentDataManager holds the live records; the crime-rate
// feeder advances the area's one, and the mission manager and the harbour read that same object.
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

    static constexpr float kClearedProgress = 100;

    /// The crime rate is down far enough to leave the area by boat: a progress of 100 or more. (The harbour
    /// also waits for isCompleted, which saving the record sets.)
    bool IsClearedForTransition() const { return currentProgress >= kClearedProgress; }

    static void Reflect(engine::RecordBuilder<AreaProgress>& r);
};
