// The services' configuration settings, read from config/services.json of the data folder:
//   {"adSdkKey": ..., "attributionKey": ..., "fallbackRewardedAdUnitId": ..., "backend": "local"}
// The keys are credentials of the outside services: they live here, never in code, and are never logged.
// "backend" picks the back end the login talks to: "local" (the embedded one) or "failing" (always refuses,
// for tests); the environment variable IP_BACKEND overrides it, so a run can switch without editing data.
#pragma once

#include <string>

#include "engine/core/registry.h"

namespace ZEB {

struct ServicesConfig {
    static constexpr const char* kFile = "config/services.json";
    static constexpr const char* kBackendEnvironment = "IP_BACKEND";

    std::string adSdkKey;                  ///< ad-mediation SDK key
    std::string attributionKey;            ///< install-attribution API key
    std::string fallbackRewardedAdUnitId;  ///< rewarded unit used for placements without a unit
    std::string backend = "local";

    static void Reflect(engine::RecordBuilder<ServicesConfig>& r);

    /// The current World's settings (the file is parsed once per data folder); defaults, with an error logged,
    /// when the file is missing or does not fit.
    static ServicesConfig Load();
};

}  // namespace ZEB
