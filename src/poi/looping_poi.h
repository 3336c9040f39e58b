// LoopingPoi: a cash producer. Once unlocked it keeps a grid of cash pickups filled beside it: every eachXGive
// seconds (scaled, at most one per frame) the first empty cell gets a copy of the effects' cash pickup, without
// its glow, until maxSpawnCount cells are filled; the player collects them by walking over them, and a collected
// pickup's cell fills again on a later interval. Each spawn starts a progress task of eachXGive seconds, so the
// board's fill shows the interval; its completion does nothing.
//
// The grid is built at start-up as empty child objects: the outer count gridSizeX steps along the vertical
// spacing offsetY, the middle count gridSizeY along offsetX and the inner gridSizeZ along offsetZ (the counts and
// spacings pair this way), from the POI's own position, lowest layer first. Its unlock effect (poiSpecifics)
// follows every unlock. SaveCurrentADtoPlayerProfile is for a scene control: it writes the second entry of
// upgradeAdAttributeDatas into the profile attribute of that key.
#pragma once

#include <vector>

#include "engine/core/registry.h"
#include "src/poi/poi_base.h"
#include "src/save/player_records.h"

class PickupBase;
class PoiSpecifics;

class LoopingPoi : public PoiBase {
public:
    static void Reflect(engine::ClassBuilder<LoopingPoi>& c);

    float eachXGive = 0.1f;  ///< s between two spawned pickups, > 0
    float elapsedGive = 0;
    int maxSpawnCount = 20;  ///< filled cells at most
    std::vector<engine::Ref<PickupBase>> pickupsSpawned;  ///< spawned and not gone yet
    std::vector<engine::Ref<engine::Transform>> gridTransforms;
    int gridSizeX = 1, gridSizeY = 1, gridSizeZ = 1;  ///< cells of the three nested loops, >= 0
    float offsetX = 1, offsetY = 1, offsetZ = 1;      ///< units between cells along the world axes
    std::vector<AttributeData> upgradeAdAttributeDatas;
    engine::Ref<PoiSpecifics> poiSpecifics;  ///< optional

    void OnStart() override;
    void OnUpdate() override;
    void OnPoiUnlocked() override;
    void OnCompleteTask() override {}

    /// A progress task of eachXGive seconds for the board's fill.
    void StartTask();
    void SaveCurrentADtoPlayerProfile();

private:
    void BuildGrid();
    void SpawnIntoFreeCell();
};
