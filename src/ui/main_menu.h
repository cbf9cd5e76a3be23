// The main menu, the two yes/no prompts, the credits screen's OK and the click that leaves the
// well-done screen. Each handler takes a click at a screen position for its own state.
#pragma once

#include "core/game_context.h"

namespace tk {

void MainMenuClick(GameContext& ctx, int x, int y);
void NewGamePromptClick(GameContext& ctx, int x, int y);
void QuitPromptClick(GameContext& ctx, int x, int y);
void CreditsClick(GameContext& ctx, int x, int y);
void WellDoneClick(GameContext& ctx);

// Prepares the settings screen from the settings in force and shows it.
void EnterSettings(GameContext& ctx);

}  // namespace tk
