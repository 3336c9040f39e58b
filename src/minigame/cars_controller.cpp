/*
 * Lays out the traffic once at start, in a layout chosen by the kind of police car found in the
 * scene. SpawnCars calls SpawnCar for each place in the row, with carlastPos as the moving cursor,
 * then waits and lets ChooseThief mark one of the collected cars. The thief's body number must be
 * settled before the other cars draw theirs in AiCar::SetMesh, so kThiefDelay (0.1 s) has to stay
 * below AiCar::kBodyDelay (0.3 s).
 */
#include "src/minigame/cars_controller.h"

#include "engine/world/api.h"
#include "engine/render/outline.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "src/minigame/ai_car.h"
#include "src/minigame/police_car.h"
#include "src/minigame/police_car_minigame1.h"
#include "src/minigame/pursuit_car.h"
#include "src/player/camera_follow.h"

void CarsController::Reflect(engine::ClassBuilder<CarsController>& c) {
    c.Field("car", &CarsController::car)
        .Field("thiefCar", &CarsController::thiefCar)
        .Field("HVTCameraFollow", &CarsController::HVTCameraFollow)
        .Field("length", &CarsController::length)
        .Field("index", &CarsController::index)
        .Field("spaceBetweenCars", &CarsController::spaceBetweenCars)
        .Field("thiefsCarMinIndex", &CarsController::thiefsCarMinIndex)
        .Field("againstCamera", &CarsController::againstCamera)
        .Field("carsPic", &CarsController::carsPic)
        .Field("cars", &CarsController::cars)
        .Field("side", &CarsController::side)
        .Field("startPos", &CarsController::startPos)
        .Field("carlastPos", &CarsController::carlastPos);
}
ENGINE_REGISTER(CarsController, "CarsController");

namespace {

void ShowCamera(const engine::Ref<CameraFollow>& camera, bool shown) {
    if (camera) camera->object().SetActive(shown);
}

}  // namespace

void CarsController::OnStart() {
    ShowCamera(HVTCameraFollow, false);
    StartCoroutine(SpawnCars());
}

AiCar* CarsController::SpawnCar(float x, bool turned) {
    // Steps from the previous car: a spawner at z = 100 with a spacing of 20 places cars at 80, 60
    // and so on.
    engine::Vec3 at{x, 0, carlastPos.z - spaceBetweenCars};
    engine::Quat rotation = turned ? engine::Quat::Euler(0, 180, 0) : engine::Quat::Identity();
    engine::SceneObject* o = engine::Instantiate(car, at, rotation);
    // The cursor moves on even when the template gives no AiCar, so later cars keep their places.
    carlastPos = at;
    AiCar* spawned = o ? o->GetComponent<AiCar>() : nullptr;
    if (!spawned) {
        engine::log::Error(object().Path(), ": the traffic template \"", car.name, "\" gives no AiCar");
        return nullptr;
    }
    cars.emplace_back(spawned);
    return spawned;
}

engine::Coroutine CarsController::SpawnCars() {
    startPos = transform().position();
    carlastPos = {PursuitCar::kLaneX, 0, startPos.z};
    bool chase = engine::FindObjectOfType<PoliceCar>() != nullptr;
    bool fiveLives = engine::FindObjectOfType<PoliceCarMinigame1>() != nullptr;
    if (!chase && !fiveLives) engine::log::Warning(object().Path(), ": no police car in the scene, so no traffic");
    int last = static_cast<int>(startPos.z - length - 1);
    // i merely counts cars, while the cursor sets their positions. A start z of 100 and a length
    // of 10 give last = 89, hence 12 cars whatever the spacing.
    for (int i = static_cast<int>(startPos.z); i >= last && (chase || fiveLives); --i) {
        if (chase) {
            do {
                // Gives -1, 0 or 1; 0 would be the middle of the road, so it is drawn again.
                side = engine::GlobalRandom().Range(-1, 2);
            } while (side == 0);
            SpawnCar(static_cast<float>(side) * PursuitCar::kLaneX, true);
        } else {
            side = againstCamera ? -1 : 1;
            if (AiCar* spawned = SpawnCar(static_cast<float>(side) * PursuitCar::kLaneX, againstCamera))
                spawned->leftLaner = !againstCamera;
        }
    }
    co_await engine::WaitForSeconds{kThiefDelay};
    if (chase) ChooseThief();
    // Shown after the choice, so the camera already has the thief as its target.
    ShowCamera(HVTCameraFollow, true);
    if (!chase || !thiefCar) co_return;
    int bodies = static_cast<int>(thiefCar->meshes.size());
    index = engine::GlobalRandom().Range(0, bodies - 1);
    thiefCar->ShowBody(index);
    if (engine::Outline* outline = thiefCar->outline.get()) {
        outline->SetEnabled(false);
        outline->SetEnabled(true);
        outline->highlighted = true;
    }
}

void CarsController::ChooseThief() {
    int count = static_cast<int>(cars.size());
    // The draw below excludes its upper bound, count - 1. With a minimum index of 5, seven cars
    // leave just car 5 to choose, and six would leave none.
    if (count < thiefsCarMinIndex + 2) {
        engine::log::Error(object().Path(), ": ", count, " cars leave no thief past index ", thiefsCarMinIndex,
                           " (needs ", thiefsCarMinIndex + 2, ")");
        return;
    }
    AiCar* thief = cars[static_cast<size_t>(engine::GlobalRandom().Range(thiefsCarMinIndex, count - 1))].get();
    if (!thief) return;
    thiefCar = thief;
    // The tag changes how other code treats the car: SetMesh skips it, its crash counts as a win,
    // cars behind stop braking for it, and GameManager::Win leaves it active.
    thief->object().SetTag(AiCar::kThiefTag);
    if (thief->passingTrigger) thief->passingTrigger->SetActive(true);
    if (HVTCameraFollow) HVTCameraFollow->target = &thief->transform();
}
