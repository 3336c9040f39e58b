/*
 * Wires the debug panel's buttons to actions that give currency or experience, switch haptics and
 * change scene. OnStart attaches one action per button through Bind, and nothing else happens
 * until a button is pressed. Each action then looks up the manager or player it needs at that
 * moment, so the panel keeps no pointers to them and does without whichever is absent.
 * OpenDebugPanel is separate from the buttons: it asks the HUD to show the panel's own view.
 */
#include "src/game/debug_mode.h"

#include "engine/world/api.h"
#include "engine/data/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/util/log.h"
#include "src/game/zeb_game_manager.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/save/player_profile.h"
#include "src/services/haptics_manager.h"
#include "src/ui/canvas_manager.h"

// Only the five actions listed at the end are exposed as methods; the experience grants and scene
// loads exist solely as the lambdas bound in OnStart.
void DebugMode::Reflect(engine::ClassBuilder<DebugMode>& c) {
    c.Field("addBadgesBtn", &DebugMode::addBadgesBtn)
        .Field("addMoneyBtn", &DebugMode::addMoneyBtn)
        .Field("clearSavesBtn", &DebugMode::clearSavesBtn)
        .Field("hapticsOnOffBtn", &DebugMode::hapticsOnOffBtn)
        .Field("addXpButton", &DebugMode::addXpButton)
        .Field("add3000XpButton", &DebugMode::add3000XpButton)
        .Field("loadScene1Button", &DebugMode::loadScene1Button)
        .Field("loadScene2Button", &DebugMode::loadScene2Button)
        .Field("loadScene3Button", &DebugMode::loadScene3Button)
        .Field("loadScene4Button", &DebugMode::loadScene4Button)
        .Field("loadScene5Button", &DebugMode::loadScene5Button)
        .Field("loadScene6Button", &DebugMode::loadScene6Button)
        .Field("loadScene7Button", &DebugMode::loadScene7Button)
        .Field("loadScene8Button", &DebugMode::loadScene8Button)
        .Field("loadSceneOpenSeaButton", &DebugMode::loadSceneOpenSeaButton)
        .Field("loadScenePortButton", &DebugMode::loadScenePortButton)
        .Field("scene1", &DebugMode::scene1)
        .Field("scene2", &DebugMode::scene2)
        .Field("scene3", &DebugMode::scene3)
        .Field("scene4", &DebugMode::scene4)
        .Field("scene5", &DebugMode::scene5)
        .Field("scene6", &DebugMode::scene6)
        .Field("scene7", &DebugMode::scene7)
        .Field("scene8", &DebugMode::scene8)
        .Field("openSeaScene", &DebugMode::openSeaScene)
        .Field("portScene", &DebugMode::portScene)
        .Field("sceneToLoad", &DebugMode::sceneToLoad)
        .Method("AddBadgesAction", &DebugMode::AddBadgesAction)
        .Method("AddMoneyAction", &DebugMode::AddMoneyAction)
        .Method("ClearSavesAction", &DebugMode::ClearSavesAction)
        .Method("HapticsOnOff", &DebugMode::HapticsOnOff)
        .Method("OpenDebugPanel", &DebugMode::OpenDebugPanel);
}
ENGINE_REGISTER(DebugMode, "DebugMode");

namespace {

// Follows manager, controller and carrier in turn, and gives null with a warning as soon as one is
// missing. Callers must test the result before use.
PlayerCarryMultiple* Carrier() {
    ZEBGameManager* gm = ZEBGameManager::Instance();
    PlayerCarryMultiple* carrier = gm && gm->pcBase ? gm->pcBase->playerCarryMultiple.get() : nullptr;
    if (!carrier) engine::log::Warning("Debug panel: no live player to give currency to");
    return carrier;
}

// Without a profile the grant is dropped silently, unlike Carrier, which logs.
void GrantExp(int amount) {
    if (PlayerProfile* profile = PlayerProfile::Instance()) profile->AddExp(amount);
}

}  // namespace

// An unassigned button is skipped, so a panel may leave out buttons it does not need.
void DebugMode::Bind(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (button) button->ReplaceListeners(this, std::move(action));
}

void DebugMode::OnStart() {
    Bind(addBadgesBtn, [this] { AddBadgesAction(); });
    Bind(addMoneyBtn, [this] { AddMoneyAction(); });
    Bind(clearSavesBtn, [this] { ClearSavesAction(); });
    Bind(hapticsOnOffBtn, [this] { HapticsOnOff(); });
    Bind(addXpButton, [] { GrantExp(100); });
    Bind(add3000XpButton, [] { GrantExp(3000); });
    // The closure holds the address of the scene field, not a copy of its text. A press on
    // loadScene3Button therefore reads scene3 as it is then, even if it changed after OnStart. The
    // address points into this component, so the closure must not run once the component is gone.
    auto load = [](const std::string* scene) {
        return [scene] {
            if (ZEBGameManager* gm = ZEBGameManager::Instance()) gm->LoadSceneCleanly(*scene);
        };
    };
    Bind(loadScene1Button, load(&scene1));
    Bind(loadScene2Button, load(&scene2));
    Bind(loadScene3Button, load(&scene3));
    Bind(loadScene4Button, load(&scene4));
    Bind(loadScene5Button, load(&scene5));
    Bind(loadScene6Button, load(&scene6));
    Bind(loadScene7Button, load(&scene7));
    Bind(loadScene8Button, load(&scene8));
    Bind(loadScenePortButton, load(&portScene));
    Bind(loadSceneOpenSeaButton, load(&openSeaScene));
}

void DebugMode::AddBadgesAction() {
    engine::log::Info("10 badges added!");
    if (PlayerCarryMultiple* carrier = Carrier())
        for (int i = 0; i < 10; ++i) carrier->AddBadge();
}

void DebugMode::AddMoneyAction() {
    engine::log::Info("100 money added!");
    if (PlayerCarryMultiple* carrier = Carrier())
        for (int i = 0; i < 10; ++i) carrier->AddCash(1);
}

// Deletes no key itself: it only loads sceneToLoad, and the deleting is done there by FullReset.
void DebugMode::ClearSavesAction() {
    engine::log::Info("Saves cleared: loading ", sceneToLoad);
    engine::Scenes().LoadScene(sceneToLoad);
}

void DebugMode::HapticsOnOff() {
    HapticsManager* haptics = HapticsManager::Instance();
    if (!haptics) {
        engine::log::Warning("Debug panel: no haptics manager to switch");
        return;
    }
    // Flipped before the log line, so the message reports the new state.
    haptics->isHapticOn = !haptics->isHapticOn;
    engine::log::Info("Haptics on: ", haptics->isHapticOn ? "true" : "false");
}

// The view is the CanvasGroup on this component's own object, so the two must stay together.
void DebugMode::OpenDebugPanel() {
    CanvasManager* canvas = CanvasManager::Instance();
    auto* view = GetComponent<engine::CanvasGroup>();
    if (!canvas || !view) {
        engine::log::Warning("Debug panel: no HUD or view to open");
        return;
    }
    // Comparing with the active view makes a repeated call harmless: the view is not enabled again
    // while it is already showing.
    if (canvas->activeCg.get() != view) canvas->EnableViewCanvasGroup(view, true, true, nullptr);
}
