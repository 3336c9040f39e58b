// GameManager: the car-chase minigame's own manager (scene object tagged "GM"; not the islands' ZEBGameManager)
// and its run (minigame_run.h). It runs the win and loss sequences when the cars announce how the run ends,
// keeps the count of the pickups the police car collects, and leaves the scene: after a win through the win button (to `sceneToLoadOnWin`), after a loss by reloading
// the minigame itself 2 s of scaled time later. The pickup count is stored only on a win. Every attempt starts
// at time scale 1, also when a reload cut a slow motion short.
//
// Win, Lose and SlowDownPoliceCar are coroutines that run on the manager, so they outlive the car that ended
// the run.
#pragma once

#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "src/minigame/minigame_run.h"

namespace engine {
class Button;
}

class GameManager : public MinigameRun {
public:
    static constexpr float kRestartTextDelay = 0.5f;  ///< s of scaled time after the loss begins
    static constexpr float kReloadDelay = 1.5f;       ///< s of scaled time after the restarting text
    static constexpr float kBrakeDragRate = 15;       ///< drag added per second while braking the car
    static constexpr float kBrakeDragLimit = 100;

    static void Reflect(engine::ClassBuilder<GameManager>& c);

    engine::Ref<engine::SceneObject> _loseEffect;
    engine::Ref<engine::SceneObject> _winEffect;
    engine::Ref<engine::SceneObject> failTextGO;
    engine::Ref<engine::SceneObject> restartingTextGO;
    engine::Ref<engine::SceneObject> onWinButtonObj;
    std::vector<engine::Ref<engine::SceneObject>> disableOnWin;
    engine::Ref<engine::Button> onWinButton;
    std::string sceneToLoadOnWin;
    std::string minigameStringNameKey;  ///< store key of the pickup count, written on a win

    void OnCreate() override;
    void OnStart() override;

    engine::Coroutine Win();
    engine::Coroutine Lose();
    /// Raises the player car's drag at the end of every frame until it passes kBrakeDragLimit.
    engine::Coroutine SlowDownPoliceCar();
    /// The win button's action (and the Leave button's scene binding).
    void LoadNextScene();
};
