// PersistentDataManager: the scene's area-progress records. When it first becomes active it replaces each
// scene entry by its stored record (or raises it to its starting progress); SaveProgressData clamps, marks
// completion and stores a record.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "src/save/area_progress.h"

class PersistentDataManager : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<PersistentDataManager>& c);
    static PersistentDataManager* Instance();

    std::vector<AreaProgress> areasProgress;

    void OnStart() override;

    /// The first entry with that area id, task id, or both (exact match); null when none.
    AreaProgress* GetProgressForArea(std::string_view areaId);
    AreaProgress* GetProgressPerTask(std::string_view taskId);
    AreaProgress* GetProgressPerTaskAndArea(std::string_view taskId, std::string_view areaId);

    AreaProgress LoadProgressData(AreaProgress ap);
    void SaveProgressData(AreaProgress& ap);

    /// "<progressKey>_<areaId>_<taskId>", with the profile's progressKey.
    static std::string ProgressKey(const AreaProgress& ap);
};
