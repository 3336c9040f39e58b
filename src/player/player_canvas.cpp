#include "src/player/player_canvas.h"

void PlayerCanvas::Reflect(engine::ClassBuilder<PlayerCanvas>&) {}
ENGINE_REGISTER(PlayerCanvas, "PlayerCanvas");
