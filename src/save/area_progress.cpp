/*
 * Maps the progress record's fields to their saved names; after a rename, older saves would read
 * back that field's default.
 */
#include "src/save/area_progress.h"

void AreaProgress::Reflect(engine::RecordBuilder<AreaProgress>& r) {
    r.Field("areaId", &AreaProgress::areaId)
        .Field("taskId", &AreaProgress::taskId)
        .Field("currentProgress", &AreaProgress::currentProgress)
        .Field("startingProgress", &AreaProgress::startingProgress)
        .Field("maxProgress", &AreaProgress::maxProgress)
        .Field("isCompleted", &AreaProgress::isCompleted);
}
