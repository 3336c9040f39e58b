// CarsController: the minigame's traffic spawner (scene object tagged "CC"). When it first becomes active it
// fills the road ahead of it (toward -z) with one car every `spaceBetweenCars`: `length` + 2 cars for a
// spawner at a whole z. With the thief-chase car in the scene each car takes a random lane and faces -z,
// and 0.1 s later one of them (never among the first `thiefsCarMinIndex`, never the last) becomes the
// thief: re-tagged, outlined, followed by the second camera and wearing the body `index`, which no other
// car wears. With the five-lives car all cars share one lane (see `againstCamera`).
#pragma once

#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"

class AiCar;
class CameraFollow;

class CarsController : public engine::Component {
public:
    static constexpr const char* kTag = "CC";
    static constexpr float kThiefDelay = 0.1f;  ///< s from the row to the thief

    static void Reflect(engine::ClassBuilder<CarsController>& c);

    engine::TemplateRef car;             ///< a traffic car
    engine::Ref<AiCar> thiefCar;
    engine::Ref<CameraFollow> HVTCameraFollow;  ///< the second camera, on the thief
    float length = 0;                    ///< world units of road to fill
    int index = 0;                       ///< the thief's body; no other car wears it
    float spaceBetweenCars = 0;
    int thiefsCarMinIndex = 5;
    /// Single-lane layout: true puts the cars at x = -2.5 facing -z (not costing lives); false at x = +2.5
    /// facing +z, toward the police car, marked `leftLaner`.
    bool againstCamera = false;
    std::vector<std::string> carsPic;  ///< sprites; not read by the game
    std::vector<engine::Ref<AiCar>> cars;  ///< in spawn order
    int side = 0;                       ///< lane sign of the last car
    engine::Vec3 startPos;
    engine::Vec3 carlastPos;

    void OnStart() override;
    engine::Coroutine SpawnCars();

private:
    AiCar* SpawnCar(float x, bool turned);
    void ChooseThief();
};
