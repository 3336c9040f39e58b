/*
 * Registers the recorder component with the engine under its name.
 */
#include "game/combat/combat_support.h"

ENGINE_REGISTER(combattest::HitRecorder, "HitRecorder");
