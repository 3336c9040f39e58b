/*
 * Adds lives to the pursuit car. A hit starts CrashedMG1 on the other car; if that car is a
 * leftLaner, it answers with an event that brings control back here to TakeLife. The hearts on
 * screen follow the lives count, and reaching the end raises the win.
 */
#include "src/minigame/police_car_minigame1.h"

#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "src/game/game_events.h"
#include "src/minigame/ai_car.h"

void PoliceCarMinigame1::Reflect(engine::ClassBuilder<PoliceCarMinigame1>& c) {
    using Builder = engine::ClassBuilder<PoliceCarMinigame1>;
    ReflectCar(
        c, [](Builder& b) { b.Field("confettiBlastRainbowVFX", &PoliceCarMinigame1::confettiBlastRainbowVFX); },
        [](Builder& b) {
            b.Field("heartEmpty", &PoliceCarMinigame1::heartEmpty)
                .Field("heartFilled", &PoliceCarMinigame1::heartFilled)
                .Field("heartEmptyWhite", &PoliceCarMinigame1::heartEmptyWhite)
                .Field("livesImages", &PoliceCarMinigame1::livesImages)
                .Field("lives", &PoliceCarMinigame1::lives);
        });
}
ENGINE_REGISTER(PoliceCarMinigame1, "PoliceCarMinigame1");

void PoliceCarMinigame1::OnCreate() {
    PursuitCar::OnCreate();
    GameEvents::Get().minigameLeftLanerCrashed.Subscribe(this, [this] { StartCoroutine(TakeLife()); });
}

void PoliceCarMinigame1::OnStart() {
    PursuitCar::OnStart();
    for (size_t i = 0; i < livesImages.size(); ++i) SetHeart(static_cast<int>(i), heartFilled);
}

void PoliceCarMinigame1::SetHeart(int i, const std::string& sprite) {
    if (i < 0 || i >= static_cast<int>(livesImages.size())) return;
    if (engine::Image* heart = livesImages[static_cast<size_t>(i)].get()) heart->sprite = sprite;
}

void PoliceCarMinigame1::OnCarAhead(AiCar& car) {
    if (car.leftLaner) car.StartCoroutine(car.CrashedMG1());
}

// Swipes to the right do nothing. One to the left throws any car, but CrashedMG1 charges a life
// just for a leftLaner.
void PoliceCarMinigame1::Ram(AiCar& car, bool leftSide) {
    if (leftSide) car.StartCoroutine(car.CrashedMG1());
}

void PoliceCarMinigame1::OnEnd() {
    StartCoroutine(SlowMo());
    GameEvents::Get().minigameWon.Invoke();
}

engine::Coroutine PoliceCarMinigame1::TakeLife() {
    lives -= 1;
    // The exact test starts the loss once, even if further crashes take the count below 0.
    if (lives == 0) {
        isInputEnabled = false;
        StartLose();
    }
    // Kept in a local because another crash may lower lives during the blinking. Going from 5
    // lives to 4 empties heart 4, the fifth image; a negative number is ignored by SetHeart.
    int heart = lives;
    const std::string* blink[] = {&heartEmptyWhite, &heartEmpty, &heartEmptyWhite};
    for (const std::string* sprite : blink) {
        SetHeart(heart, *sprite);
        co_await engine::WaitForSeconds{kHeartBlink};
    }
    SetHeart(heart, heartEmpty);
}

engine::Coroutine PoliceCarMinigame1::SlowMo() { co_await AiCar::SlowTime(); }
