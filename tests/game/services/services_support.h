// Helpers for the services tests: the back-end switch, the splash boot driven frame by frame, and events of
// the journal as short text.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/world/api.h"
#include "engine/data/json.h"
#include "engine/data/scene_manager.h"
#include "game/scenarios/session.h"
#include "src/game/load_main_scene.h"
#include "src/services/services_config.h"
#include "src/services/services_manager.h"

namespace servicestest {

/// Selects the back end for the sessions started while it lives.
class BackendSwitch {
public:
    explicit BackendSwitch(const char* kind) { setenv(ZEB::ServicesConfig::kBackendEnvironment, kind, 1); }
    ~BackendSwitch() { unsetenv(ZEB::ServicesConfig::kBackendEnvironment); }
    BackendSwitch(const BackendSwitch&) = delete;
    BackendSwitch& operator=(const BackendSwitch&) = delete;
};

/// What a boot from build index 0 went through, frame by frame.
struct Boot {
    int readyFrame = -1;      ///< frame in which the services told the splash to go on
    int stepsAtReady = -1;    ///< loading-bar steps finished then
    float fillAtReady = -1;   ///< the splash bar's fill then
    int firstGameFrame = -1;  ///< first frame run with another scene than the splash active
    std::string scene;        ///< the scene reached
};

/// Boots the session's game from build index 0 and steps one frame at a time until a frame has run in
/// another scene, at most `limit` frames.
inline Boot BootToGame(gametest::Session& session, int limit = 600) {
    session.Do(R"({"cmd":"load_scene"})");
    EXPECT_EQ(session.runner().world().scenes().activeSceneName(), "HcGame_Splash") << "build index 0";
    Boot boot;
    for (int frame = 1; frame <= limit; ++frame) {
        bool inGame = session.runner().world().scenes().activeSceneName() != "HcGame_Splash";
        session.runner().Step(1);
        if (inGame) {
            boot.firstGameFrame = frame;
            boot.scene = session.runner().world().scenes().activeSceneName();
            return boot;
        }
        ZEB::ServicesManager* services = ZEB::ServicesManager::Instance();
        if (boot.readyFrame < 0 && services && services->readyForSceneLoad) {
            boot.readyFrame = frame;
            boot.stepsAtReady = services->currentCount;
            if (services->lms && services->lms->imageFillProgress)
                boot.fillAtReady = services->lms->imageFillProgress->fillAmount();
        }
    }
    return boot;
}

/// An event as "sdk event value value ...", its values in order, numbers as JSON writes them.
inline std::string Describe(const engine::Value& event) {
    std::string out;
    for (const engine::Value::Member& m : event.Members()) {
        if (!out.empty()) out += ' ';
        out += m.second.IsString() ? m.second.AsString() : engine::ToJson(m.second);
    }
    return out;
}

inline std::vector<std::string> Describe(const std::vector<engine::Value>& events) {
    std::vector<std::string> out;
    for (const engine::Value& e : events) out.push_back(Describe(e));
    return out;
}

}  // namespace servicestest
