/*
 * Produces cash pickups on a timer and places them in a grid of child cells. Start-up builds the
 * cells once; after that each update of an unlocked POI advances the timer and, when an interval
 * is over, looks for an empty cell. A cell's child count is the record of whether it is occupied,
 * so nothing has to report a collected pickup. Each spawn also starts a task, which the base class
 * draws as the fill.
 */
#include "src/poi/looping_poi.h"

#include <algorithm>
#include <cmath>

#include "engine/time/time.h"
#include "engine/util/log.h"
#include "engine/world/api.h"
#include "src/player/fx_manager.h"
#include "src/player/pickup_base.h"
#include "src/poi/poi_specifics.h"
#include "src/save/player_profile.h"

void LoopingPoi::Reflect(engine::ClassBuilder<LoopingPoi>& c) {
    c.Base<PoiBase>()
        .Field("eachXGive", &LoopingPoi::eachXGive)
        .Field("elapsedGive", &LoopingPoi::elapsedGive)
        .Field("maxSpawnCount", &LoopingPoi::maxSpawnCount).Range(0, 1000)
        .Field("pickupsSpawned", &LoopingPoi::pickupsSpawned)
        .Field("gridTransforms", &LoopingPoi::gridTransforms)
        .Field("gridSizeX", &LoopingPoi::gridSizeX)
        .Field("gridSizeY", &LoopingPoi::gridSizeY)
        .Field("gridSizeZ", &LoopingPoi::gridSizeZ)
        .Field("offsetX", &LoopingPoi::offsetX)
        .Field("offsetY", &LoopingPoi::offsetY)
        .Field("offsetZ", &LoopingPoi::offsetZ)
        .Field("upgradeAdAttributeDatas", &LoopingPoi::upgradeAdAttributeDatas)
        .Field("poiSpecifics", &LoopingPoi::poiSpecifics)
        .Method("StartTask", &LoopingPoi::StartTask)
        .Method("SaveCurrentADtoPlayerProfile", &LoopingPoi::SaveCurrentADtoPlayerProfile);
}
ENGINE_REGISTER(LoopingPoi, "LoopingPoi");

void LoopingPoi::OnStart() {
    // The base start can unlock the POI, and so call OnPoiUnlocked, before any cell exists; unlock
    // effects must not count on gridTransforms.
    PoiBase::OnStart();
    BuildGrid();
}

// The innermost loop runs along z, then x, then up, and that is also the filling order. With sizes
// X 2, Y 3 and Z 1 there are six cells, and Cell3 is the first of the second layer, at offsetY
// above the origin.
void LoopingPoi::BuildGrid() {
    const engine::Vec3 origin = transform().position();
    for (int i = 0; i < gridSizeX; ++i)
        for (int j = 0; j < gridSizeY; ++j)
            for (int k = 0; k < gridSizeZ; ++k) {
                engine::SceneObject* cell =
                    engine::CreateObject("Cell" + std::to_string(gridTransforms.size()), &object());
                cell->transform().SetPosition(origin + engine::Vec3{offsetX * static_cast<float>(j),
                                                                    offsetY * static_cast<float>(i),
                                                                    offsetZ * static_cast<float>(k)});
                gridTransforms.emplace_back(&cell->transform());
            }
}

void LoopingPoi::OnPoiUnlocked() {
    PoiBase::OnPoiUnlocked();
    if (poiSpecifics) poiSpecifics->OnUnlocked();
}

void LoopingPoi::OnUpdate() {
    PoiBase::OnUpdate();
    if (isLocked) return;
    elapsedGive += engine::Time::DeltaTime();
    if (elapsedGive < eachXGive) return;
    // At an interval of 0.1 s, 0.35 s elapsed gives one pickup and keeps 0.05; the other whole
    // intervals are dropped, not caught up.
    elapsedGive = eachXGive > 0 ? std::fmod(elapsedGive, eachXGive) : 0;
    SpawnIntoFreeCell();
}

void LoopingPoi::SpawnIntoFreeCell() {
    int filled = 0;
    engine::Transform* free = nullptr;
    for (const engine::Ref<engine::Transform>& cell : gridTransforms) {
        if (!cell) continue;
        // One pass both counts the filled cells and finds the first empty one. A cell with more
        // than one child counts as neither.
        if (cell->childCount() == 1) ++filled;
        if (!free && cell->childCount() == 0) free = cell.get();
    }
    if (filled >= maxSpawnCount || !free) return;
    FXManager* fx = FXManager::Instance();
    if (!fx) return;
    // Started after the checks above, so a full grid starts no new task.
    StartTask();
    // Parenting the copy to the cell is what marks the cell as filled.
    engine::SceneObject* copy = engine::Instantiate(fx->cashPickup, free->position(), engine::Quat::Identity(), &free->object());
    PickupBase* pickup = copy ? copy->GetComponent<PickupBase>() : nullptr;
    if (!pickup) return;
    if (pickup->fxInstance) pickup->fxInstance->SetActive(false);
    pickupsSpawned.emplace_back(pickup);
    // Entries of pickups that are gone stay in the list until the next spawn clears them out here.
    std::erase_if(pickupsSpawned, [](const engine::Ref<PickupBase>& p) { return !p; });
}

void LoopingPoi::StartTask() {
    std::shared_ptr<GameTask> task = GameTask::FromTemplate(templateGameTaskForPoi);
    // Overrides the template's duration so the fill reaches its end as the next spawn falls due.
    task->timeToComplete = eachXGive;
    StartOwnTask(std::move(task));
}

void LoopingPoi::SaveCurrentADtoPlayerProfile() {
    engine::log::Info(object().Path(), ": SaveCurrentADtoPlayerProfile");
    PlayerProfile* profile = PlayerProfile::Instance();
    if (upgradeAdAttributeDatas.size() < 2 || !profile) {
        engine::log::Warning(object().Path(), ": upgradeAdAttributeDatas needs two entries (and a profile) to save one");
        return;
    }
    const AttributeData& chosen = upgradeAdAttributeDatas[1];
    AttributeData* owned = profile->GetAttributesAttributeDataByKey(chosen.key);
    if (!owned) {
        engine::log::Warning(object().Path(), ": the profile has no attribute \"", chosen.key, "\"");
        return;
    }
    // Replaces the value and does not add to it: an owned 10 with a chosen 15 becomes 15.
    owned->value = chosen.value;
    profile->UpdatePlayerAttributes(*owned, false);
}
