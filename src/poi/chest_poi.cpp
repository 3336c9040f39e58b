/*
 * Opens two kinds of chest and hands out what they hold. The boss chest picks its drop by a stored
 * inventory item, then shrinks and goes inactive; opened_ carries that opening over to the next
 * OnEnable, which restores scale and trigger. The coin chest goes from trigger entry to an offer,
 * then a video request, then GiveReward, with isActive gating both the offer and the payout. Both
 * switch their trigger off once opened.
 */
#include "src/poi/chest_poi.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "engine/world/api.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"
#include "src/player/fx_manager.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/poi/gate_unlock.h"
#include "src/save/player_profile.h"
#include "src/services/rewarded_video.h"
#include "src/ui/hud.h"
#include "src/ui/ui_tweens.h"

namespace {

void EnableTrigger(PoiBase& poi, bool enabled) {
    if (auto* trigger = poi.GetComponent<engine::Collider>()) trigger->SetEnabled(enabled);
}

PlayerControllerBase* LivePlayer() {
    const SceneContext* scene = SceneContext::Instance();
    return scene ? scene->pcBase.get() : nullptr;
}

}  // namespace

// ---- the boss chest

void ChestPoi::Reflect(engine::ClassBuilder<ChestPoi>& c) {
    c.Base<PoiBase>().Field("keyPrefab", &ChestPoi::keyPrefab).Field("chestObj", &ChestPoi::chestObj);
}
ENGINE_REGISTER(ChestPoi, "ChestPoi");

std::string ChestPoi::OpenedKey() {
    const SceneContext* scene = SceneContext::Instance();
    // The enum's name goes into the key, so Area1 gives "boss_Area1_killed", which is also the
    // result without a scene context. Renaming an Area value would change the key that saved
    // inventories are checked against.
    return engine::Format(kOpenedKeyPattern, engine::EnumName(scene ? scene->activeArea : Area::Area1));
}

void ChestPoi::OnEnable() {
    // Shown again after an opening: the chest stands as new.
    if (!opened_) return;
    opened_ = false;
    // The shrink tween has to go before the scale is reset; one still running would shrink the
    // restored chest again.
    engine::tween::Kill(transform());
    transform().SetLocalScale(engine::Vec3::One());
    EnableTrigger(*this, true);
}

void ChestPoi::OnCompleteTask() {
    PoiBase::OnCompleteTask();
    opened_ = true;
    engine::log::Info(object().Path(), ": the boss chest opens");
    // The chest stays visible for another 1.2 s (0.2 s delay plus 1 s shrink), so its trigger goes
    // off now and not with the object.
    EnableTrigger(*this, false);
    PlayerProfile* profile = PlayerProfile::Instance();
    // DropKey stores the item tested here, so the order of openings decides the branch: key first,
    // cash afterwards. Without a profile the key branch runs and nothing is stored.
    if (profile && profile->GetInventoryAttributeDataByKey(OpenedKey()))
        DropCashAndOpenGate();
    else
        DropKey();
    if (PlayerControllerBase* player = LivePlayer()) player->canInteractWithNPCs = true;
    ShrinkAway();
}

void ChestPoi::DropCashAndOpenGate() {
    if (FXManager* fx = FXManager::Instance())
        fx->SpawnPickupsAtPosition(fx->cashPickup, kCashPickups, transform().position(), kDropStrength, kCashActivation,
                                   true, 1);
    // The cash is dropped whether or not a gate is found; a missing gate is only logged.
    if (GateUnlock* gate = engine::FindObjectOfType<GateUnlock>())
        gate->OpenGate();
    else
        engine::log::Warning(object().Path(), ": no boss gate in the scene to open");
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance())
        services->LogBossChestOpen(kCashPickups, "BossChest", "Cash");
}

void ChestPoi::DropKey() {
    if (PlayerProfile* profile = PlayerProfile::Instance())
        profile->UpdatePlayerInventory(AttributeData{OpenedKey(), "1", std::nullopt}, false);
    if (FXManager* fx = FXManager::Instance())
        fx->SpawnPickupsAtPosition(keyPrefab, 1, transform().position(), kDropStrength, kKeyActivation, true, 1);
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance()) {
        services->LogLevelFinishEvent(true, AttributeData{});
        services->LogBossChestOpen(1, "BossChest", "Key");
    }
    // The delay outlasts the shrink, so the callback uses nothing of the chest and looks the HUD
    // up when it fires. Without a HUD the event is not raised either.
    engine::tween::DelayedCall(kKeyViewDelay, [] {
        Hud* hud = Hud::Instance();
        if (!hud) return;
        hud->EnableViewCanvasGroup(hud->View(Hud::kKeyView), true, false, nullptr);
        GameEvents::Get().bossKeyViewShown.Invoke();
    }).SetTarget(*this);
}

void ChestPoi::ShrinkAway() {
    // The callback holds a handle and tests it, for the case that the chest is gone before the
    // tween ends.
    engine::Ref<ChestPoi> self(this);
    engine::tween::Scale(transform(), 0, kShrinkTime).SetDelay(kShrinkDelay).OnComplete([self] {
        // Going inactive is also what lets a later SetActive(true) reach OnEnable and reset the
        // chest.
        if (self) self->object().SetActive(false);
    });
}

// ---- the coin chest

void ChestRVPoi::Reflect(engine::ClassBuilder<ChestRVPoi>& c) {
    c.Base<PoiBase>()
        .Field("chestObj", &ChestRVPoi::chestObj)
        .Field("canvas", &ChestRVPoi::canvas)
        .Field("canvasTransform", &ChestRVPoi::canvasTransform)
        .Field("cg", &ChestRVPoi::cg)
        .Field("coinsAmountText", &ChestRVPoi::coinsAmountText)
        .Field("b", &ChestRVPoi::b)
        .Field("particles", &ChestRVPoi::particles)
        .Field("isActive", &ChestRVPoi::isActive)
        .Method("Get", &ChestRVPoi::Get)
        .Method("GiveReward", &ChestRVPoi::GiveReward);
}
ENGINE_REGISTER(ChestRVPoi, "ChestRVPoi");

namespace {

/// The level-table row of the player's level; null (logged) without one.
const PlayerLevel* CurrentLevelRow(const engine::SceneObject& chest) {
    PlayerProfile* profile = PlayerProfile::Instance();
    const PlayerLevel* row = profile ? profile->FindLevel(profile->player.playerLevel) : nullptr;
    if (!row) engine::log::Warning(chest.Path(), ": no level-table row for the player's level; the chest pays nothing");
    return row;
}

}  // namespace

void ChestRVPoi::OnStart() {
    isActive = true;
    if (particles) particles->Stop();
    if (canvas) canvas->SetActive(false);
    if (PoiCanvas* board = poiCanvas.get(); board && board->cooldownTimeText)
        board->cooldownTimeText->object().SetActive(false);
    if (b) b->ReplaceListeners(this, [this] { Get(); });
}

void ChestRVPoi::OnUpdate() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !chestObj || !canvasTransform) return;
    // Projected again each frame, since chest and camera can both move. A chest at screen point
    // (400, 300) puts the offer at (400, 350); the projected depth is dropped and z stays 0.
    engine::Vec3 screen = camera->WorldToScreenPoint(chestObj->transform().position());
    canvasTransform->SetPosition({screen.x, screen.y + kOfferRaise, 0});
}

void ChestRVPoi::OnTriggerEnter(engine::Collider& other) {
    if (!isActive || !PlayerOn(other)) return;
    const PlayerLevel* row = CurrentLevelRow(object());
    // A row paying 25 units reads "+250". Without a row the label keeps its old text and the offer
    // still opens.
    if (coinsAmountText && row)
        coinsAmountText->text = "+" + engine::FormatNumber(row->coinsRewardRvChest * kShownCashFactor, 0);
    ShowOffer(true);
}

void ChestRVPoi::OnTriggerExit(engine::Collider& other) {
    // Not gated by isActive, so leaving hides the offer whatever state the chest is in.
    if (PlayerOn(other)) ShowOffer(false);
}

void ChestRVPoi::ShowOffer(bool shown) {
    // The canvas must be active before a fade-in can be seen; on the way out it stays active until
    // the fade has finished.
    if (shown && canvas) canvas->SetActive(true);
    engine::CanvasGroup* group = cg.get();
    // With no group to fade, the canvas is simply switched at once.
    if (!group) {
        if (canvas) canvas->SetActive(shown);
        return;
    }
    // Touches are switched at the start of the fade, so the button of an offer that is fading out
    // can't be pressed.
    group->interactable = shown;
    group->blocksRaycasts = shown;
    // Stops an earlier fade of this group. If the player leaves and comes back within 0.2 s, the
    // old fade-out would otherwise end by deactivating the canvas under the new offer.
    engine::tween::Kill(*group);
    engine::Ref<engine::SceneObject> offer = canvas;
    auto fade = FadeGroup(*group, shown ? 1.0f : 0.0f, kOfferFadeTime);
    if (!shown)
        fade.OnComplete([offer] {
            if (offer) offer->SetActive(false);
        });
}

void ChestRVPoi::Get() {
    RequestRewardedVideoFor(*this, &ChestRVPoi::GiveReward, "C", "RV_CoinChest");
}

void ChestRVPoi::GiveReward() {
    // isActive is cleared further down, so a second reward for the same chest ends here and pays
    // nothing.
    if (!isActive) return;
    if (particles) particles->Play();
    const PlayerLevel* row = CurrentLevelRow(object());
    // Units are the raw amount: 25 units add 25 to the carried cash but are shown and logged as
    // 250. Without a level row the amount is 0 and the chest is still used up.
    const int units = row ? row->coinsRewardRvChest : 0;
    PlayerControllerBase* player = LivePlayer();
    if (player && player->playerCarryMultiple && units > 0) player->playerCarryMultiple->AddCash(units);
    EnableTrigger(*this, false);
    // The model is hidden while this object stays active, so OnUpdate goes on placing the offer as
    // it fades out.
    if (chestObj) chestObj->SetActive(false);
    if (poiCanvas) poiCanvas->object().SetActive(false);
    engine::Ref<engine::ParticleSystem> burst = particles;
    engine::tween::DelayedCall(kParticlesTime, [burst] {
        if (burst) burst->Stop();
    }).SetTarget(*this);
    isActive = false;
    ShowOffer(false);
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance()) {
        services->LogCoinChestOpen(units * kShownCashFactor, "CoinChest");
        LogRewardedVideoInitiated("CoinChest");
    }
}
