/*
 * Plays the gate opening as a coroutine that holds player control while the timeline runs.
 */
#include "src/poi/gate_unlock.h"

#include "engine/tween/tween.h"
#include "engine/util/log.h"
#include "src/game/scene_context.h"
#include "src/player/player_controller_base.h"

void GateUnlock::Reflect(engine::ClassBuilder<GateUnlock>& c) {
    c.Field("gateDirector", &GateUnlock::gateDirector).Method("OpenGate", &GateUnlock::OpenGate);
}
ENGINE_REGISTER(GateUnlock, "GateUnlock");

namespace {

// Looks the controller up on each call, so a controller swapped in during the timeline is the one
// that gets control back.
void SetPlayerControllable(bool controllable) {
    const SceneContext* scene = SceneContext::Instance();
    if (PlayerControllerBase* player = scene ? scene->pcBase.get() : nullptr) player->isControllable = controllable;
}

}  // namespace

void GateUnlock::OnStart() { gateDirector = GetComponent<engine::Timeline>(); }

void GateUnlock::OpenGate() {
    engine::log::Info(object().Path(), ": the gate opens");
    StartCoroutine(Open());
}

engine::Coroutine GateUnlock::Open() {
    co_await engine::WaitForSecondsRealtime{kOpenDelay};
    SetPlayerControllable(false);
    if (gateDirector) gateDirector->Play();
    // Scheduled even when no timeline was found, so control returns either way; it does not wait
    // for the timeline's own end.
    engine::tween::DelayedCall(kControlBackDelay, [] { SetPlayerControllable(true); }).SetTarget(*this);
}
