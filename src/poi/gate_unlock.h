// GateUnlock: the boss gate. OpenGate (the boss chest and the key view's claim button) waits 1 s of real time,
// takes control from the live player controller, plays the gate's timeline (the Timeline on the same object,
// fetched when the gate first becomes active) and gives control back to whichever controller is live 2 s of
// real time later. The routine and the delayed call die with the gate.
#pragma once

#include "engine/anim/timeline.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

class GateUnlock : public engine::Component {
public:
    static constexpr float kOpenDelay = 1;       ///< s, real time
    static constexpr float kControlBackDelay = 2;  ///< s, real time after the timeline starts

    static void Reflect(engine::ClassBuilder<GateUnlock>& c);

    engine::Ref<engine::Timeline> gateDirector;

    void OnStart() override;
    void OpenGate();

private:
    engine::Coroutine Open();
};
