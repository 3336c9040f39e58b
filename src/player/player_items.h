// PlayerItems: the officer's visual upgrades: the gear shown at each level of the speed upgrade
// (visualUpgrades) and of the damage upgrade (weaponUpgrades), one entry per level. Only one level's gear of a
// list is visible at a time; the shop's upgrade application picks it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

struct VisualUpgrade {
    std::vector<engine::Ref<engine::SceneObject>> gameObjectsToEnable;  ///< the gear shown at this level

    static void Reflect(engine::RecordBuilder<VisualUpgrade>& r);
};

class PlayerItems : public engine::Component {
public:
    static constexpr float kShowDelay = 0.05f;  ///< s, real time between hiding a list and showing one level

    static void Reflect(engine::ClassBuilder<PlayerItems>& c);

    std::vector<VisualUpgrade> visualUpgrades;  ///< per level of the speed upgrade
    std::vector<VisualUpgrade> weaponUpgrades;  ///< per level of the damage upgrade

    /// Hides every object of every entry of `list`; 0.05 s later shows the objects of entry `index`. An index
    /// the list does not hold leaves it all hidden (logged).
    void EnableAtIndex(int index, const std::vector<VisualUpgrade>& list);
};
