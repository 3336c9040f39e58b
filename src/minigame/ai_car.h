// AiCar: a traffic car of the minigame (tagged "Car"; the thief is re-tagged "Thief"). It drives straight
// along its forward axis at a random 15 to 16 units/s, brakes at 30 units/s² behind a slower car caught by
// its forward ray, wears one of the bodies under `meshConainer` (never the one the spawner reserved for the
// thief), and when rammed is thrown into the air in slow motion. A chase crash decides the run (the thief's
// is a win, any other car's a loss); a five-lives crash of a `leftLaner` car costs the police car a life. The
// car announces these (GameEvents), as it does the thief's escape at the end.
//
// Template layout: a trigger volume on the root (tagged "Car"); the solid body collider on a child, so rays
// hit it; children "Raycast" (the ray's origin, ahead of the body), "Ex" (explosion effect, hidden) and the
// passing trigger (tagged "PassingTrigger", with a kinematic body of its own so that what it touches is not
// reported to the car), shown only on the thief. The bodies are hidden on the template. The body collider is
// on the "Ragdoll" layer, which "Player" ignores, and the scenes put the end trigger on "Player": the police
// car (a trigger only) and the end trigger each meet a car once, through its trigger volume, and traffic
// never pushes the police car.
// Crash routines run on the car itself: hiding or destroying the car ends them.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"
#include "src/minigame/minigame_run.h"

namespace engine {
class Outline;
class Rigidbody;
struct RaycastHit;
}  // namespace engine

class CarsController;

class AiCar : public engine::Component {
public:
    static constexpr const char* kTag = "Car";
    static constexpr const char* kThiefTag = "Thief";
    static constexpr const char* kEndTag = "End";
    static constexpr float kMinSpeed = 15, kMaxSpeed = 16;  ///< units/s
    static constexpr float kBrakeRate = 30;                  ///< units/s² behind a slower car
    static constexpr float kBodyDelay = 0.3f;                ///< s before the body is chosen
    static constexpr float kCrashDelay = 0.2f;               ///< s from the ram to the throw
    static constexpr float kDestroyAfterEnd = 5;             ///< s
    static constexpr float kExplosionForce = 10000, kExplosionRadius = 10;
    static constexpr float kForwardForce = 1000, kUpwardForce = 13200;
    static constexpr float kSlowMoDelay = 0.07f;  ///< s from the throw to the slow motion
    static constexpr float kSlowMoScale = 0.6f;
    static constexpr float kSlowMoDuration = 0.8f;  ///< s of game time

    static void Reflect(engine::ClassBuilder<AiCar>& c);
    /// The car a ray hit: the object of the collider's body (a car's body collider sits on a child).
    static AiCar* Hit(const engine::RaycastHit& hit);
    /// Slow motion shared by every crash and by the five-lives car at the end: scale 0.6 for 0.8 s of game
    /// time. Overlapping ones each restore 1 when they end.
    static engine::Coroutine SlowTime();

    engine::Ref<MinigameRun> gm;
    std::vector<engine::Ref<engine::SceneObject>> meshes;
    engine::Ref<engine::SceneObject> meshConainer;
    float checkDist = 5;
    float _speed = 0;
    engine::Ref<engine::Transform> raycastPoint;
    engine::Ref<engine::Rigidbody> rg;
    bool crashedBool = false;
    engine::Ref<CarsController> cc;
    bool stop = false;
    bool leftLaner = false;
    engine::Ref<engine::Outline> outline;
    engine::Ref<engine::SceneObject> passingTrigger;
    int ran = 0;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    engine::Coroutine SetMesh();
    void RayCast();
    void SpeedDown(float sp);
    /// The chase crash; `p` is the police car's position (unused, as the rammer passes it).
    engine::Coroutine Crashed(engine::Vec3 p);
    engine::Coroutine CrashedMG1();
    engine::Coroutine SlowMo();

    bool IsThief() const;
    /// Shows body `i` of `meshes`; false (with a log line) when there is no such body.
    bool ShowBody(int i);

private:
    void Throw();
};
