// Applying the settings screen's pending settings: the decisions that may reopen the screen or
// end the game sit here, above the screen that collects them.
#pragma once

#include "core/game_context.h"

namespace tk {

// Makes the pending settings current in order (language, music, screen) and returns to the
// main menu; a new game screen or window size reopens the screen and rebuilds what it shows.
void ApplySettings(GameContext& ctx);

}  // namespace tk
