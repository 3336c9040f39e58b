/*
 * Spins a collectible and, on contact with the player's car, hands it to the Fly coroutine. Fly
 * moves and shrinks it over several frames, and the pickup is counted when it lands, not when it
 * is touched.
 */
#include "src/minigame/minigame_pickup.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/world/api.h"
#include "engine/core/class_info.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/time/time.h"
#include "engine/util/log.h"
#include "src/minigame/minigame_run.h"
#include "src/minigame/pursuit_car.h"
#include "src/minigame/tagged.h"
#include "src/player/fx_manager.h"
#include "src/services/haptics_manager.h"

void MinigamePickup::Reflect(engine::ClassBuilder<MinigamePickup>& c) {
    c.Field("rotationSpeed", &MinigamePickup::rotationSpeed)
        .Field("transitionSpeed", &MinigamePickup::transitionSpeed)
        .Field("confettiFX", &MinigamePickup::confettiFX)
        .Field("isAlreadyPickuedUp", &MinigamePickup::isAlreadyPickuedUp);
}
ENGINE_REGISTER(MinigamePickup, "MinigamePickup");

void MinigamePickup::OnUpdate() { transform().Rotate({0, 0, rotationSpeed * engine::Time::DeltaTime()}); }

void MinigamePickup::PlaySound() {
    if (FXManager* fx = FXManager::Instance()) fx->PlayOneShot(object(), fx->badgePickupSound, 0);
}

void MinigamePickup::OnTriggerEnter(engine::Collider& other) {
    if (!other.object().CompareTag(PursuitCar::kPlayerTag)) return;
    engine::Vec3 at = transform().position();
    engine::log::Info("Minigame pickup ", object().name(), " at (", at.x, ", ", at.y, ", ", at.z, ")");
    if (confettiFX) confettiFX->Play();
    PlaySound();
    StartCoroutine(Fly(other.object().transform().position()));
}

engine::Coroutine MinigamePickup::Fly(engine::Vec3 to) {
    engine::Vec3 from = transform().position();
    float t = 0;
    while (t < 1) {
        co_await engine::WaitForEndOfFrame{};
        // t is the share of the flight done: a transitionSpeed of 2 takes half a second. The speed
        // must be above 0 for the loop to end.
        t += engine::Time::DeltaTime() * transitionSpeed;
        // The lerps are unclamped, so a long last frame would otherwise carry the pickup past its
        // goal.
        float step = std::min(t, 1.0f);
        transform().SetPosition(engine::Vec3::LerpUnclamped(from, to, step));
        // Starts from the current scale, so the shrinking compounds: steps of 0.25, 0.5, 0.75 and
        // 1 leave 0.75, 0.375, about 0.094 and 0.
        transform().SetLocalScale(engine::Vec3::LerpUnclamped(transform().localScale(), engine::Vec3::Zero(), step));
    }
    isAlreadyPickuedUp = true;
    // A run won during the flight has already stored its count without this pickup.
    if (MinigameRun* run = FindTagged<MinigameRun>(MinigameRun::kTag)) run->minigamePickupsCollected += 1;
    if (HapticsManager* haptics = HapticsManager::Instance()) haptics->LightVibrate();
    engine::Destroy(&object());
}
