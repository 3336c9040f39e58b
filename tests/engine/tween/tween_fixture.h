// A World per test with helpers to make objects and to record what tween callbacks did.
#pragma once

#include <string>
#include <vector>

#include "engine/world/api.h"
#include "engine/tween/tween.h"
#include "support/world_fixture.h"

namespace test {

class TweenTest : public WorldTest {
protected:
    engine::Transform& MakeTransform(const char* name = "t", engine::SceneObject* parent = nullptr) {
        return engine::CreateObject(name, parent)->transform();
    }
    /// Appends `text` to the log when called.
    std::function<void()> Note(std::string text) {
        return [this, text = std::move(text)] { log.push_back(text); };
    }
    /// Appends `text` and the frame number, "text@frame".
    std::function<void()> NoteFrame(std::string text) {
        return [this, text = std::move(text)] { log.push_back(text + "@" + std::to_string(engine::Time::FrameCount())); };
    }

    std::vector<std::string> log;
};

}  // namespace test
