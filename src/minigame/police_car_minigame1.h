// PoliceCarMinigame1: the five-lives run's police car (see pursuit_car.h for the driving and the swipes).
// Crashes with cars marked `leftLaner` (met by the forward ray, or swiped into on the higher-x side) cost a
// life each, shown by the hearts; the last life starts the loss. Reaching the end trigger wins, in slow
// motion.
#pragma once

#include <string>
#include <vector>

#include "src/minigame/pursuit_car.h"

namespace engine {
class Image;
}

class PoliceCarMinigame1 : public PursuitCar {
public:
    static constexpr float kHeartBlink = 0.1f;  ///< s between the heart's sprites

    static void Reflect(engine::ClassBuilder<PoliceCarMinigame1>& c);

    engine::Ref<engine::ParticleSystem> confettiBlastRainbowVFX;  ///< not used by the game
    std::string heartEmpty, heartFilled, heartEmptyWhite;          ///< sprites
    std::vector<engine::Ref<engine::Image>> livesImages;          ///< one heart per life
    int lives = 5;

    /// Also: a crash into a `leftLaner` car takes a life (GameEvents::minigameLeftLanerCrashed).
    void OnCreate() override;
    void OnStart() override;
    engine::Coroutine TakeLife();
    engine::Coroutine SlowMo();

protected:
    void OnCarAhead(AiCar& car) override;
    void Ram(AiCar& car, bool leftSide) override;
    void OnEnd() override;

private:
    void SetHeart(int i, const std::string& sprite);
};
