// SplashTimeout: the splash's way out when the services do not tell its loader to go on.
// - Services kept from an earlier splash of this process (a second load of the splash) finished their start-up
//   then and report nothing more: when it starts and finds them ready, it tells the loader to go on at once.
// - `timeout` seconds (unscaled) after it starts, if the services have not told the splash loader to go on, it
//   logs why (no login, a failed login, or how far the services got) and loads the game anyway. Rewarded
//   buttons need no SDK, so they still work there.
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
