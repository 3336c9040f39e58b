/*
 * Turns the two outcome events into the end of a run, switching scene objects on and off and
 * loading the next scene. Win and Lose both brake the player through SlowDownPoliceCar, and _win
 * lets a win stand against a later loss. Pickups raise minigamePickupsCollected from outside;
 * OnStart clears it and Win writes it to the store.
 */
#include "src/minigame/game_manager.h"

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/data/scene_manager.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "src/game/game_events.h"
#include "src/minigame/ai_car.h"
#include "src/minigame/pursuit_car.h"
#include "src/minigame/tagged.h"

void GameManager::Reflect(engine::ClassBuilder<GameManager>& c) {
    c.Field("_loseEffect", &GameManager::_loseEffect)
        .Field("_winEffect", &GameManager::_winEffect)
        .Field("failTextGO", &GameManager::failTextGO)
        .Field("restartingTextGO", &GameManager::restartingTextGO)
        .Field("onWinButtonObj", &GameManager::onWinButtonObj)
        .Field("disableOnWin", &GameManager::disableOnWin)
        .Field("onWinButton", &GameManager::onWinButton)
        .Field("sceneToLoadOnWin", &GameManager::sceneToLoadOnWin)
        .Field("_lose", &GameManager::_lose)
        .Field("_win", &GameManager::_win)
        .Field("minigameStringNameKey", &GameManager::minigameStringNameKey)
        .Field("minigamePickupsCollected", &GameManager::minigamePickupsCollected)
        .Method("LoadNextScene", &GameManager::LoadNextScene);
}
ENGINE_REGISTER(GameManager, "GameManager");

void GameManager::OnCreate() {
    GameEvents& events = GameEvents::Get();
    events.minigameWon.Subscribe(this, [this] { StartCoroutine(Win()); });
    events.minigameLost.Subscribe(this, [this] { StartCoroutine(Lose()); });
}

namespace {

void SetShown(const engine::Ref<engine::SceneObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

void GameManager::OnStart() {
    // A reload ends the crash slow motions before they restore the speed; each attempt starts at normal speed.
    engine::Time::SetTimeScale(1);
    SetShown(failTextGO, false);
    SetShown(restartingTextGO, false);
    SetShown(onWinButtonObj, false);
    if (onWinButton) onWinButton->ReplaceListeners(this, [this] { LoadNextScene(); });
    minigamePickupsCollected = 0;
}

engine::Coroutine GameManager::Win() {
    engine::Store().SetInt(minigameStringNameKey, minigamePickupsCollected);
    StartCoroutine(SlowDownPoliceCar());
    // The thief must stay active: its own Crashed routine raised this win and still has the throw
    // and slow motion to run, which hiding the car would end.
    for (AiCar* car : engine::FindObjectsOfType<AiCar>())
        if (!car->object().CompareTag(AiCar::kThiefTag)) car->object().SetActive(false);
    for (const auto& o : disableOnWin) SetShown(o, false);
    _win = true;
    if (PursuitCar* player = engine::FindObjectOfType<PursuitCar>()) {
        player->HideParticles();
        player->isInputEnabled = false;
    }
    SetShown(_winEffect, true);
    SetShown(onWinButtonObj, true);
    co_return;
}

engine::Coroutine GameManager::Lose() {
    StartCoroutine(SlowDownPoliceCar());
    PursuitCar* player = engine::FindObjectOfType<PursuitCar>();
    if (player) player->HideParticles();
    // A thief that reaches the end trigger after the win still raises a loss. It brakes the car,
    // but shows no failure and reloads nothing.
    if (_win) co_return;
    if (player) player->isInputEnabled = false;
    _lose = true;
    SetShown(_loseEffect, true);
    SetShown(failTextGO, true);
    co_await engine::WaitForSeconds{kRestartTextDelay};
    SetShown(restartingTextGO, true);
    co_await engine::WaitForSeconds{kReloadDelay};
    // Loading the active scene again starts a new attempt, and OnStart resets the time scale and
    // the pickup count.
    engine::Scenes().LoadScene(engine::Scenes().activeSceneName());
}

engine::Coroutine GameManager::SlowDownPoliceCar() {
    engine::Ref<engine::Rigidbody> body(FindTagged<engine::Rigidbody>(PursuitCar::kPlayerTag));
    // From a drag of 0, adding 15 per second passes 100 after about 6.7 s of scaled time. With no
    // tagged body the loop does not start.
    while (body && body->drag <= kBrakeDragLimit) {
        co_await engine::WaitForEndOfFrame{};
        // The car may have been destroyed during the wait, so the reference is tested again before
        // use.
        if (!body) break;
        body->drag += kBrakeDragRate * engine::Time::DeltaTime();
    }
}

void GameManager::LoadNextScene() { engine::Scenes().LoadScene(sceneToLoadOnWin); }
