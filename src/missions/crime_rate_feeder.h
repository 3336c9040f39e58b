// CrimeRateFeeder: a land scene's link from play to its area missions and crime rate. Shortly after the
// scene starts (once the save store has its records) it starts the mission manager's area side for the scene's
// area. Then each criminal killed on foot advances "catch_criminals", each badge handed in at the jail
// "jail_badges", each shop purchase "buy_upgrades" and each POI bought by its deposits "unlock_buildings",
// by 1 each, where the area has that mission. After every change the area's crime-rate record becomes
//     startingProgress + (maxProgress - startingProgress) x (sum of progress) / (sum of maxima),
// is saved (which marks it completed at its maximum) and shown on the slider: all missions full gives exactly
// the maximum, 100, and the harbour opens.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

class CrimeRateFeeder : public engine::Component {
public:
    static constexpr float kInitDelay = 0.1f;  ///< s of real time after the scene's first frame
    static constexpr const char* kCatchCriminals = "catch_criminals";
    static constexpr const char* kJailBadges = "jail_badges";
    static constexpr const char* kBuyUpgrades = "buy_upgrades";
    static constexpr const char* kUnlockBuildings = "unlock_buildings";

    static void Reflect(engine::ClassBuilder<CrimeRateFeeder>& c);

    void OnCreate() override;
    void OnStart() override;

    /// 1 more for `missionId` in the scene's area, when the area has that mission; then the crime rate.
    void Feed(const std::string& missionId);

private:
    /// The area side's start, once: early events start it at once, so nothing is counted before the load.
    void Begin();
    void UpdateCrimeRate();

    std::string areaId_;  ///< set by Begin
};
