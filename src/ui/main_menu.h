// The main menu and its two yes/no prompts (a new game over one in progress, and quitting): their
// items, how they are drawn and what a click on them does.
#pragma once

#include "core/game_context.h"
#include "ui/screen_layout.h"

namespace tk {

// The screens' item tables, for the text build's hit entries.
ScreenItems MainMenuItems();
ScreenItems NewGamePromptItems();
ScreenItems QuitPromptItems();

void DrawMainMenu(const GameContext& ctx);
void DrawNewGamePrompt(const GameContext& ctx);
void DrawQuitPrompt(const GameContext& ctx);

// What the keys can focus on each screen, from the same tables.
FocusItems MainMenuFocus(const GameContext& ctx);
FocusItems NewGamePromptFocus(const GameContext& ctx);
FocusItems QuitPromptFocus(const GameContext& ctx);

void MainMenuClick(GameContext& ctx, int x, int y);
void NewGamePromptClick(GameContext& ctx, int x, int y);
void QuitPromptClick(GameContext& ctx, int x, int y);

// New Game: the board and the players the settings choose, dealt, and the board asked for.
void StartNewGame(GameContext& ctx);
// Asks for the settings screen, which makes its copy of the settings in force as it opens.
void EnterSettings(GameContext& ctx);

}  // namespace tk
