// Drawing one whole frame for the current state into the back buffer, and the animations that
// advance as they are drawn: the fade of a found pair, the well-done fade-in and the snow.
#pragma once

#include "core/game_context.h"

namespace tk {

constexpr int kHalfOpacity = 128;

// Every frame is drawn from scratch with screen-sized pictures, so nothing is cleared first.
void DrawFrame(GameContext& ctx);
void DrawBoard(GameContext& ctx);
// Darkens the board and lays the menu panel with its shadow over it.
void DrawOverlayPanel(GameContext& ctx);
// Sprite 29: a screen-sized sprite of opaque black, drawn at an opacity to darken what is behind.
bool CreateOverlay(GameContext& ctx);

// The corner of the centred menu panel, from which every menu position is measured.
int MenuLeft(GameContext& ctx);
int MenuTop(GameContext& ctx);

}  // namespace tk
