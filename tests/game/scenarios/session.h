// A game session driven through the automation interface, in-process: the real data folder and a save folder
// that outlives the session, so Restart() is a cold start on the same save.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/automation.h"
#include "app/runner.h"
#include "engine/data/json.h"
#include "engine/data/temp_dir.h"

namespace gametest {

class Session {
public:
    Session() { Start(); }

    /// One request; fails the test unless the reply is ok. Returns the reply.
    engine::Value Do(const std::string& request) {
        engine::Value reply;
        std::string line = automation_->HandleLine(request);
        EXPECT_TRUE(engine::ParseJson(line, reply)) << line;
        EXPECT_TRUE(reply.Get("ok").AsBool()) << request << " -> " << line;
        return reply;
    }
    engine::Value Field(const std::string& path, const std::string& component, const std::string& field) {
        return Do(R"({"cmd":"get_field","path":")" + path + R"(","component":")" + component + R"(","field":")" + field +
                  R"("})").Get("value");
    }
    engine::Value Position(const std::string& path) {
        return Do(R"({"cmd":"get_transform","path":")" + path + R"("})").Get("position");
    }
    void Call(const std::string& path, const std::string& component, const std::string& method) {
        Do(R"({"cmd":"call","path":")" + path + R"(","component":")" + component + R"(","method":")" + method + R"("})");
    }
    void Click(const std::string& path) {
        engine::Value r = Do(R"({"cmd":"call","path":")" + path + R"(","component":"Button","method":"Click"})");
        EXPECT_TRUE(r.Get("result").AsBool()) << path << " was not clickable";
    }
    void Load(const std::string& scene) { Do(R"({"cmd":"load_scene","scene":")" + scene + R"("})"); }
    void Step(int frames) { Do(R"({"cmd":"step","frames":)" + std::to_string(frames) + "}"); }
    engine::Value Stored(const std::string& key) { return Do(R"({"cmd":"store_get","key":")" + key + R"("})"); }
    /// The saved player profile record.
    engine::Value SavedProfile() {
        engine::Value profile;
        EXPECT_TRUE(engine::ParseJson(Stored("playerProfile").Get("value").AsString(), profile));
        return profile;
    }

    void Restart() {
        automation_.reset();
        runner_.reset();
        Start();
    }
    app::Runner& runner() { return *runner_; }
    /// The save folder, kept across restarts.
    const std::filesystem::path& saveDir() const { return saves_.Path(); }

private:
    void Start() {
        runner_ = std::make_unique<app::Runner>(app::RunnerConfig{IP_DATA_DIR, saves_.Path().string(), 1.0 / 30, 1});
        automation_ = std::make_unique<app::Automation>(*runner_);
    }

    TempDir saves_;
    std::unique_ptr<app::Runner> runner_;
    std::unique_ptr<app::Automation> automation_;
};

/// The saved attribute's value text, or empty when the profile lacks it.
inline std::string AttributeValue(const engine::Value& profile, const std::string& key) {
    for (const engine::Value& a : profile.Get("attributes").Get("values").Items())
        if (a.Get("key").AsString() == key) return a.Get("value").AsString();
    return {};
}

inline void ExpectNear(const engine::Value& vec, float x, float y, float z, float tolerance = 1e-3f) {
    ASSERT_EQ(vec.Size(), 3u);
    EXPECT_NEAR(vec[0].AsDouble(), x, tolerance);
    EXPECT_NEAR(vec[1].AsDouble(), y, tolerance);
    EXPECT_NEAR(vec[2].AsDouble(), z, tolerance);
}

}  // namespace gametest
