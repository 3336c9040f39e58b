// The chests: rewards that open once and are gone.
//
// ChestPoi, the boss chest of an island. The game manager hides it at start; a dying boss shows it. Standing
// in it runs its main task, whose completion opens it: the first time for an area (the inventory has no
// "boss_<Area>_killed") it stores that item at "1", drops the island's key and, 2 s of real time later, opens
// the key view (the player waits; the key view's claim button opens the gate); every later time it drops 10
// cash pickups and opens the boss gate at once. Then it shrinks away over 1 s and its object goes inactive.
// Shown again (the boss killed once more), it stands as new.
//
// ChestRVPoi, a coin chest of the open sea. Its start-up replaces the POI base's (no deposits, no lock, no
// second tick), and so do its enter and leave steps and its per-frame step: coming alongside shows an offer
// that follows the chest on screen, "+" and the level's coin-chest reward as shown (x 10, with thousands
// separators); its button asks for a rewarded video whose reward pays the units and removes the chest.
// Rewarded, it stays active but gone; the sea's persistent task for its uniquePoiId only brings back a chest
// that starts inactive (ZEBGameManager::RespawnChest), on the next visit at the earliest.
#pragma once

#include "engine/core/codec.h"
#include "engine/core/registry.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "src/poi/poi_base.h"

class ChestPoi : public PoiBase {
public:
    static constexpr int kCashPickups = 10;         ///< a later opening's drop, one unit each
    static constexpr float kDropStrength = 3;       ///< units of scatter
    static constexpr float kCashActivation = 0.5f;  ///< s before the cash flies
    static constexpr float kKeyActivation = 1.5f;   ///< s before the key flies
    static constexpr float kKeyViewDelay = 2;       ///< s, real time
    static constexpr float kShrinkDelay = 0.2f;     ///< s
    static constexpr float kShrinkTime = 1;         ///< s
    static constexpr const char* kOpenedKeyPattern = "boss_{0}_killed";

    static void Reflect(engine::ClassBuilder<ChestPoi>& c);

    engine::TemplateRef keyPrefab;             ///< the key pickup
    engine::Ref<engine::SceneObject> chestObj;  ///< the chest model

    void OnEnable() override;
    void OnCompleteTask() override;

    /// "boss_<active area>_killed": the inventory item that says the area's chest gave its key.
    static std::string OpenedKey();

private:
    void DropKey();
    void DropCashAndOpenGate();
    void ShrinkAway();

    bool opened_ = false;
};

class ChestRVPoi : public PoiBase {
public:
    static constexpr float kOfferFadeTime = 0.2f;   ///< s
    static constexpr float kOfferRaise = 50;        ///< px above the chest's screen point
    static constexpr float kParticlesTime = 1;      ///< s the reward's particles play
    static constexpr int kShownCashFactor = 10;     ///< the reward as shown: units x the display multiple

    static void Reflect(engine::ClassBuilder<ChestRVPoi>& c);

    engine::Ref<engine::SceneObject> chestObj;
    engine::Ref<engine::SceneObject> canvas;           ///< the offer view (a screen-space canvas)
    engine::Ref<engine::Transform> canvasTransform;    ///< the part of the offer that follows the chest
    engine::Ref<engine::CanvasGroup> cg;
    engine::Ref<engine::Label> coinsAmountText;
    engine::Ref<engine::Button> b;                     ///< the offer's button
    engine::Ref<engine::ParticleSystem> particles;
    bool isActive = false;                             ///< it can still be opened

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// The offer's button: the rewarded video.
    void Get();
    /// The video's reward.
    void GiveReward();

private:
    /// Fades the offer in (taking touches) or out and then hides it.
    void ShowOffer(bool shown);
};
