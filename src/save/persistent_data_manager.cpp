/*
 * Keeps the live area records of a scene in step with the key-value store. OnStart swaps the
 * scene's entries for loaded ones, the lookups hand out pointers into that same list, and
 * SaveProgressData writes a record back under the key LoadProgressData reads.
 */
#include "src/save/persistent_data_manager.h"

#include <algorithm>

#include "engine/world/api.h"
#include "engine/data/key_value_store.h"
#include "engine/util/first_where.h"
#include "src/save/data_manager.h"
#include "src/save/player_profile.h"

void PersistentDataManager::Reflect(engine::ClassBuilder<PersistentDataManager>& c) {
    c.Field("areasProgress", &PersistentDataManager::areasProgress);
}
ENGINE_REGISTER(PersistentDataManager, "PersistentDataManager");

PersistentDataManager* PersistentDataManager::Instance() {
    static engine::Ref<PersistentDataManager> cache;
    return engine::FindInstance(cache);
}

std::string PersistentDataManager::ProgressKey(const AreaProgress& ap) {
    PlayerProfile* profile = PlayerProfile::Instance();
    // Loading and saving must see the same prefix to reach the same record; the default stands in
    // while there is no profile.
    std::string prefix = profile ? profile->progressKey : PlayerProfile::kDefaultProgressKey;
    return prefix + "_" + ap.areaId + "_" + ap.taskId;
}

void PersistentDataManager::OnStart() {
    std::vector<AreaProgress> loaded;
    loaded.reserve(areasProgress.size());
    for (const AreaProgress& ap : areasProgress) loaded.push_back(LoadProgressData(ap));
    // This replaces the vector's storage, so pointers from the lookups must be fetched after it,
    // not kept from before.
    areasProgress = std::move(loaded);
}

AreaProgress* PersistentDataManager::GetProgressForArea(std::string_view areaId) {
    return engine::FirstWhere(areasProgress, [&](const AreaProgress& ap) { return ap.areaId == areaId; });
}

AreaProgress* PersistentDataManager::GetProgressPerTask(std::string_view taskId) {
    return engine::FirstWhere(areasProgress, [&](const AreaProgress& ap) { return ap.taskId == taskId; });
}

AreaProgress* PersistentDataManager::GetProgressPerTaskAndArea(std::string_view taskId, std::string_view areaId) {
    return engine::FirstWhere(areasProgress,
                      [&](const AreaProgress& ap) { return ap.taskId == taskId && ap.areaId == areaId; });
}

AreaProgress PersistentDataManager::LoadProgressData(AreaProgress ap) {
    std::string key = ProgressKey(ap);
    if (engine::Store().HasKey(key)) {
        // A stored record replaces the scene entry whole, its limits included, and is not raised
        // to startingProgress. An unreadable one falls through to the scene values.
        if (std::optional<AreaProgress> stored = DataManager::LoadData<AreaProgress>(key)) return *stored;
    }
    // With a current progress of 0 and a start of 10, the record begins at 10.
    ap.currentProgress = std::max(ap.currentProgress, ap.startingProgress);
    return ap;
}

void PersistentDataManager::SaveProgressData(AreaProgress& ap) {
    // Changes the caller's record too: -5 becomes 0. There is no upper cap, so 105 of 100 is
    // stored as 105 and completed; a later drop does not clear isCompleted.
    ap.currentProgress = std::max(ap.currentProgress, 0.0f);
    if (ap.currentProgress >= ap.maxProgress) ap.isCompleted = true;
    DataManager::SaveData(ap, ProgressKey(ap));
}
