/*
 * Loads asset data files through the scene manager and walks their record lists, handing each
 * element to a callback with its own error context.
 */
#include "engine/data/asset_table.h"

#include "engine/data/scene_manager.h"
#include "engine/util/log.h"

namespace engine {

const Value* LoadAssetFile(SceneManager& scenes, const std::string& relativePath) {
    if (scenes.dataDir().empty()) return nullptr;
    return scenes.LoadDataFile(relativePath);
}

namespace detail {

void ForEachAssetRecord(const Value& list, const std::string& source, const char* kind,
                        const std::function<void(const Value&, ReadContext&)>& read) {
    if (!list.IsArray()) {
        // A null list counts as empty and passes silently; another non-array type is logged.
        if (!list.IsNull()) log::Error(source, ": expected a list of ", kind, " records");
        return;
    }
    for (size_t i = 0; i < list.Size(); ++i) {
        ReadContext ctx;
        ctx.source = source;
        // The third element gets the field "[2]".
        ctx.field = log::Concat("[", i, "]");
        read(list[i], ctx);
    }
}

}  // namespace detail
}  // namespace engine
