// Settling the screen size and opening the screen for the chosen game screen: an exclusive
// full screen, a window with a title bar, or a borderless window over the whole desktop.
#pragma once

#include <string>
#include <vector>

#include "core/game_context.h"

namespace tk {

std::string WindowTitle();

// Reads "1280x720" as 1280 and 720: each number is what stands before the first "x" and between
// it and the next; leading spaces and tabs and a sign are allowed, no digits give 0.
void ParseScreenMode(const std::string& mode, int& width, int& height);

// The position of the first offered window size equal to `mode` (exactly), 0 when none is.
int ScreenModeIndex(const std::vector<std::string>& modes, const std::string& mode);

// The desktop size, or for a window the size from ScreenMode, into ScreenWidth x ScreenHeight.
void SettleScreenSize(GameContext& ctx);

// Opens the screen for the current game screen and logs the outcome; false when it cannot.
bool OpenGameScreen(GameContext& ctx);

}  // namespace tk
