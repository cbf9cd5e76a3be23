// The board screen: the cards where PlaceCards put them, each over its shadow, and a click that
// turns the card under it. The pair's fade advances in the frame's update (AdvancePairFade);
// drawing only shows it.
#pragma once

#include "core/game_context.h"

namespace tk {

// Row by row, each card that is still there: its shadow, then its face or back.
void DrawBoard(const GameContext& ctx);
void BoardClick(GameContext& ctx, int x, int y);

}  // namespace tk
