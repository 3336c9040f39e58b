/*
 * Turns key presses into the actions of the HUD's own buttons. It keeps no state: each press looks
 * up the open shop, the quest window and the HUD's activeCg afresh and acts on what it finds. Most
 * actions go through Button::Click, so they run the same listeners as a tap.
 */
#include "src/ui/hud_keys.h"

#include "engine/input/input.h"
#include "engine/util/log.h"
#include "engine/world/api.h"
#include "src/missions/quest_window.h"
#include "src/player/activate_weapon_button.h"
#include "src/poi/enter_shop_poi.h"
#include "src/ui/canvas_manager.h"

void HudKeys::Reflect(engine::ClassBuilder<HudKeys>& c) {
    c.Field("backButtons", &HudKeys::backButtons)
        .Field("pauseView", &HudKeys::pauseView)
        .Method("Back", &HudKeys::Back)
        .Method("TogglePause", &HudKeys::TogglePause);
}
ENGINE_REGISTER(HudKeys, "HudKeys");

void HudKeys::OnUpdate() {
    const engine::Input& input = engine::Input::Current();
    // The tests are independent, so several keys pressed in one frame all act, in this order.
    if (input.GetKeyDown(engine::Keys::kBack) || input.GetKeyDown(engine::Keys::kGamepadEast)) Back();
    if (input.GetKeyDown(engine::Keys::kGamepadStart)) TogglePause();
    if (input.GetKeyDown(engine::Keys::kGamepadLeftShoulder)) ChooseWeapon(0);
    if (input.GetKeyDown(engine::Keys::kGamepadRightShoulder)) ChooseWeapon(1);
}

namespace {

QuestWindow* OpenQuestWindow() {
    QuestWindow* quests = engine::FindObjectOfType<QuestWindow>();
    return quests && quests->IsOpen() ? quests : nullptr;
}

}  // namespace

void HudKeys::Back() {
    // Shops and the quest window come before activeCg because they can be open while the HUD still
    // counts another view as active. Each layer returns once handled, so one press closes one
    // layer.
    for (EnterShopPoi* shop : engine::FindObjectsOfType<EnterShopPoi>())
        if (shop->IsOpen()) {
            shop->ExitShop();
            return;
        }
    // The window's own close button, so a claim still playing keeps it open.
    if (QuestWindow* quests = OpenQuestWindow()) {
        if (quests->closeBtn) quests->closeBtn->Click();
        return;
    }
    Hud* canvas = Hud::Instance();
    if (!canvas || !canvas->activeCg) return;
    engine::CanvasGroup* shown = canvas->activeCg.get();
    if (shown == canvas->View(Hud::kGameView)) {
        if (pauseView) pauseView->Open();
        return;
    }
    // A button that refuses the click does not use up the press; the search goes on to the next
    // one inside the shown view.
    for (const engine::Ref<engine::Button>& button : backButtons)
        if (button && button->object().IsDescendantOf(shown->object()) && button->Click()) return;
}

void HudKeys::TogglePause() {
    Hud* canvas = Hud::Instance();
    // The quest window pauses the game itself and lies over the views.
    if (!canvas || !pauseView || OpenQuestWindow()) return;
    if (pauseView->IsShown())
        pauseView->Resume();
    else if (canvas->activeCg.get() == canvas->View(Hud::kGameView))
        pauseView->Open();
}

void HudKeys::ChooseWeapon(int index) {
    CanvasManager* canvas = CanvasManager::Instance();
    // Only the upper bound is tested, so `index` must not be negative; OnUpdate passes 0 and 1.
    if (!canvas || index >= static_cast<int>(canvas->weaponButtons.size())) return;
    ActivateWeaponButton* weapon = canvas->weaponButtons[index].get();
    if (weapon && weapon->b) weapon->b->Click();
}
