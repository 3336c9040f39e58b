// A minigame built piece by piece over the real data folder: the manager, the camera rig, a police car and
// traffic from the game's own templates, triggers, and the pointer and keys as the front end feeds them.
// Pieces that look others up by tag on creation (cars find "GM" and "CC", police cars "GM" and "CF") must
// come after what they look for.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/world/api.h"
#include "engine/core/layers.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/ui/screen.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "game/game_start_support.h"
#include "src/minigame/ai_car.h"
#include "src/minigame/cam_follower.h"
#include "src/minigame/cars_controller.h"
#include "src/minigame/game_manager.h"
#include "src/minigame/police_car.h"
#include "src/minigame/police_car_minigame1.h"
#include "src/minigame/tagged.h"
#include "src/player/camera_follow.h"
#include "src/services/haptics_manager.h"

namespace minigametest {

constexpr double kFrame = 1.0 / 30;
constexpr float kLane = PursuitCar::kLaneX;
const engine::Quat kFacingMinusZ = engine::Quat::Euler(0, 180, 0);

template <class Car>
constexpr const char* kPoliceTemplate = std::is_same_v<Car, PoliceCar> ? "minigame_police_car"
                                                                        : "minigame_police_car_lives";

class MinigameWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GlobalRandom().Seed(engine::Random::kDefaultSeed);
        HapticsManager::Recorder().played.clear();
        world.reset();  // one World at a time: tables of cases call SetUp again
        world = gametest::MakeWorld();
    }
    void TearDown() override { world.reset(); }

    void Step(int frames = 1, double dt = kFrame) {
        for (int i = 0; i < frames; ++i) world->Frame(dt);
    }
    /// Frames of 1/30 s covering `seconds` of real time.
    void StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }

    /// The manager, with the haptics manager the minigame requires beside it.
    GameManager* AddManager() {
        engine::CreateObject("Haptics")->AddComponent<HapticsManager>();
        engine::SceneObject* o = Tagged("MinigameManager", GameManager::kTag);
        GameManager* gm = o->AddComponent<GameManager>();
        gm->sceneToLoadOnWin = "HcGame_Port";
        gm->minigameStringNameKey = kPickupKey;
        return gm;
    }
    CamFollower* AddRig() {
        engine::SceneObject* o = engine::Instantiate(engine::TemplateRef{"minigame_camera_rig"});
        return o->GetComponent<CamFollower>();
    }
    /// A police car of that kind at `at`, facing -z as in the scenes, with the rig following it.
    template <class Car>
    Car* AddPolice(engine::Vec3 at) {
        engine::SceneObject* o = engine::Instantiate(engine::TemplateRef{kPoliceTemplate<Car>}, at, kFacingMinusZ);
        if (CamFollower* rig = FindTagged<CamFollower>(CamFollower::kTag)) rig->target = &o->transform();
        return o->GetComponent<Car>();
    }
    AiCar* AddCar(engine::Vec3 at, bool facingMinusZ = true) {
        engine::SceneObject* o = engine::Instantiate(engine::TemplateRef{"minigame_traffic_car"}, at,
                                                     facingMinusZ ? kFacingMinusZ : engine::Quat::Identity());
        return o->GetComponent<AiCar>();
    }
    CarsController* AddSpawner(engine::Vec3 at, float length, float spacing, bool againstCamera = false) {
        engine::SceneObject* o = Tagged("Spawner", CarsController::kTag);
        o->SetActive(false);
        o->transform().SetPosition(at);
        CarsController* cc = o->AddComponent<CarsController>();
        cc->car = {"minigame_traffic_car"};
        cc->length = length;
        cc->spaceBetweenCars = spacing;
        cc->againstCamera = againstCamera;
        engine::SceneObject* camera = engine::Instantiate(engine::TemplateRef{"minigame_thief_camera"});
        cc->HVTCameraFollow = camera->GetComponent<CameraFollow>();
        o->SetActive(true);
        return cc;
    }
    /// A trigger across both lanes, on the police car's layer as the scenes place it.
    engine::SceneObject* AddTrigger(const char* tag, engine::Vec3 at) {
        engine::SceneObject* o = Tagged(tag, tag);
        o->SetLayer(engine::Layers::NameToLayer("Player"));
        o->transform().SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {16, 4, 2};
        return o;
    }
    static engine::SceneObject* Tagged(const char* name, const char* tag) {
        engine::SceneObject* o = engine::CreateObject(name);
        o->SetTag(tag);
        return o;
    }

    engine::Input& input() { return world->input(); }
    /// A swipe of `fraction` of the screen width: press, move while held, release, one frame each.
    void Swipe(float fraction) {
        engine::Vec2 from{200, 900};
        engine::Vec2 to{from.x + fraction * static_cast<float>(engine::Screen::width()), from.y};
        input().QueueFingerDown(from, false);
        Step();
        input().QueueFingerMove(to);
        Step();
        input().QueueFingerUp(to, false);
        Step();
    }
    /// A key pressed for one frame and released in the next.
    void Tap(const char* key) {
        input().QueueKeyDown(key);
        Step();
        input().QueueKeyUp(key);
        Step();
    }

    static constexpr const char* kPickupKey = "TEST_MINIGAME_PICKUPS";
    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
};

}  // namespace minigametest
