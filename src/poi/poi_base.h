// PoiBase: a point of interest, a fixed place of an area that the player walks (or sails) into: a trigger
// volume on the POI's own object. Every kind of POI derives from it; the hooks below say what the base does,
// and each kind says whether its override runs the base first.
//
// Locked and bought. A locked POI shows grey materials ("_EffectAmount" 1), its price on the floor, its
// locked particles and its board at alpha 0.3. A cash-unlockable one is bought by standing in it: once the
// player has stood inside for more than timeToStartDeductingCash seconds, one owned cash unit goes every eachX
// seconds (at most one per physics step), and the amount paid is saved under "DEPOSIT_<uniquePoiId>_<Area>"
// after every unit. The unit that completes the price unlocks the POI before it is deducted, and the purchase
// is announced (GameEvents::poiUnlockedByDeposits). A saved purchase unlocks the POI at start-up whatever the
// scene says. Unlocking fades the colour back in, swaps the particles, shows the bought building, hides what it
// replaces and re-arms the trigger, so a player already inside is seen entering anew.
//
// Tasks. A POI whose main task template has the type OnEnterTrigger runs a copy of it while the player stands
// inside (the canvas fill shows the progress) and kills it when the player leaves; the template's callback (by
// method name, usually OnCompleteTask on the POI itself) does the POI's work. A cooldown runs the cooldown
// template (its callback is OnCooldownFinished), its remaining time shown as minutes and seconds. A POI keeps
// one task of its own at a time (instanceOfTask); starting another finishes the previous one.
//
// Hooks, in the order of the class's virtual operations:
//   OnStart            first activation: fill 0, the name, the saved purchase; 0.01 s of real time later the
//                      lock state is applied again; UpdateEverySecond from 0.3 s on, every 1 s (scaled)
//   UpdateEverySecond  nothing in the base
//   OnPoiUnlocked      at the end of every unlock; nothing in the base
//   OnUpdate           the canvas: floor price, fill, cooldown label (nothing while no controller is live)
//   OnTriggerEnter     starts the main task (not while locked or cooling down)
//   OnTriggerExit      the player's NPC interaction back on, the stay reset, the main task killed
//   OnTriggerStay      deposits
//   OnCompleteTask     confetti 5 units above the POI
// Only player controllers count: the officer or the ship, on the collider's own object. Missing optional parts
// (building, placeholder, canvas and its parts) are skipped; a POI that locks or cools down without its
// visuals says so once, naming itself, and goes on without particles.
//
// Also here: what TogglePoi does to one POI (ShowPoi), used by the game manager and by the POIs themselves.
// The chests live in chest_poi.h, the harbours and docks in transition_poi.h, the lighthouses in lighthouse_poi.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"
#include "src/game/game_task.h"
#include "src/game/shared_types.h"
#include "src/poi/poi_canvas.h"

namespace engine {
class Renderer;
}
class PlayerControllerBase;
class SceneContext;

class PoiBase : public engine::Component {
public:
    static constexpr const char* kDepositKeyPrefix = "DEPOSIT_";
    static constexpr const char* kGreyProperty = "_EffectAmount";
    static constexpr float kLockRecheckDelay = 0.01f;   ///< s, real time after start-up
    static constexpr float kFirstSecondTick = 0.3f;      ///< s before the first UpdateEverySecond
    static constexpr float kGreyTweenTime = 0.5f;        ///< s
    static constexpr float kCanvasFadeTime = 0.25f;      ///< s
    static constexpr float kLockedCanvasAlpha = 0.3f;
    static constexpr float kConfettiHeight = 5;          ///< units above the POI

    static void Reflect(engine::ClassBuilder<PoiBase>& c);

    std::string uniquePoiId;  ///< unique within its area; part of the deposit key and the shop's catalogue key
    PoiType poiType = PoiType::Jail;
    bool isPlayerInside = false;
    bool isOnCooldown = false;
    GameTask cooldownGameTask;  ///< its callback is OnCooldownFinished on the POI
    engine::Color poiFillingImageNormalColor;  ///< the fill's colour while no cooldown runs
    bool isUnlockableByCash = false;
    int currentDeposit = 0;   ///< cash units paid so far (saved)
    int depositToUnlock = 5;  ///< cash units, >= 1
    float eachX = 0.1f;       ///< s between two deposited units, > 0
    float elapsed = 0;        ///< s, toward the next unit; kept across visits
    /// Renderers whose own materials turn grey while locked.
    std::vector<engine::Ref<engine::Renderer>> materialsToChangeToGrayscaleUnlock;
    bool isLocked = false;  ///< the scene value is the state at start
    bool wasUnlockedAtStart = false;
    engine::Ref<engine::SceneObject> unlockableBuilding;  ///< optional, shown while unlocked
    engine::Ref<engine::SceneObject> objectToDisable;     ///< optional, hidden while unlocked
    float timeSinceEnteredPoi = 0;       ///< s inside since the player entered
    float timeToStartDeductingCash = 1;  ///< s inside before deposits begin
    std::string poiDisplayName;
    engine::Ref<PoiCanvas> poiCanvas;
    engine::Ref<PoiVisuals> poiVisuals;  ///< needed by POIs that lock or cool down
    GameTask templateGameTaskForPoi;     ///< the main task; its type decides who starts it
    std::shared_ptr<GameTask> instanceOfTask;  ///< the running main or cooldown task; null when none

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    virtual void UpdateEverySecond() {}
    virtual void OnPoiUnlocked() {}
    virtual void OnCompleteTask();

    /// `fromStart`: the call comes from the start-up (the base does not use it).
    void UnlockPoi(bool fromStart);
    void LockPoi();
    /// Nothing while a cooldown runs.
    void GoOnCooldown();
    void OnCooldownFinished();

    /// "DEPOSIT_<uniquePoiId>_<active area>".
    std::string DepositKey() const;

protected:
    /// The player controller on `other`'s own object; null for anything else.
    static PlayerControllerBase* PlayerOn(const engine::Collider& other);
    /// Makes `task` the POI's own task and starts it; the previous one is finished (or killed while running).
    void StartOwnTask(std::shared_ptr<GameTask> task);
    /// One more unit paid, saved under the deposit key.
    void AddToDeposit();
    /// The stay step's start: the player controller on `other` is inside and its time there grows; null for
    /// anything else.
    PlayerControllerBase* CountStay(const engine::Collider& other);
    /// Locked, with the player inside for longer than timeToStartDeductingCash.
    bool DepositsDue() const { return isLocked && timeSinceEnteredPoi > timeToStartDeductingCash; }

private:
    /// The saved deposit; a value that is no whole number of units, or a negative one, is logged and read as 0.
    int LoadDeposit() const;
    void Deposit(PlayerControllerBase& player);
    /// Tweens the grey of every renderer's materials from `from` to `to`.
    void TweenGrey(float from, float to);
    /// The visuals, or null after saying once that the POI cannot `action` properly without them.
    PoiVisuals* VisualsFor(const char* action);
    void ShowLockedLook(bool locked);

    bool warnedNoVisuals_ = false;
};

/// Shows (trigger on, scale 1) or hides (trigger off, scale 0) one POI.
void ShowPoi(PoiBase& poi, bool state);
/// ShowPoi on the first POI of `type` among the scene's POIs; false when there is none.
bool ShowFirstPoiOfType(const SceneContext& scene, PoiType type, bool state);
/// Display units per carried unit of `type` (the live controller's carrying setting); 1 without one.
float DisplayMultiplier(CarryableType type);
