#include "src/player/player_controller_base.h"

#include "engine/render/outline.h"
#include "src/player/camera_follow.h"
#include "src/player/player_canvas.h"
#include "src/player/player_carry_multiple.h"
#include "src/player/player_damage.h"
#include "src/player/player_health.h"

ENGINE_ENUM(PlayerControllerType, {{"Human", 0}, {"Boat", 1}});

void PlayerControllerBase::Reflect(engine::ClassBuilder<PlayerControllerBase>& c) {
    c.Field("pcType", &PlayerControllerBase::pcType)
        .Field("isControllable", &PlayerControllerBase::isControllable)
        .Field("playerCanvas", &PlayerControllerBase::playerCanvas)
        .Field("playerDamage", &PlayerControllerBase::playerDamage)
        .Field("playerHealth", &PlayerControllerBase::playerHealth)
        .Field("outline", &PlayerControllerBase::outline)
        .Field("isFingerUp", &PlayerControllerBase::isFingerUp)
        .Field("playerCarryMultiple", &PlayerControllerBase::playerCarryMultiple)
        .Field("frontTrigger", &PlayerControllerBase::frontTrigger)
        .Field("powerModeFx", &PlayerControllerBase::powerModeFx);
}
ENGINE_REGISTER(PlayerControllerBase, "PlayerControllerBase");

void PlayerController::Reflect(engine::ClassBuilder<PlayerController>& c) {
    c.Base<PlayerControllerBase>().Method("RagdollPlayer", &PlayerController::RagdollPlayer);
}
ENGINE_REGISTER(PlayerController, "PlayerController");

void PlayerController::RagdollPlayer() {}

void PlayerControllerBoat::Reflect(engine::ClassBuilder<PlayerControllerBoat>& c) {
    c.Base<PlayerControllerBase>().Method("OnDeathFx", &PlayerControllerBoat::OnDeathFx);
}
ENGINE_REGISTER(PlayerControllerBoat, "PlayerControllerBoat");

void PlayerControllerBoat::OnDeathFx() {}
