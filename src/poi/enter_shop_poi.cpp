/*
 * Opens and closes a shop view and builds its item rows. Task completion leads to EnterShop, which
 * saves the camera offsets, rebuilds the rows, swaps the views and moves the camera; ExitShop goes
 * back to the saved offsets. The flag open_ keeps the two in alternation. Rows come from the
 * catalogue through shopPoiItems, which RefillItems overwrites before each build.
 */
#include "src/poi/enter_shop_poi.h"

#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/util/log.h"
#include "engine/world/api.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"
#include "src/player/camera_follow.h"
#include "src/player/player_controller_base.h"
#include "src/poi/poi_canvas.h"
#include "src/poi/upgrade_item_panel.h"
#include "src/ui/hud.h"
#include "src/ui/ui_tweens.h"

void EnterShopPoi::Reflect(engine::ClassBuilder<EnterShopPoi>& c) {
    c.Base<PoiBase>()
        .Field("shopPoiItems", &EnterShopPoi::shopPoiItems)
        .Field("cf", &EnterShopPoi::cf)
        .Field("cameraTargetOffset", &EnterShopPoi::cameraTargetOffset)
        .Field("cameraTargetOffsetOfTarget", &EnterShopPoi::cameraTargetOffsetOfTarget)
        .Field("cameraStartingOffset", &EnterShopPoi::cameraStartingOffset)
        .Field("cameraStartingOffsetOfTarget", &EnterShopPoi::cameraStartingOffsetOfTarget)
        .Field("cameraTargetForThisPoi", &EnterShopPoi::cameraTargetForThisPoi)
        .Field("taskMessage", &EnterShopPoi::taskMessage)
        .Field("shopCanvas", &EnterShopPoi::shopCanvas)
        .Field("closeShopButton", &EnterShopPoi::closeShopButton)
        .Field("instantiateTransform", &EnterShopPoi::instantiateTransform)
        .Field("uipPrefab", &EnterShopPoi::uipPrefab)
        .Field("upgradeItemPanels", &EnterShopPoi::upgradeItemPanels)
        .Method("EnterShop", &EnterShopPoi::EnterShop)
        .Method("ExitShop", &EnterShopPoi::ExitShop)
        .Method("ShopEnterVisuals", &EnterShopPoi::ShopEnterVisuals)
        .Method("ShopExitVisuals", &EnterShopPoi::ShopExitVisuals)
        .Method("ZoomInCamera", &EnterShopPoi::ZoomInCamera)
        .Method("ZoomOutCamera", &EnterShopPoi::ZoomOutCamera)
        .Method("ActivateOneShopItemForTutorial", &EnterShopPoi::ActivateOneShopItemForTutorial);
}
ENGINE_REGISTER(EnterShopPoi, "EnterShopPoi");

namespace {

PlayerControllerBase* LivePlayer() {
    const SceneContext* scene = SceneContext::Instance();
    return scene ? scene->pcBase.get() : nullptr;
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// ---- start-up and the rows

void EnterShopPoi::OnStart() {
    PoiBase::OnStart();
    RefillItems();
    engine::tween::DelayedCall(kRowsDelay, [this] { InitShopView(shopPoiItems); }).SetTarget(*this);
    if (closeShopButton) closeShopButton->ReplaceListeners(this, [this] { ExitShop(); });
    // Looked up once and possibly empty; the methods that use the rig test it and otherwise leave
    // the camera alone.
    cf = engine::FindObjectOfType<CameraFollow>();
}

void EnterShopPoi::RefillItems() {
    ShopItemDatabase* catalogue = ShopItemDatabase::Instance();
    const PoiItems* entry = catalogue ? catalogue->GetItemsByPoiId(uniquePoiId) : nullptr;
    if (!entry) {
        // Refilling happens on each rebuild, so the flag, which is not reset, limits the warning
        // to one per shop.
        if (!warnedNoItems_)
            engine::log::Warning("Shop ", object().Path(), ": the catalogue sells nothing at \"", uniquePoiId, "\"");
        warnedNoItems_ = true;
        // Clearing the list makes a shop without a catalogue entry show no rows, not those of an
        // earlier refill.
        shopPoiItems.clear();
        return;
    }
    shopPoiItems = entry->items;
}

void EnterShopPoi::InitShopView(const std::vector<UpgradeItem>& items) {
    // The calls in this class pass shopPoiItems itself, so this assignment changes what `items`
    // refers to. It has to come before the loop below, because it may move or remove the elements
    // being iterated.
    RefillItems();
    upgradeItemPanels.clear();
    engine::Transform* parent = instantiateTransform.get();
    if (!parent) {
        engine::log::Warning("Shop ", object().Path(), " has no instantiateTransform to put its rows in");
        return;
    }
    // A copy of the child list, so that destroying rows can't disturb the loop.
    const std::vector<engine::SceneObject*> old = parent->object().children();
    for (engine::SceneObject* row : old) {
        // Tweens on a row are stopped before the row they act on is destroyed.
        engine::tween::Kill(*row);
        engine::Destroy(row);
    }
    int index = 0;
    for (const UpgradeItem& item : items) {
        engine::log::Info("Shop ", uniquePoiId, ": row ", item.shopItemId);
        engine::SceneObject* row = engine::Instantiate(uipPrefab, &parent->object());
        UpgradeItemPanel* panel = row ? row->GetComponent<UpgradeItemPanel>() : nullptr;
        if (!panel) {
            engine::log::Warning("Shop ", object().Path(), ": the row template \"", uipPrefab.name, "\" makes no UpgradeItemPanel");
            if (row) engine::Destroy(row);
            continue;
        }
        row->SetName(item.shopItemId);  // one path per row
        // Rows hang downwards from the anchor by their own height plus the gap: at a height of 100
        // they sit at 0, -124 and -248. index advances only for rows that were built, so a failed
        // one leaves no hole.
        if (auto* rect = row->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({0, -static_cast<float>(index) * (rect->sizeDelta().y + kRowGap)});
        ++index;
        // The link to the shop is set first, so it is in place during Init and the upgrade step
        // after it.
        panel->enterShopPoi = this;
        panel->Init(item);
        panel->ApplyUpgradeFromPlayerProfile();
        upgradeItemPanels.emplace_back(panel);
    }
}

void EnterShopPoi::ActivateOneShopItemForTutorial(const std::string& itemToActivate) {
    // Works on the rows that exist now, in the whole scene. InitShopView replaces its rows, so a
    // call made before EnterShop does not carry over to the rows it builds.
    for (UpgradeItemPanel* row : engine::FindObjectsOfType<UpgradeItemPanel>())
        if (row->ReferenceUpgradeItem.shopItemId != itemToActivate && row->button) row->button->interactable = false;
}

// ---- opening and closing

void EnterShopPoi::OnCompleteTask() {
    PoiBase::OnCompleteTask();
    EnterShop();
}

void EnterShopPoi::EnterShop() {
    // A second entry would save the shop's own camera offsets as the starting ones, and closing
    // would then leave the camera at the shop.
    if (open_) return;
    open_ = true;
    SetActive(taskMessage, false);
    // The offsets must be read before ZoomInCamera starts to change them.
    if (CameraFollow* rig = cf.get()) {
        cameraStartingOffset = rig->offset;
        cameraStartingOffsetOfTarget = rig->offsetOfTarget;
    }
    InitShopView(shopPoiItems);
    ShopEnterVisuals();
    ZoomInCamera();
    if (PlayerControllerBase* player = LivePlayer()) player->isControllable = false;
}

void EnterShopPoi::ExitShop() {
    // The starting offsets are meaningful only after an entry; without this check a stray close
    // would move the camera to old or unset values.
    if (!open_) return;
    open_ = false;
    FadeGameView(1);
    ZoomOutCamera();
    ShopExitVisuals();
    if (PlayerControllerBase* player = LivePlayer()) player->isControllable = true;
}

void EnterShopPoi::FadeGameView(float alpha) {
    Hud* hud = Hud::Instance();
    engine::CanvasGroup* view = hud ? hud->View(Hud::kGameView) : nullptr;
    if (!view) return;
    FadeGroup(*view, alpha, kTransitionTime);
    // Takes effect at once while the alpha still glides: a fade to 0 stops touches at its start, a
    // fade to 1 accepts them from its start.
    view->blocksRaycasts = alpha > 0;
}

void EnterShopPoi::SetParticlesPlaying(bool play) {
    std::vector<engine::ParticleSystem*> systems;
    object().GetComponentsInChildren(systems, true);
    // Inactive children are included, so systems in hidden visuals are switched too.
    for (engine::ParticleSystem* system : systems) play ? system->Play() : system->Stop();
}

void EnterShopPoi::ShopEnterVisuals() {
    if (poiCanvas) poiCanvas->object().SetActive(false);
    SetParticlesPlaying(false);
    FadeGameView(0);
    GameEvents::Get().shopViewShown.Invoke(true);
    SetActive(shopCanvas, true);
    const SceneContext* scene = SceneContext::Instance();
    // Only the officer is turned and moved to the shop's spot. If pc is empty this step is
    // skipped, while EnterShop still takes control from the live controller.
    if (PlayerController* officer = scene ? scene->pc.get() : nullptr) {
        engine::tween::Rotate(officer->transform(), engine::Vec3{0, -180, 0}, kTransitionTime);
        engine::tween::Move(officer->transform(), transform().position(), kTransitionTime);
    }
}

void EnterShopPoi::ShopExitVisuals() {
    SetActive(taskMessage, true);
    SetParticlesPlaying(true);
    if (poiVisuals) poiVisuals->ShowUsable(true);  // the locked set played along with the rest
    SetActive(shopCanvas, false);
    GameEvents::Get().shopViewShown.Invoke(false);
    if (const SceneContext* scene = SceneContext::Instance()) ShowFirstPoiOfType(*scene, PoiType::EnterShop, true);
    if (poiCanvas) poiCanvas->object().SetActive(true);
}

void EnterShopPoi::TweenCamera(engine::Vec3 offset, engine::Vec3 offsetOfTarget) {
    CameraFollow* rig = cf.get();
    if (!rig) return;
    // Both offset tweens share one id, which is the same for all shops, so this stops a glide
    // still under way whichever shop began it. The new tweens then start from wherever the rig is.
    engine::tween::Kill(kCameraTweenId);
    engine::tween::To(*rig, &CameraFollow::offset, offset, kTransitionTime).SetId(kCameraTweenId);
    engine::tween::To(*rig, &CameraFollow::offsetOfTarget, offsetOfTarget, kTransitionTime).SetId(kCameraTweenId);
}

void EnterShopPoi::ZoomInCamera() {
    TweenCamera(cameraTargetOffset, cameraTargetOffsetOfTarget);
    // The target changes at once; only the offsets glide.
    if (CameraFollow* rig = cf.get()) rig->target = cameraTargetForThisPoi;
}

void EnterShopPoi::ZoomOutCamera() {
    TweenCamera(cameraStartingOffset, cameraStartingOffsetOfTarget);
    if (CameraFollow* rig = cf.get()) {
        PlayerControllerBase* player = LivePlayer();
        // The controller is looked up at closing time, so the rig follows the one that is live
        // now, not the one that entered. With none, the target is left empty.
        rig->target = player ? engine::Ref<engine::Transform>(&player->transform()) : engine::Ref<engine::Transform>();
    }
}
