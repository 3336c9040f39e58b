/*
 * Switches the officer's gear to one level of an upgrade list by hiding the whole list first and
 * showing the chosen entry after a short delay.
 */
#include "src/player/player_items.h"

#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/util/log.h"

void VisualUpgrade::Reflect(engine::RecordBuilder<VisualUpgrade>& r) {
    r.Field("gameObjectsToEnable", &VisualUpgrade::gameObjectsToEnable);
}

void PlayerItems::Reflect(engine::ClassBuilder<PlayerItems>& c) {
    c.Field("visualUpgrades", &PlayerItems::visualUpgrades).Field("weaponUpgrades", &PlayerItems::weaponUpgrades);
}
ENGINE_REGISTER(PlayerItems, "PlayerItems");

void PlayerItems::EnableAtIndex(int index, const std::vector<VisualUpgrade>& list) {
    // Hiding comes before the index check and the showing, so a part shared by several levels ends
    // up visible if the chosen level uses it.
    for (const VisualUpgrade& entry : list)
        for (const engine::Ref<engine::SceneObject>& part : entry.gameObjectsToEnable)
            if (part) part->SetActive(false);
    if (index < 0 || index >= static_cast<int>(list.size())) {
        engine::log::Warning(object().Path(), ": no gear for level ", index, " (", list.size(), " levels)");
        return;
    }
    // The references are copied because the delayed call runs after this function has returned,
    // when `list` may have changed or gone.
    std::vector<engine::Ref<engine::SceneObject>> shown = list[static_cast<size_t>(index)].gameObjectsToEnable;
    engine::tween::DelayedCall(kShowDelay, [shown] {
        for (const engine::Ref<engine::SceneObject>& part : shown)
            if (part) part->SetActive(true);
    }).SetTarget(*this);
}
