// The settings screen: the player edits a pending copy of the settings (language, music, game
// screen, window size) with arrows and a check box; OK applies it, Cancel drops it.
#pragma once

#include "core/game_context.h"

namespace tk {

// A click on the settings screen. True when it applied the settings (which may have reopened
// the screen, so what is still queued belongs to the old one).
bool SettingsClick(GameContext& ctx, int x, int y);

// Makes the pending settings current in order (language, music, screen) and returns to the
// main menu; a new game screen or window size reopens the screen and rebuilds what it shows.
void ApplySettings(GameContext& ctx);

// The option rows shown at the pending values.
void ShowPendingRows(GameContext& ctx);
// The pending settings made equal to those in force, with their rows shown.
void PendFromCurrent(GameContext& ctx);

}  // namespace tk
