// AreaProgress: one progress record of an area (the crime rate), saved under
// "<progressKey>_<areaId>_<taskId>". The area is cleared for leaving by boat at a progress of 100.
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

    static constexpr float kClearedForTransition = 100;
    /// The progress has reached 100: the harbour may open (it also asks for isCompleted).
    bool IsClearedForTransition() const { return currentProgress >= kClearedForTransition; }

    static void Reflect(engine::RecordBuilder<AreaProgress>& r);
};
