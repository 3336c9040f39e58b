/*
 * Checks that the first haptics manager becomes a kept root while a later one is gone after a
 * frame, and that presets reach the recorder only while the switch is on. The recorder is shared
 * by all managers, so the fixture empties it before each test.
 */
#include <gtest/gtest.h>

#include "engine/world/api.h"
#include "src/services/haptics_manager.h"
#include "support/world_fixture.h"

namespace {

class Haptics : public test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        HapticsManager::Recorder().played.clear();
    }
};

}  // namespace

TEST_F(Haptics, TheFirstInstanceIsKeptAndDuplicatesGo) {
    HapticsManager* first = engine::CreateObject("First", engine::CreateObject("Parent"))->AddComponent<HapticsManager>();
    EXPECT_EQ(first->object().parent(), nullptr) << "the kept instance becomes a root";
    EXPECT_TRUE(first->object().IsKept());
    // A Ref tests false once its object is destroyed, so the duplicate can be checked after the
    // frame without a dangling pointer.
    engine::Ref<HapticsManager> duplicate(engine::CreateObject("Second")->AddComponent<HapticsManager>());
    Step();
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(HapticsManager::Instance(), first);
}

TEST_F(Haptics, PresetsPlayOnlyWhileSwitchedOn) {
    HapticsManager* h = engine::CreateObject("Haptics")->AddComponent<HapticsManager>();
    h->SelectionVibrate();
    h->LightVibrate();
    h->RigidVibrate();
    h->isHapticOn = false;
    h->RigidVibrate();
    EXPECT_EQ(HapticsManager::Recorder().played,
              (std::vector<HapticPreset>{HapticPreset::Selection, HapticPreset::LightImpact, HapticPreset::RigidImpact}));
}
