// LighthousePoi: a lighthouse of the open sea, bought with badges (carried Skulls) instead of cash. Standing in
// it pays one badge every eachX seconds once the player has been inside for timeToStartDeductingCash seconds
// (the fill ring charges at 3 x the frame time while badges are carried); each badge is saved under the POI's
// deposit key, and the floor shows the badges still missing. The badge that completes the price unlocks it;
// the unlock re-arms the trigger, so the player standing there starts the lighthouse's main task without
// leaving, and from 0.1 s later entering starts nothing.
//
// The task's completion reveals the lighthouse's UnlockableArea: the timeline and the unlock sound play; every
// object of toDisable is shown and loses its blocking (its first collider and its navigation obstacles, so
// the ship sails on through); every object of toEnable is shown, its fog revealer (FowUnit) fades its clear
// core in after fogDelayTime, and a lighthouse among them becomes usable. The unlock is announced once per
// save (the attribution and analytics events; then the store key "Lighthouse_<uniquePoiId>").
//
// At start the revealers of toEnable are switched off and its other objects hidden; 0.2 s later (real time) a
// lighthouse bought earlier is revealed again at once: no timeline, no sound, no fog delay.
#pragma once

#include <vector>

#include "engine/anim/timeline.h"
#include "engine/core/registry.h"
#include "src/poi/poi_base.h"

/// What a lighthouse reveals.
struct UnlockableArea {
    std::vector<engine::Ref<engine::SceneObject>> toEnable;   ///< revealers, objects and the next lighthouse
    std::vector<engine::Ref<engine::SceneObject>> toDisable;  ///< blockers, kept in sight without their blocking

    static void Reflect(engine::RecordBuilder<UnlockableArea>& r);
};

class LighthousePoi : public PoiBase {
public:
    static constexpr const char* kUnlockedKeyPrefix = "Lighthouse_";
    static constexpr float kChargePerSecond = 3;     ///< fill of the ring per second while badges are carried
    static constexpr float kBoughtFlagDelay = 0.1f;  ///< s after the last badge
    static constexpr float kRestoreDelay = 0.2f;     ///< s of real time after start-up
    static constexpr float kFogFadeTime = 3.5f;      ///< s of the revealers' clear core fading in
    static constexpr float kRestoreFogFadeTime = 0.01f;
    static constexpr float kSoundLifetime = 3;       ///< s

    static void Reflect(engine::ClassBuilder<LighthousePoi>& c);

    UnlockableArea unlockableArea;
    engine::Ref<engine::Timeline> playableDirector;  ///< found on the lighthouse's own object at start
    bool wasUnlockedPreviouslyAlready = false;  ///< the reveal restores an earlier purchase
    float fogDelayTime = 1;  ///< s before the revealers fade in
    bool unlockedPoi = false;  ///< bought: entering starts nothing any more

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnCompleteTask() override;

    /// The restore at start: a lighthouse unlocked by its saved badges is revealed at once.
    void Delayed();

private:
    void Reveal(engine::SceneObject& shown, bool isRestore);
    void AnnounceUnlockOnce();
};
