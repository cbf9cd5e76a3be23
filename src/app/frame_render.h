// One frame for the current state: the update that moves its animations on (the fade of a found
// pair, the well-done fade-in and the snow), then the drawing of the whole frame into the back
// buffer, which moves nothing, so the same state always draws the same picture.
#pragma once

#include "core/game_context.h"

namespace tk {

// Advances what moves by itself, once per frame and before DrawFrame: the snow, then the pair
// fading out, then the well-done fade-in. The splashes move nothing.
void UpdateFrame(GameContext& ctx);
// Every frame is drawn from scratch with screen-sized pictures, so nothing is cleared first.
void DrawFrame(const GameContext& ctx);

}  // namespace tk
