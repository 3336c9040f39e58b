// MissionManager as the game start reaches it: the quests' start-up at scene start. Quests, area missions and
// the quest window come with the missions' own work.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

class MissionManager : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<MissionManager>& c);
    static MissionManager* Instance();

    /// Loads or draws the active quests; filled in with the quests' own work.
    void Init();
};
