// PursuitCar: what the minigame's two police cars share (PoliceCar, the thief chase; PoliceCarMinigame1,
// five lives). The car (tagged "Player", a rigid body and a trigger volume wide enough to reach the next
// lane) drives forward by itself; the player only switches between the lanes at x = -2.5 and +2.5.
//
// Swipes: pointer travel over the screen width. A swipe of at least 0.15 to the right sends the car to
// x = -2.5, one to the left to x = +2.5 (the camera looks down -z, so screen right is world -x). The last
// swipe stays in `calculateAxis` after release and is applied again every frame, so a car that comes
// alongside on that side later is rammed as well. A press of A or Left (D or Right) is a completed swipe to
// the left (right) of kKeySwipe.
//
// Every frame, after all per-frame hooks: drive forward and cast the forward ray (until `finished`), move x a
// tenth of the way to the lane, speed toward `desiredSpeed` at 30 units/s², then read the swipe. Traffic
// beside the car is tracked by the trigger volume in `rightAiCar` (lower x) and `leftAiCar` (higher x).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/math/vec.h"
// Complete types for the field registrations that ReflectCar instantiates in each car's .cpp.
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "src/minigame/ai_car.h"
#include "src/minigame/minigame_run.h"

class PursuitCar : public engine::Component {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr const char* kPassingTriggerTag = "PassingTrigger";
    static constexpr float kLaneX = 2.5f;           ///< lanes at -kLaneX and +kLaneX
    static constexpr float kSwipeThreshold = 0.15f;  ///< of the screen width
    static constexpr float kKeySwipe = 0.5f;         ///< the swipe a lane key stands for
    static constexpr float kLaneSteer = 0.1f;        ///< share of the way to the lane per frame
    static constexpr float kAcceleration = 30;       ///< units/s² toward the desired speed
    static constexpr engine::Vec3 kGravity{0, -10, 0};

    std::vector<engine::Ref<engine::SceneObject>> tutorialUI;  ///< swipe hints, hidden at the first touch
    engine::Ref<engine::ParticleSystem> particles;
    engine::Vec2 calculateAxis;  ///< the last swipe, in screen widths
    float slidDis = 0.2f;
    bool slided = false;
    float _speed = 0;  ///< units/s; the template's value is the cruising speed
    engine::Ref<AiCar> rightAiCar;
    engine::Ref<AiCar> leftAiCar;
    bool finished = false;  ///< a ram happened: no more driving, ray or rams
    bool isInputEnabled = false;
    engine::Ref<MinigameRun> gm;
    float checkDist = 4.6f;
    engine::Ref<engine::Rigidbody> rg;
    float startSpeed = 0;
    float desiredSpeed = 0;
    bool _slide = false;
    float pos = 0;  ///< x of the lane aimed at
    engine::Ref<engine::Transform> raycastPoint;
    engine::Vec2 startPos;   ///< press point, pixels
    engine::Vec2 curentPos;  ///< pointer, pixels

    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void SetSpeed(float sp);
    void Moveforward();
    void RayCast();
    void ResposiveSwipe();
    void GetDirection();
    void ShowParticles();
    void HideParticles();

protected:
    /// Registers the shared fields in their order; each car inserts its own after `particles` and after
    /// `isInputEnabled`.
    template <class C, class AfterParticles, class AfterInput>
    static void ReflectCar(engine::ClassBuilder<C>& c, AfterParticles afterParticles, AfterInput afterInput);

    /// The forward ray found a car tagged "Car" (after `desiredSpeed` took its speed) or the thief.
    virtual void OnCarAhead(AiCar&) {}
    virtual void OnThiefAhead(AiCar&) {}
    /// A swipe toward a car beside, after the cars ahead were stopped; `leftSide` is the higher-x side.
    virtual void Ram(AiCar& car, bool leftSide) = 0;
    virtual void OnEnd() = 0;
    /// Every car tagged "Car" farther along +z than this one: speed 0 and `stop`.
    void StopCarsAhead();
    void StartLose();

private:
    template <class C, class M>
    static M C::*As(M PursuitCar::*m) {
        return static_cast<M C::*>(m);
    }
};

template <class C, class AfterParticles, class AfterInput>
void PursuitCar::ReflectCar(engine::ClassBuilder<C>& c, AfterParticles afterParticles, AfterInput afterInput) {
    c.Field("tutorialUI", As<C>(&PursuitCar::tutorialUI)).Field("particles", As<C>(&PursuitCar::particles));
    afterParticles(c);
    c.Field("calculateAxis", As<C>(&PursuitCar::calculateAxis))
        .Field("slidDis", As<C>(&PursuitCar::slidDis))
        .Field("slided", As<C>(&PursuitCar::slided))
        .Field("_speed", As<C>(&PursuitCar::_speed))
        .Field("rightAiCar", As<C>(&PursuitCar::rightAiCar))
        .Field("leftAiCar", As<C>(&PursuitCar::leftAiCar))
        .Field("finished", As<C>(&PursuitCar::finished))
        .Field("isInputEnabled", As<C>(&PursuitCar::isInputEnabled));
    afterInput(c);
    c.Field("gm", As<C>(&PursuitCar::gm))
        .Field("checkDist", As<C>(&PursuitCar::checkDist))
        .Field("rg", As<C>(&PursuitCar::rg))
        .Field("startSpeed", As<C>(&PursuitCar::startSpeed))
        .Field("desiredSpeed", As<C>(&PursuitCar::desiredSpeed))
        .Field("_slide", As<C>(&PursuitCar::_slide))
        .Field("pos", As<C>(&PursuitCar::pos))
        .Field("raycastPoint", As<C>(&PursuitCar::raycastPoint))
        .Field("startPos", As<C>(&PursuitCar::startPos))
        .Field("curentPos", As<C>(&PursuitCar::curentPos))
        .Method("SetSpeed", &C::SetSpeed)
        .Method("Moveforward", &C::Moveforward)
        .Method("RayCast", &C::RayCast)
        .Method("ResposiveSwipe", &C::ResposiveSwipe)
        .Method("GetDirection", &C::GetDirection);
}
