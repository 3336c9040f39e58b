/*
 * Builds the services' settings in layers: the defaults, then the data file, then the environment
 * variable for the back end.
 */
#include "src/services/services_config.h"

#include <cstdlib>

#include "engine/world/api.h"
#include "engine/data/scene_manager.h"
#include "engine/util/log.h"

namespace ZEB {

void ServicesConfig::Reflect(engine::RecordBuilder<ServicesConfig>& r) {
    r.Field("adSdkKey", &ServicesConfig::adSdkKey)
        .Field("attributionKey", &ServicesConfig::attributionKey)
        .Field("fallbackRewardedAdUnitId", &ServicesConfig::fallbackRewardedAdUnitId)
        .Field("backend", &ServicesConfig::backend);
}

ServicesConfig ServicesConfig::Load() {
    ServicesConfig config;
    if (const engine::Value* data = engine::Scenes().LoadDataFile(kFile)) {
        engine::ReadContext ctx;
        ctx.source = kFile;
        engine::Codec<ServicesConfig>::Read(*data, config, ctx);
    } else {
        engine::log::Error("Services: ", kFile, " is missing or broken; the services run without keys");
    }
    // Applied last so that it wins over the file. A variable set to an empty string counts as
    // unset: the test of *backend keeps the value already there.
    if (const char* backend = std::getenv(kBackendEnvironment); backend && *backend) config.backend = backend;
    return config;
}

}  // namespace ZEB
