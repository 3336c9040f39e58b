/*
 * Sells a lighthouse for Skulls and then reveals the area behind it. Deposits come in through the
 * trigger's stay callback; the last one unlocks the POI, whose re-armed trigger starts the main
 * task, and that task's completion does the reveal. A lighthouse already paid for skips those
 * steps: a delayed call after start-up goes straight to the completion. Both paths meet in
 * OnCompleteTask, where wasUnlockedPreviouslyAlready decides between the full show and the quiet
 * restore.
 */
#include "src/poi/lighthouse_poi.h"

#include <cmath>

#include "engine/data/key_value_store.h"
#include "engine/nav/nav_scene.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "engine/world/api.h"
#include "src/game/scene_context.h"
#include "src/player/fx_manager.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/scenery/fog_of_war.h"
#include "src/services/services_manager.h"

void UnlockableArea::Reflect(engine::RecordBuilder<UnlockableArea>& r) {
    r.Field("toEnable", &UnlockableArea::toEnable).Field("toDisable", &UnlockableArea::toDisable);
}

void LighthousePoi::Reflect(engine::ClassBuilder<LighthousePoi>& c) {
    c.Base<PoiBase>()
        .Field("UnlockableArea", &LighthousePoi::unlockableArea)
        .Field("playableDirector", &LighthousePoi::playableDirector)
        .Field("wasUnlockedPreviouslyAlready", &LighthousePoi::wasUnlockedPreviouslyAlready)
        .Field("fogDelayTime", &LighthousePoi::fogDelayTime)
        .Field("unlockedPoi", &LighthousePoi::unlockedPoi)
        .Method("Delayed", &LighthousePoi::Delayed);
}
ENGINE_REGISTER(LighthousePoi, "LighthousePoi");

namespace {

void SetCanvasAlpha(const PoiCanvas* canvas, float alpha) {
    if (canvas && canvas->canvasGroup) canvas->canvasGroup->SetAlpha(alpha);
}

void SetFill(const PoiCanvas* canvas, float fill) {
    if (canvas && canvas->fillingImage) canvas->fillingImage->SetFillAmount(fill);
}

void DisableFirstCollider(engine::SceneObject& o) {
    if (auto* collider = o.GetComponentInChildren<engine::Collider>(true)) collider->SetEnabled(false);
}

}  // namespace

// ---- start-up

void LighthousePoi::OnStart() {
    PoiBase::OnStart();
    playableDirector = GetComponent<engine::Timeline>();
    for (const engine::Ref<engine::SceneObject>& o : unlockableArea.toEnable) {
        if (!o) continue;
        // A revealer keeps its object active and loses just the component; anything else is hidden
        // whole. Reveal undoes both cases.
        if (auto* unit = o->GetComponent<FowUnit>())
            unit->SetEnabled(false);
        else
            o->SetActive(false);
    }
    // The base start has already read the saved deposit by now, so isLocked tells whether the
    // lighthouse was bought earlier. The alpha is set to 1 before Delayed because the completion
    // sets it to 0, and a restored lighthouse must end with its canvas hidden.
    engine::tween::DelayedCall(kRestoreDelay, [this] {
        PoiCanvas* canvas = poiCanvas.get();
        SetCanvasAlpha(canvas, 1);
        if (poiType == PoiType::Lighthouse) Delayed();
        if (canvas && canvas->topPart) canvas->topPart->SetActive(true);
        if (canvas && canvas->floorPart) canvas->floorPart->SetActive(true);
    }).SetTarget(*this);
}

void LighthousePoi::Delayed() {
    if (isLocked || !poiCanvas) return;
    // Must be set before the completion, which reads it to leave out the timeline, the sound and
    // the fog delay.
    wasUnlockedPreviouslyAlready = true;
    OnCompleteTask();
}

// ---- the canvas and the badge deposits

void LighthousePoi::OnUpdate() {
    const SceneContext* scene = SceneContext::Instance();
    if (!scene || !scene->pcBase) return;
    PoiCanvas* canvas = poiCanvas.get();
    if (!canvas) return;
    // Leaving drops a part-filled ring and a part-run interval, so neither carries over to the
    // next visit.
    if (!isPlayerInside) {
        SetFill(canvas, 0);
        elapsed = 0;
    }
    if (isUnlockableByCash && canvas->floorText) {
        const float m = DisplayMultiplier(CarryableType::Skulls);
        canvas->floorText->text = engine::ShortestFloat(m * static_cast<float>(depositToUnlock) -
                                                        m * static_cast<float>(currentDeposit));
    }
    if (!isLocked && !isOnCooldown && canvas->cooldownTimeText) canvas->cooldownTimeText->text.clear();
}

void LighthousePoi::OnTriggerEnter(engine::Collider& other) {
    if (!unlockedPoi) PoiBase::OnTriggerEnter(other);
}

void LighthousePoi::OnTriggerStay(engine::Collider& other) {
    PlayerControllerBase* player = CountStay(other);
    // CountStay comes first because it also marks the player as inside and advances the waiting
    // time that deposits depend on.
    if (!player || !DepositsDue()) return;
    const float dt = engine::Time::DeltaTime();
    elapsed += dt;
    PoiCanvas* canvas = poiCanvas.get();
    // The ring is driven by frame time and not by eachX: a 0.02 s step adds 0.06, so it fills in
    // about a third of a second. Each elapsed interval empties it again.
    if (OwnedAmount(CarryableType::Skulls) >= 1 && canvas && canvas->fillingImage)
        SetFill(canvas, canvas->fillingImage->fillAmount() + kChargePerSecond * dt);
    if (elapsed < eachX) return;
    SetFill(canvas, 0);
    elapsed = eachX > 0 ? std::fmod(elapsed, eachX) : 0;
    if (OwnedAmount(CarryableType::Skulls) < 1) return;
    AddToDeposit();
    if (currentDeposit >= depositToUnlock) {
        // The flag comes late on purpose: UnlockPoi re-arms the trigger, and OnTriggerEnter has to
        // let that new entry through to start the main task. Set at once, it would swallow the
        // entry and the reveal would not start.
        engine::tween::DelayedCall(kBoughtFlagDelay, [this] { unlockedPoi = true; }).SetTarget(*this);
        UnlockPoi(false);
    }
    // Deducted after the unlock, so the badge that completes the price is paid like the others.
    if (PlayerCarryMultiple* carry = player->playerCarryMultiple.get()) carry->DeductItem(CarryableType::Skulls, 1);
}

// ---- the reveal

void LighthousePoi::OnCompleteTask() {
    PoiBase::OnCompleteTask();
    engine::log::Info(object().name(), ": lighthouse task completed");
    // With its trigger off, a revealed lighthouse takes no further entries or deposits.
    if (auto* trigger = GetComponent<engine::Collider>()) trigger->SetEnabled(false);
    unlockedPoi = true;
    if (!wasUnlockedPreviouslyAlready) {
        if (playableDirector) playableDirector->Play();
        if (FXManager* fx = FXManager::Instance()) fx->PlayOneShot(object(), fx->lighthouseUnlockSound, kSoundLifetime);
    }
    for (const engine::Ref<engine::SceneObject>& blocker : unlockableArea.toDisable) {
        if (!blocker) continue;
        blocker->SetActive(true);
        DisableFirstCollider(*blocker);
        // The ship steers on the navigation mesh: the blocker's obstacles go too, and the mesh is remade.
        std::vector<engine::NavObstacle*> obstacles;
        blocker->GetComponentsInChildren(obstacles, true);
        for (engine::NavObstacle* obstacle : obstacles) obstacle->SetEnabled(false);
    }
    for (const engine::Ref<engine::SceneObject>& shown : unlockableArea.toEnable)
        if (shown) Reveal(*shown, wasUnlockedPreviouslyAlready);
    isLocked = false;
    engine::log::Info(object().name(), ": lighthouse unlocked");
    SetCanvasAlpha(poiCanvas.get(), 0);
    AnnounceUnlockOnce();
}

void LighthousePoi::Reveal(engine::SceneObject& shown, bool isRestore) {
    shown.SetActive(true);
    if (auto* unit = shown.GetComponent<FowUnit>()) {
        // The wanted sharpness is saved and zeroed before the unit is switched on, so the core is
        // not seen at full strength for a moment; the tween then brings it back to the saved
        // value.
        const float sharpness = unit->edgeSharpness;
        unit->edgeSharpness = 0;
        unit->SetEnabled(true);
        engine::tween::To(*unit, &FowUnit::edgeSharpness, sharpness, isRestore ? kRestoreFogFadeTime : kFogFadeTime)
            .SetDelay(isRestore ? 0 : fogDelayTime);
    }
    // This may hit the trigger of a lighthouse on the same object, so the next lines switch that
    // trigger back on; the order matters.
    DisableFirstCollider(shown);
    if (auto* next = shown.GetComponent<LighthousePoi>())
        if (auto* trigger = next->GetComponent<engine::Collider>()) trigger->SetEnabled(true);
}

void LighthousePoi::AnnounceUnlockOnce() {
    const std::string key = kUnlockedKeyPrefix + uniquePoiId;
    // Restored lighthouses pass here at each start, and the stored key keeps their unlock from
    // being reported again.
    if (engine::Store().HasKey(key)) return;
    if (ZEB::ServicesManager* services = ZEB::ServicesManager::Instance()) {
        services->SendAttributionEvent(uniquePoiId, "Unlocked");
        services->LogLighthouseUnlockEvent(uniquePoiId);
    }
    engine::Store().SetInt(key, 1);
}
