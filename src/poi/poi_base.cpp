/*
 * Carries the common life of a point of interest: locked or unlocked, paid for by deposits,
 * running a task, cooling down. Start-up restores the saved deposit and settles the lock state;
 * trigger callbacks start and stop the main task and take deposits; OnUpdate draws the result on
 * the canvas. The main task and the cooldown share the single slot instanceOfTask, so starting one
 * ends the other. Subclasses reuse the pieces (CountStay, AddToDeposit, StartOwnTask) and hook in
 * through the overridable callbacks.
 */
#include "src/poi/poi_base.h"

#include <cmath>
#include <memory>

#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/util/format.h"
#include "engine/util/log.h"
#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "src/game/game_events.h"
#include "src/game/scene_context.h"
#include "src/game/task_manager.h"
#include "src/player/fx_manager.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_controller_base.h"
#include "src/poi/poi_canvas.h"
#include "src/ui/ui_tweens.h"

void PoiBase::Reflect(engine::ClassBuilder<PoiBase>& c) {
    c.Field("uniquePoiId", &PoiBase::uniquePoiId)
        .Field("poiType", &PoiBase::poiType)
        .Field("isPlayerInside", &PoiBase::isPlayerInside)
        .Field("isOnCooldown", &PoiBase::isOnCooldown)
        .Field("cooldownGameTask", &PoiBase::cooldownGameTask)
        .Field("poiFillingImageNormalColor", &PoiBase::poiFillingImageNormalColor)
        .Field("isUnlockableByCash", &PoiBase::isUnlockableByCash)
        .Field("currentDeposit", &PoiBase::currentDeposit)
        .Field("depositToUnlock", &PoiBase::depositToUnlock).Range(0, 1e9)
        .Field("eachX", &PoiBase::eachX)
        .Field("elapsed", &PoiBase::elapsed)
        .Field("materialsToChangeToGrayscaleUnlock", &PoiBase::materialsToChangeToGrayscaleUnlock)
        .Field("isLocked", &PoiBase::isLocked)
        .Field("wasUnlockedAtStart", &PoiBase::wasUnlockedAtStart)
        .Field("unlockableBuilding", &PoiBase::unlockableBuilding)
        .Field("objectToDisable", &PoiBase::objectToDisable)
        .Field("timeSinceEnteredPoi", &PoiBase::timeSinceEnteredPoi)
        .Field("timeToStartDeductingCash", &PoiBase::timeToStartDeductingCash).Range(0, 86400)
        .Field("poiDisplayName", &PoiBase::poiDisplayName)
        .Field("poiCanvas", &PoiBase::poiCanvas)
        .Field("poiVisuals", &PoiBase::poiVisuals)
        .Field("templateGameTaskForPoi", &PoiBase::templateGameTaskForPoi)
        .Field("instanceOfTask", &PoiBase::instanceOfTask)
        .Method("UpdateEverySecond", &PoiBase::UpdateEverySecond)
        .Method("OnCompleteTask", &PoiBase::OnCompleteTask)
        .Method("UnlockPoi", &PoiBase::UnlockPoi)
        .Method("LockPoi", &PoiBase::LockPoi)
        .Method("GoOnCooldown", &PoiBase::GoOnCooldown)
        .Method("OnCooldownFinished", &PoiBase::OnCooldownFinished);
}
ENGINE_REGISTER(PoiBase, "PoiBase");

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// ---- start-up and the second tick

void PoiBase::OnStart() {
    if (PoiCanvas* canvas = poiCanvas.get()) {
        if (canvas->fillingImage) canvas->fillingImage->SetFillAmount(0);
        if (canvas->poiNameText) canvas->poiNameText->text = poiDisplayName;
    }
    if (isUnlockableByCash) {
        currentDeposit = LoadDeposit();
        // A price of 0 is met by a deposit of 0, so such a POI opens at its first start.
        if (currentDeposit >= depositToUnlock) {
            UnlockPoi(true);
            wasUnlockedAtStart = true;
        }
    }
    // Applies the locked or unlocked look from isLocked, whichever way it was set. A POI unlocked
    // just above goes through UnlockPoi a second time, so OnPoiUnlocked overrides must bear being
    // repeated.
    engine::tween::DelayedCall(kLockRecheckDelay, [this] {
        if (isLocked) {
            LockPoi();
        } else {
            UnlockPoi(true);
            wasUnlockedAtStart = true;
        }
    }).SetTarget(*this);
    // The string has to match the method name registered in Reflect.
    InvokeRepeating("UpdateEverySecond", kFirstSecondTick, 1);
}

// The area is part of the key, so the same id in two areas keeps two separate deposits. Changing
// an id or an area's enum name cuts the POI off from what was already saved.
std::string PoiBase::DepositKey() const {
    return kDepositKeyPrefix + uniquePoiId + "_" + engine::EnumName(SceneContext::CurrentArea());
}

// A missing entry is a normal fresh start and gives 0 without a message. A negative number or a
// value of another type gives 0 with a warning; a stored -3, for example, is treated as nothing
// paid. The entry itself stays untouched until the next deposit overwrites it.
int PoiBase::LoadDeposit() const {
    const std::string key = DepositKey();
    const engine::KeyValueStore& store = engine::Store();
    switch (store.TypeOf(key)) {
        case engine::KeyValueStore::Type::None:
            return 0;
        case engine::KeyValueStore::Type::Int:
            if (int units = store.GetInt(key); units >= 0) return units;
            engine::log::Warning("POI ", object().Path(), ": the deposit \"", key, "\" holds ", store.GetInt(key),
                                 " units; starting the purchase from 0");
            return 0;
        default:
            engine::log::Warning("POI ", object().Path(), ": the deposit \"", key,
                                 "\" holds no whole number of units; starting the purchase from 0");
            return 0;
    }
}

// ---- the canvas, every frame

float DisplayMultiplier(CarryableType type) {
    const SceneContext* scene = SceneContext::Instance();
    PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr;
    PlayerCarryMultiple* carry = player ? player->playerCarryMultiple.get() : nullptr;
    const CarryingItemsSettings* setting = carry ? carry->Settings(type) : nullptr;
    return setting ? setting->currencyDisplayMultiplier : 1.0f;
}

void PoiBase::OnUpdate() {
    const SceneContext* scene = SceneContext::Instance();
    if (!scene || !scene->pcBase) return;
    PoiCanvas* canvas = poiCanvas.get();
    if (!canvas) return;
    if (isUnlockableByCash && canvas->floorText) {
        const float m = DisplayMultiplier(CarryableType::Cash);
        // Shows what is still to pay: a price of 50 units with 20 paid and a multiplier of 10
        // reads 500 - 200 = 300. This runs before the lock check because a locked POI is the one
        // that needs its price shown.
        canvas->floorText->text = engine::ShortestFloat(m * static_cast<float>(depositToUnlock) -
                                                        m * static_cast<float>(currentDeposit));
    }
    if (isLocked) return;
    if (!isOnCooldown && canvas->cooldownTimeText) canvas->cooldownTimeText->text.clear();
    engine::Image* fill = canvas->fillingImage.get();
    if (!fill) return;
    // A running task fills by its share of time: 3 s of 12 gives 0.25, and on cooldown the text
    // counts down the remaining 9 s. A completed task keeps the fill at 1 until the slot is
    // cleared or reused; an empty slot shows 0.
    if (instanceOfTask && !instanceOfTask->isCompleted) {
        fill->SetFillAmount(instanceOfTask->currentTaskTime / instanceOfTask->timeToComplete);
        if (isOnCooldown && canvas->cooldownTimeText)
            canvas->cooldownTimeText->text =
                engine::FormatMinutesSeconds(instanceOfTask->timeToComplete - instanceOfTask->currentTaskTime);
    } else {
        fill->SetFillAmount(instanceOfTask ? 1.0f : 0.0f);
    }
}

// ---- the player inside: the main task and deposits

PlayerControllerBase* PoiBase::PlayerOn(const engine::Collider& other) {
    // Looks at the collider's own object, so a collider on a child of the player does not count as
    // the player.
    return other.object().GetComponent<PlayerControllerBase>();
}

// Puts a task into the slot after ending the one there: a completed task is finished, a running
// one is killed. Passing null just empties the slot. Without a task manager the new task is still
// stored, but nothing advances it, hence the warning.
void PoiBase::StartOwnTask(std::shared_ptr<GameTask> task) {
    TaskManager* tasks = TaskManager::Instance();
    if (instanceOfTask && tasks) {
        if (instanceOfTask->isCompleted)
            tasks->FinishTask(*instanceOfTask);
        else
            tasks->KillTask(*instanceOfTask);
    }
    instanceOfTask = std::move(task);
    if (!instanceOfTask) return;
    if (tasks)
        tasks->StartNewTask(instanceOfTask);
    else
        engine::log::Warning("POI ", object().Path(), ": no task manager in the scene runs \"", instanceOfTask->taskId, "\"");
}

void PoiBase::OnTriggerEnter(engine::Collider& other) {
    if (isLocked || isOnCooldown || templateGameTaskForPoi.type != GameTaskType::OnEnterTrigger) return;
    if (!PlayerOn(other)) return;
    engine::log::Info(object().name(), ": ", other.object().name(), " entered");
    StartOwnTask(GameTask::FromTemplate(templateGameTaskForPoi));
}

void PoiBase::OnTriggerExit(engine::Collider& other) {
    PlayerControllerBase* player = PlayerOn(other);
    // Done before the checks below, so that leaving a locked or cooling POI also resets the inside
    // flag and the waiting time; otherwise the next visit would start with the old time.
    if (player) {
        player->canInteractWithNPCs = true;
        isPlayerInside = false;
        timeSinceEnteredPoi = 0;
    }
    if (isLocked || isOnCooldown || templateGameTaskForPoi.type != GameTaskType::OnEnterTrigger || !player) return;
    engine::log::Info(object().name(), ": ", other.object().name(), " left");
    // Leaving abandons the main task: its progress is lost and the next entry starts a new one.
    if (instanceOfTask)
        if (TaskManager* tasks = TaskManager::Instance()) tasks->KillTask(*instanceOfTask);
    instanceOfTask = nullptr;
    if (PoiCanvas* canvas = poiCanvas.get(); canvas && canvas->fillingImage) canvas->fillingImage->SetFillAmount(0);
}

// Returns the player, or null for any other collider, and does the bookkeeping of a stay as a side
// effect. An override of OnTriggerStay that skips it would leave isPlayerInside false and the time
// inside at 0.
PlayerControllerBase* PoiBase::CountStay(const engine::Collider& other) {
    PlayerControllerBase* player = PlayerOn(other);
    if (!player) return nullptr;
    isPlayerInside = true;
    timeSinceEnteredPoi += engine::Time::DeltaTime();
    return player;
}

void PoiBase::OnTriggerStay(engine::Collider& other) {
    PlayerControllerBase* player = CountStay(other);
    if (!player || !isUnlockableByCash || !DepositsDue()) return;
    elapsed += engine::Time::DeltaTime();
    if (elapsed < eachX) return;
    // Takes at most one unit per step and carries the remainder over: with eachX 0.1 and 0.25
    // elapsed, one unit is paid and 0.05 stays. With eachX at 0 the remainder is set to 0, as fmod
    // by zero gives NaN.
    elapsed = eachX > 0 ? std::fmod(elapsed, eachX) : 0;
    Deposit(*player);
}

void PoiBase::AddToDeposit() {
    currentDeposit += 1;
    // Stored with each unit, so a purchase left half paid resumes from the same amount at the next
    // start.
    engine::Store().SetInt(DepositKey(), currentDeposit);
}

void PoiBase::Deposit(PlayerControllerBase& player) {
    if (OwnedAmount(CarryableType::Cash) < 1) return;
    AddToDeposit();
    // With a price of 10, the unit that lifts the deposit from 9 to 10 unlocks. The event is
    // raised here and not in UnlockPoi, so listeners do not hear of purchases restored at
    // start-up.
    if (currentDeposit >= depositToUnlock) {
        UnlockPoi(false);
        GameEvents::Get().poiUnlockedByDeposits.Invoke(*this);
    }
    // Comes last, so OnPoiUnlocked and the event's listeners still see this unit among the
    // player's cash.
    if (PlayerCarryMultiple* carry = player.playerCarryMultiple.get()) carry->DeductItem(CarryableType::Cash, 1);
}

// ---- locking and unlocking

PoiVisuals* PoiBase::VisualsFor(const char* action) {
    if (PoiVisuals* visuals = poiVisuals.get()) return visuals;
    if (!warnedNoVisuals_)
        engine::log::Warning("POI ", object().Path(), " has no poiVisuals to ", action, " with; its particles stay as they are");
    warnedNoVisuals_ = true;
    return nullptr;
}

void PoiBase::TweenGrey(float from, float to) {
    std::vector<engine::Ref<engine::Renderer>> renderers = materialsToChangeToGrayscaleUnlock;
    // The tween outlives this call, so its current value lives on the heap, shared by the getter
    // and the setter, and the renderer list is copied into the setter. The tween starts at from
    // whatever the materials show at that moment.
    auto amount = std::make_shared<float>(from);
    engine::tween::To([amount] { return *amount; },
                      [amount, renderers](float v) {
                          *amount = v;
                          for (const engine::Ref<engine::Renderer>& renderer : renderers)
                              if (renderer)
                                  for (engine::Material* m : renderer->materials()) m->SetFloat(kGreyProperty, v);
                      },
                      to, kGreyTweenTime)
        .SetTarget(*this);
}

void PoiBase::ShowLockedLook(bool locked) {
    PoiCanvas* canvas = poiCanvas.get();
    if (!canvas) return;
    // A lighthouse's board is its own: unlocking leaves it alone, locking only swaps the parts.
    const bool lighthouse = poiType == PoiType::Lighthouse;
    if (locked || !lighthouse) {
        SetActive(canvas->topPart, !locked);
        SetActive(canvas->floorPart, locked);
    }
    if (!lighthouse && canvas->canvasGroup)
        FadeGroup(*canvas->canvasGroup, locked ? kLockedCanvasAlpha : 1.0f, kCanvasFadeTime);
}

void PoiBase::UnlockPoi(bool) {
    // Cleared first, because the re-armed trigger below leads to OnTriggerEnter, which turns away
    // a locked POI.
    isLocked = false;
    SetActive(unlockableBuilding, true);
    SetActive(objectToDisable, false);
    if (poiVisuals) poiVisuals->ShowUsable(true);
    TweenGrey(1, 0);
    ShowLockedLook(false);
    // Subclass effects run before the trigger is re-armed, so they are in place when the player's
    // new entry arrives.
    OnPoiUnlocked();
    // Re-armed, the trigger sees a player already standing inside enter again.
    if (auto* trigger = GetComponent<engine::Collider>()) {
        trigger->SetEnabled(false);
        trigger->SetEnabled(true);
    }
}

// Reverses the look of an unlock but leaves unlockableBuilding, objectToDisable and the saved
// deposit as they are.
void PoiBase::LockPoi() {
    isLocked = true;
    if (PoiVisuals* visuals = VisualsFor("lock")) visuals->ShowUsable(false);
    TweenGrey(0, 1);
    ShowLockedLook(true);
}

// ---- cooldown

void PoiBase::GoOnCooldown() {
    // A second call would store the white set below as the normal colour and restart the
    // countdown.
    if (isOnCooldown) return;
    isOnCooldown = true;
    PoiCanvas* canvas = poiCanvas.get();
    if (canvas && canvas->fillingImage) {
        poiFillingImageNormalColor = canvas->fillingImage->color;
        canvas->fillingImage->color = engine::Color::White();
    }
    // Replaces whatever task was in the slot; from here OnUpdate draws the cooldown's time
    // instead.
    StartOwnTask(GameTask::FromTemplate(cooldownGameTask));
    if (PoiVisuals* visuals = VisualsFor("cool down")) visuals->ShowUsable(false);
    if (canvas && canvas->poiImage) canvas->poiImage->SetEnabled(false);
    if (canvas && canvas->poiNameText) canvas->poiNameText->SetEnabled(false);
}

void PoiBase::OnCooldownFinished() {
    if (instanceOfTask)
        if (TaskManager* tasks = TaskManager::Instance()) tasks->FinishTask(*instanceOfTask);
    // Emptied so that OnUpdate falls back to an empty fill and the next entry finds no old task to
    // end.
    instanceOfTask = nullptr;
    isOnCooldown = false;
    if (poiVisuals) poiVisuals->ShowUsable(true);
    PoiCanvas* canvas = poiCanvas.get();
    if (!canvas) return;
    if (canvas->poiImage) canvas->poiImage->SetEnabled(true);
    if (canvas->poiNameText) canvas->poiNameText->SetEnabled(true);
    if (canvas->fillingImage) {
        // Relies on GoOnCooldown having stored the colour before it turned the image white.
        canvas->fillingImage->color = poiFillingImageNormalColor;
        canvas->fillingImage->SetFillAmount(0);
    }
}

// ---- completion

void PoiBase::OnCompleteTask() {
    engine::log::Info(object().name(), ": task completed");
    FXManager::SpawnEffect(&FXManager::confettiBlast, transform().position() + engine::Vec3{0, kConfettiHeight, 0});
}

// ---- showing and hiding

void ShowPoi(PoiBase& poi, bool state) {
    if (auto* trigger = poi.GetComponent<engine::Collider>()) trigger->SetEnabled(state);
    poi.transform().SetLocalScale(state ? engine::Vec3::One() : engine::Vec3::Zero());
}

// Acts on the first match in the scene's list and leaves later ones of the same type alone; empty
// references are skipped, and false means none was found.
bool ShowFirstPoiOfType(const SceneContext& scene, PoiType type, bool state) {
    for (const engine::Ref<PoiBase>& poi : scene.poiBases)
        if (poi && poi->poiType == type) {
            ShowPoi(*poi, state);
            return true;
        }
    return false;
}
