// FullReset: the reset scene's one object. When it first becomes active it clears the whole game: 0.35 s later
// it destroys every other object (the kept profile and services included, so nothing old is saved again),
// 0.5 s later it deletes every store key and flushes the store, and 0.5 s after that it does so again and
// loads sceneToLoad. The waits are real seconds, so a paused time scale cannot hold the reset.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/time/coroutine.h"

class FullReset : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<FullReset>& c);

    std::string sceneToLoad;

    void OnStart() override;

private:
    engine::Coroutine Reset();
    static void ClearStore();
};
