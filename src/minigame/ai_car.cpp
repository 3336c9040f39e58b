/*
 * Drives one traffic car from spawn to removal. OnCreate gathers the references and the body list,
 * and OnStart draws a speed that OnUpdate turns into velocity each frame until crashedBool hands
 * the car over to physics. SetMesh waits before dressing the car, so that the spawner can first
 * name the thief and reserve its body. The two crash routines share Throw and SlowMo, and outcomes
 * leave through GameEvents.
 */
#include "src/minigame/ai_car.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/outline.h"
#include "engine/time/time.h"
#include "engine/util/log.h"
#include "engine/util/random.h"
#include "src/game/game_events.h"
#include "src/minigame/cars_controller.h"
#include "src/minigame/tagged.h"

void AiCar::Reflect(engine::ClassBuilder<AiCar>& c) {
    c.Field("gm", &AiCar::gm)
        .Field("meshes", &AiCar::meshes)
        .Field("meshConainer", &AiCar::meshConainer)
        .Field("checkDist", &AiCar::checkDist)
        .Field("_speed", &AiCar::_speed)
        .Field("raycastPoint", &AiCar::raycastPoint)
        .Field("rg", &AiCar::rg)
        .Field("crashedBool", &AiCar::crashedBool)
        .Field("cc", &AiCar::cc)
        .Field("stop", &AiCar::stop)
        .Field("leftLaner", &AiCar::leftLaner)
        .Field("outline", &AiCar::outline)
        .Field("passingTrigger", &AiCar::passingTrigger)
        .Field("ran", &AiCar::ran)
        .Method("RayCast", &AiCar::RayCast)
        .Method("SpeedDown", &AiCar::SpeedDown);
}
ENGINE_REGISTER(AiCar, "AiCar");

AiCar* AiCar::Hit(const engine::RaycastHit& hit) {
    engine::Rigidbody* body = hit.rigidbody();
    // A collider without a rigidbody falls back to its own object, so scenery the ray meets gives
    // null.
    engine::SceneObject* o = body ? &body->object() : hit.object();
    return o ? o->GetComponent<AiCar>() : nullptr;
}

engine::Coroutine AiCar::SlowTime() {
    engine::Time::SetTimeScale(kSlowMoScale);
    // The wait counts game time: 0.8 s at scale 0.6 lasts about 1.33 s on the clock.
    co_await engine::WaitForSeconds{kSlowMoDuration};
    engine::Time::SetTimeScale(1);
}

void AiCar::OnCreate() {
    cc = FindTagged<CarsController>(CarsController::kTag);
    gm = FindTagged<MinigameRun>(MinigameRun::kTag);
    rg = GetComponent<engine::Rigidbody>();
    engine::Transform* origin = transform().Find("Raycast");
    raycastPoint = origin;
    // Refilled in child order; ran and the spawner's index are both positions in this list.
    meshes.clear();
    if (meshConainer)
        for (engine::SceneObject* body : meshConainer->children()) meshes.emplace_back(body);
    if (passingTrigger) passingTrigger->SetActive(false);
    // Traffic only slides along its road until a crash frees it.
    if (!leftLaner && rg)
        rg->constraints = engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezePositionY |
                          engine::RigidbodyConstraints::FreezeRotation;
}

void AiCar::OnStart() {
    _speed = engine::GlobalRandom().Range(kMinSpeed, kMaxSpeed);
    StartCoroutine(SetMesh());
}

void AiCar::OnUpdate() {
    // Rewriting the velocity would cancel any throw, so crashedBool has to be set by the time the
    // car is thrown.
    if (!crashedBool && rg) rg->SetVelocity(transform().forward() * _speed);
    // stop ends the look-ahead, not the driving.
    if (!stop) RayCast();
}

void AiCar::RayCast() {
    if (!raycastPoint) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(raycastPoint->position(), raycastPoint->forward(), checkDist, hit)) return;
    AiCar* ahead = Hit(hit);
    // The tag test leaves the thief out, so cars do not brake for it. At 60 frames per second each
    // step takes off 0.5, so a car at 16 behind one at 15 matches it in two frames. Nothing here
    // raises the speed again.
    if (ahead && ahead != this && ahead->object().CompareTag(kTag) && ahead->_speed < _speed)
        _speed -= kBrakeRate * engine::Time::DeltaTime();
}

// Takes off one frame's worth per call, so reaching sp needs repeated calls.
void AiCar::SpeedDown(float sp) {
    if (sp < _speed) _speed -= kBrakeRate * engine::Time::DeltaTime();
}

bool AiCar::IsThief() const { return object().CompareTag(kThiefTag); }

bool AiCar::ShowBody(int i) {
    if (i < 0 || i >= static_cast<int>(meshes.size()) || !meshes[static_cast<size_t>(i)]) {
        engine::log::Error(object().Path(), ": no car body ", i, " under its body container");
        return false;
    }
    meshes[static_cast<size_t>(i)]->SetActive(true);
    return true;
}

engine::Coroutine AiCar::SetMesh() {
    co_await engine::WaitForSeconds{kBodyDelay};
    // The thief's body is shown by CarsController::SpawnCars.
    if (IsThief()) co_return;
    int count = static_cast<int>(meshes.size());
    // Without a spawner, -1 matches no drawn number and every body is allowed.
    int reserved = cc ? cc->index : -1;
    // Every body but the thief's may be drawn; with none left the draw would never end.
    if (count == 0 || (count == 1 && reserved == 0)) {
        engine::log::Error(object().Path(), ": needs a car body other than the thief's (", count, " bodies)");
        co_return;
    }
    do {
        // The upper bound is exclusive: with four bodies and number 2 reserved, the result is 0, 1
        // or 3.
        ran = engine::GlobalRandom().Range(0, count);
    } while (ran == reserved);
    ShowBody(ran);
}

void AiCar::OnTriggerEnter(engine::Collider& other) {
    if (!other.object().CompareTag(kEndTag)) return;
    if (IsThief()) GameEvents::Get().minigameLost.Invoke();
    engine::Destroy(&object(), kDestroyAfterEnd);
}

void AiCar::Throw() {
    if (!rg) return;
    rg->SetVelocity(engine::Vec3::Zero());
    // The freezes set in OnCreate would hold the car down and stop it tumbling.
    rg->constraints = engine::RigidbodyConstraints::None;
    engine::Vec3 at = transform().position();
    // The blast offset is in world axes: for a car at (2.5, 0, 40) the centre is (1.5, 2, 40),
    // whichever way it faces.
    rg->AddExplosionForce(kExplosionForce, at + engine::Vec3{-1, 2, 0}, kExplosionRadius);
    rg->AddForce(transform().forward() * kForwardForce + engine::Vec3{0, kUpwardForce, 0});
}

engine::Coroutine AiCar::Crashed(engine::Vec3 /*p*/) {
    co_await engine::WaitForSeconds{kCrashDelay};
    GameEvents& events = GameEvents::Get();
    (IsThief() ? events.minigameWon : events.minigameLost).Invoke();
    crashedBool = true;
    Throw();
    StartCoroutine(SlowMo());
}

engine::Coroutine AiCar::CrashedMG1() {
    co_await engine::WaitForSeconds{kCrashDelay};
    Throw();
    StartCoroutine(SlowMo());
    // A car hit again is thrown again, but it costs a life once at most.
    if (crashedBool) co_return;
    crashedBool = true;
    if (leftLaner) GameEvents::Get().minigameLeftLanerCrashed.Invoke();
}

engine::Coroutine AiCar::SlowMo() {
    co_await engine::WaitForSeconds{kSlowMoDelay};
    if (engine::Transform* ex = transform().Find("Ex")) {
        ex->object().SetActive(true);
        // Detached, the effect no longer follows the tumbling car, and a second SlowMo finds no
        // "Ex" to show.
        ex->SetParent(nullptr);
    }
    co_await SlowTime();
}
