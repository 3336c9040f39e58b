// The game flow: what the game does, in its fixed order, when the profile announces a scene's start or a
// level-up. These effects reach rooms on several floors (the clock and the tasks, the controller's health, the
// experience bar, the analytics, the game manager), so the top floor makes the calls. The subscriptions are
// made once, when the program starts, and last for the process.
#include "engine/core/codec.h"
#include "engine/util/log.h"
#include "src/game/game_events.h"
#include "src/game/task_manager.h"
#include "src/game/time_manager.h"
#include "src/game/zeb_game_manager.h"
#include "src/player/player_controller_base.h"
#include "src/player/player_health.h"
#include "src/services/services_manager.h"
#include "src/ui/xp_canvas.h"

namespace {

/// After the profile's load: the world clock, the timed tasks, then the game manager.
void StartScene() {
    if (TimeManager* clock = TimeManager::Instance())
        clock->TimeStart();
    else
        engine::log::Error("PlayerProfile: the scene has no TimeManager; the world clock does not run");
    if (TaskManager* tasks = TaskManager::Instance())
        tasks->InitTasks();
    else
        engine::log::Error("PlayerProfile: the scene has no TaskManager; timed tasks do not run");
    if (ZEBGameManager* gm = ZEBGameManager::Instance())
        gm->InitializeGame();
    else
        engine::log::Error("PlayerProfile: the scene has no ZEBGameManager; the game does not start");
}

/// A new level: the live controller's health for it, its reward marked as waiting, then the analytics.
void LeveledUp(int level) {
    const SceneContext* scene = SceneContext::Instance();
    if (scene && scene->pcBase && scene->pcBase->playerHealth) scene->pcBase->playerHealth->SetValues();
    if (XPCanvas* xp = XPCanvas::Instance()) xp->LevelUpTest(level, false);
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance()) {
        services->LogPlayerLevelDesignEvent(scene ? engine::EnumName(scene->activeArea) : std::string(), level);
        if (level == 3 || level == 6 || level == 9 || level == 12 || level == 15)
            services->SendAttributionEvent("Level_" + std::to_string(level) + "_reached", std::to_string(level));
    }
}

[[maybe_unused]] const bool kSubscribed = [] {
    GameEvents& events = GameEvents::Get();
    events.profileLoaded.Subscribe(nullptr, StartScene);
    events.leveledUp.Subscribe(nullptr, LeveledUp);
    return true;
}();

}  // namespace
