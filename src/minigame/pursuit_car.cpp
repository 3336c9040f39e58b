/*
 * Runs a self-driving car's frame loop: the forward ray and the last swipe both write
 * `desiredSpeed`, and the speed follows that value in small steps. The trigger callbacks keep the
 * neighbour on each side in `rightAiCar` and `leftAiCar`, and GetDirection reads them to decide
 * whether a lane change becomes a ram. Subclasses supply what follows through OnCarAhead,
 * OnThiefAhead, Ram and OnEnd. OnStart has to record the cruising speed before the loop changes
 * it.
 */
#include "src/minigame/pursuit_car.h"

#include "engine/world/api.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/time/time.h"
#include "engine/ui/screen.h"
#include "src/game/game_events.h"
#include "src/minigame/ai_car.h"
#include "src/minigame/tagged.h"
#include "src/services/haptics_manager.h"

void PursuitCar::OnCreate() {
    engine::Physics::SetGravity(kGravity);
    rg = GetComponent<engine::Rigidbody>();
    gm = FindTagged<MinigameRun>(MinigameRun::kTag);
    raycastPoint = transform().Find("Raycast");
}

void PursuitCar::OnStart() {
    isInputEnabled = true;
    // Taken before any braking, so `startSpeed` keeps the speed that a swipe restores.
    startSpeed = desiredSpeed = _speed;
    pos = transform().position().x;
    ShowParticles();
}

void PursuitCar::ShowParticles() {
    if (particles) particles->Play();
}

void PursuitCar::HideParticles() {
    if (!particles) return;
    particles->Stop();
    particles->Clear();
}

void PursuitCar::OnLateUpdate() {
    if (!finished) {
        Moveforward();
        RayCast();
    }
    engine::Vec3 p = transform().position();
    // Going from -2.5 to +2.5, the first frame covers 0.5 and the next 0.45, so x nears the lane
    // without passing it.
    p.x = engine::mathf::LerpUnclamped(p.x, pos, kLaneSteer);
    transform().SetPosition(p);
    SetSpeed(desiredSpeed);
    if (isInputEnabled) ResposiveSwipe();
}

void PursuitCar::Moveforward() {
    if ((gm && gm->_lose) || !rg) return;
    rg->SetVelocity(transform().forward() * _speed);
}

void PursuitCar::SetSpeed(float sp) {
    // No clamp at the target: the speed settles within one step of it.
    float step = kAcceleration * engine::Time::DeltaTime();
    // At 60 frames a second a step is 0.5: from 9.8 toward 10 the speed goes to 10.3, then back to
    // 9.8.
    if (_speed > sp)
        _speed -= step;
    else if (_speed < sp)
        _speed += step;
}

void PursuitCar::RayCast() {
    if (!raycastPoint) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(raycastPoint->position(), raycastPoint->forward(), checkDist, hit)) return;
    AiCar* car = AiCar::Hit(hit);
    if (!car) return;
    if (car->object().CompareTag(AiCar::kTag)) {
        // GetDirection, later in the frame, puts `startSpeed` back while a swipe is stored, so
        // braking then lasts only as long as the ray keeps finding the car. Before the first swipe
        // the lower speed stays.
        desiredSpeed = car->_speed;
        OnCarAhead(*car);
    } else if (car->IsThief()) {
        OnThiefAhead(*car);
    }
}

void PursuitCar::ResposiveSwipe() {
    engine::Input& input = engine::Input::Current();
    const engine::PointerState& pointer = input.pointer();
    auto hideHints = [this] {
        for (const auto& hint : tutorialUI)
            if (hint) hint->SetActive(false);
    };
    if (pointer.pressedThisFrame) {
        startPos = pointer.position;
        hideHints();
    }
    if (pointer.held) {
        curentPos = pointer.position;
        calculateAxis = (curentPos - startPos) / static_cast<float>(engine::Screen::width());
    }
    if (pointer.releasedThisFrame) slided = false;
    // A lane key is a whole swipe: pressed, moved and released in one.
    bool left = input.GetKeyDown("A") || input.GetKeyDown("Left");
    bool right = input.GetKeyDown("D") || input.GetKeyDown("Right");
    if (left != right) {
        hideHints();
        calculateAxis = {right ? kKeySwipe : -kKeySwipe, 0};
        slided = false;
    }
    GetDirection();
}

void PursuitCar::GetDirection() {
    int dir = calculateAxis.x >= kSwipeThreshold ? 1 : calculateAxis.x <= -kSwipeThreshold ? -1 : 0;
    if (dir == 0) return;
    pos = dir > 0 ? -kLaneX : kLaneX;
    // Raised every frame while the stored swipe stays past the threshold, not once per lane
    // change.
    GameEvents::Get().minigameLaneChanged.Invoke(dir);
    desiredSpeed = startSpeed;
    AiCar* beside = (dir > 0 ? rightAiCar : leftAiCar).get();
    if (!beside || finished) return;
    // Runs before Ram, so whatever Ram sets on the struck car is not overwritten with a stop.
    StopCarsAhead();
    Ram(*beside, dir < 0);
}

void PursuitCar::StopCarsAhead() {
    float z = transform().position().z;
    for (engine::SceneObject* o : engine::FindObjectsWithTag(AiCar::kTag)) {
        AiCar* car = o->GetComponent<AiCar>();
        if (!car || o->transform().position().z <= z) continue;
        car->_speed = 0;
        car->stop = true;
    }
}

void PursuitCar::StartLose() { GameEvents::Get().minigameLost.Invoke(); }

void PursuitCar::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.object();
    if (o.CompareTag(AiCar::kEndTag)) {
        isInputEnabled = false;
        OnEnd();
        return;
    }
    if (o.CompareTag(kPassingTriggerTag)) {
        StartLose();
        return;
    }
    if (!o.CompareTag(AiCar::kTag) && !o.CompareTag(AiCar::kThiefTag)) return;
    if (HapticsManager* haptics = HapticsManager::Instance()) haptics->RigidVibrate();
    AiCar* car = o.GetComponent<AiCar>();
    if (!car) return;
    float x = car->transform().position().x;
    float own = transform().position().x;
    // The side is decided on entry and kept until the car leaves; a car at exactly the same x is
    // not stored.
    if (x < own)
        rightAiCar = car;
    else if (x > own)
        leftAiCar = car;
}

void PursuitCar::OnTriggerExit(engine::Collider& other) {
    AiCar* car = other.object().GetComponent<AiCar>();
    if (!car) return;
    // A newer neighbour may have taken the slot, so it is cleared only for the car it holds.
    if (rightAiCar == car) rightAiCar = nullptr;
    if (leftAiCar == car) leftAiCar = nullptr;
}
