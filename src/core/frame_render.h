// Drawing one whole frame for the current state into the back buffer.
#pragma once

#include "core/game_context.h"

namespace tk {

// Every frame is drawn from scratch with screen-sized pictures: the splashes show their logo
// alone, every later state starts from the background.
void DrawFrame(GameContext& ctx);

}  // namespace tk
