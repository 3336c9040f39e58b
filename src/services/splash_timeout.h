// SplashTimeout: the splash's way out when the services never report ready. `timeout` seconds (unscaled)
// after it starts, if the services have not told the splash loader to go on, it logs why (no login, a failed
// login, or how far the services got) and loads the game anyway. Rewarded buttons need no SDK, so they still
// work there.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/time/coroutine.h"

class SplashTimeout : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<SplashTimeout>& c);

    float timeout = 10;  ///< s, unscaled

    void OnStart() override;

private:
    engine::Coroutine WaitForServices();
};
