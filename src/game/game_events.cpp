/*
 * Holds the process-wide event set, built on the first Get.
 */
#include "src/game/game_events.h"

GameEvents& GameEvents::Get() {
    static GameEvents events;
    return events;
}
