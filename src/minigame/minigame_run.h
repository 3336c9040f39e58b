// MinigameRun: one attempt of the car-chase minigame as its cars and pickups see it: whether it is lost or won
// and how many pickups were collected. The scene's GameManager (tagged "GM") is the run: the cars announce how
// the run ends (GameEvents: minigameWon, minigameLost) and the manager runs the win and loss sequences.
#pragma once

#include "engine/core/component.h"

class MinigameRun : public engine::Component {
public:
    static constexpr const char* kTag = "GM";

    bool _lose = false;
    bool _win = false;
    int minigamePickupsCollected = 0;
};
