// SceneContext: what nearly every part of the game reads of the game scene it runs in: the live controller,
// the officer and the ship, the scene's area, its points of interest and boss chest, and the normal time scale
// that pausing panels restore. The scene's ZEBGameManager is its scene context (it fills these fields as it
// spawns the player), so reading them does not pull in the game manager.
//
// The types are only declared here; a part that uses one includes its header (every such header is on a
// lower floor than the part, see docs/architecture.md). Instance() is null outside a game scene (the splash,
// the minigame).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "src/game/shared_types.h"

class ChestPoi;
class PlayerController;
class PlayerControllerBase;
class PlayerControllerBoat;
class PoiBase;

class SceneContext : public engine::Component {
public:
    static SceneContext* Instance();
    /// The area of the game scene running; Area1 outside one.
    static Area CurrentArea();

    Area activeArea = Area::Area1;  ///< the area this scene represents; set in the scene
    engine::Ref<PlayerController> pc;
    engine::Ref<PlayerControllerBoat> pcBoat;
    engine::Ref<PlayerControllerBase> pcBase;  ///< whichever controller is live
    engine::Ref<ChestPoi> chestPoiForBoss;     ///< the boss chest, hidden until a boss dies
    float globalTimescale = 1;                 ///< the normal time scale, restored by every pausing panel
    std::vector<engine::Ref<PoiBase>> poiBases;
};
