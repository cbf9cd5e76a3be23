// The transition between screens: the one place that writes the game's state. Screens and the
// match ask for the next screen (RequestState); the loop enters it at the end of the step that
// asked, leaving the old screen and entering the new one by their rows of the screen table.
#pragma once

#include "core/game_context.h"

namespace tk {

// From the screen showing to `next`: the old screen's leave step, the state, the focus of the new
// screen, and its enter step. Nothing happens when `next` is already showing.
void GoTo(GameContext& ctx, GameState next);
// Enters the screen a step asked for, if any.
void ApplyRequestedState(GameContext& ctx);

}  // namespace tk
