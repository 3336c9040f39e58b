/*
 * Builds the rig's position from two remembered points, hLerp for the smoothed x and vLerp for the
 * copied z, and turns lane events into animator triggers.
 */
#include "src/minigame/cam_follower.h"

#include <string>

#include "engine/anim/animator.h"
#include "src/game/game_events.h"
#include "src/minigame/pursuit_car.h"

void CamFollower::Reflect(engine::ClassBuilder<CamFollower>& c) {
    c.Field("target", &CamFollower::target)
        .Field("height", &CamFollower::height)
        .Field("Offsite", &CamFollower::Offsite)
        .Field("hLerp", &CamFollower::hLerp)
        .Field("vLerp", &CamFollower::vLerp)
        .Field("ani", &CamFollower::ani)
        .Field("d", &CamFollower::d)
        .Method("Slide", &CamFollower::Slide);
}
ENGINE_REGISTER(CamFollower, "CamFollower");

void CamFollower::OnCreate() {
    ani = GetComponent<engine::Animator>();
    GameEvents::Get().minigameLaneChanged.Subscribe(this, [this](int dir) { Slide(dir); });
}

void CamFollower::OnStart() { height = transform().position().y; }

void CamFollower::OnUpdate() {
    if (!target) return;
    engine::Vec3 car = target->position();
    // The share is per frame: with the car at x = 2.5, a start from 0 gives 0.2125, then about
    // 0.407.
    hLerp = engine::Vec3::LerpUnclamped(hLerp, car, kSideSmoothing);
    const PursuitCar* driver = target->object().GetComponent<PursuitCar>();
    // A target without a PursuitCar is followed without end.
    if (!driver || !driver->finished) vLerp.z = car.z;
    transform().SetPosition({hLerp.x, height, vLerp.z + Offsite});
}

void CamFollower::Slide(int dir) {
    // d starts at 0, so the first change in either direction plays.
    if (dir == d) return;
    if (ani) ani->SetTrigger(std::to_string(dir));
    d = dir;
}
