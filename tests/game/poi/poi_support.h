// Helpers for the POI tests: a real scene with its officer, who is put straight onto a pad (the trigger sees
// the move at the next physics step), and what the officer owns.
#pragma once

#include <string>

#include "game/player/player_support.h"
#include "src/player/player_carry_multiple.h"
#include "engine/physics/collider.h"
#include "src/poi/poi_base.h"

namespace poitest {

class PoiScene : public playertest::SceneTest {
protected:
    template <class T = PoiBase>
    static T* Poi(const std::string& path) {
        return gametest::At<T>(path);
    }
    /// The officer stands on the trigger of `poi` (its centre).
    static void StandOn(const PoiBase& poi) {
        const auto* trigger = poi.GetComponent<engine::SphereCollider>();
        Officer()->transform().SetPosition(poi.transform().TransformPoint(trigger ? trigger->center : engine::Vec3{}));
    }
    /// The officer walks off to open ground, away from every pad.
    static void StepOff() { Officer()->transform().SetPosition({0, 0, -12}); }
    static void GiveCash(int units) { Officer()->playerCarryMultiple->AddCash(units); }
    static void GiveBadges(int badges) {
        for (int i = 0; i < badges; ++i) Officer()->playerCarryMultiple->AddBadge();
    }
    static int Cash() { return OwnedAmount(CarryableType::Cash); }
    static int Badges() { return OwnedAmount(CarryableType::Skulls); }
    /// Runs frames until `done` holds, at most `seconds`; the seconds it took (or -1).
    template <class Done>
    double RunUntil(Done done, double seconds) {
        for (int frame = 0; frame <= static_cast<int>(seconds * 30); ++frame) {
            if (done()) return frame / 30.0;
            gametest::Step(*world);
        }
        return -1;
    }
};

}  // namespace poitest
