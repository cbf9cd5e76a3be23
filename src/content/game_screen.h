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

// The window sizes offered in the settings: the primary display's modes at least 1024 wide, one
// text per size, sorted by character codes ("1280x1024" before "1280x720").
std::vector<std::string> ScreenModeList(const std::vector<Size>& modes);

// The position of the first offered window size equal to `mode` (exactly), 0 when none is.
int ScreenModeIndex(const std::vector<std::string>& modes, const std::string& mode);

// The desktop size, or for a window the size from ScreenMode, into ScreenWidth x ScreenHeight.
void SettleScreenSize(GameContext& ctx);

// Start-up: the list of window sizes, and the screen size from the desktop (logged), or from
// ScreenMode for a window.
void SettleStartupScreen(GameContext& ctx);

// Opens the screen for the current game screen and logs the outcome; false when it cannot.
bool OpenGameScreen(GameContext& ctx);

enum class Reopen { NotNeeded, Reopened, Failed };
// Closes and opens the screen again when the pending game screen or window size asks for it
// (a new size alone counts only in a window). Failed ends with the fatal screen error.
Reopen ReopenGameScreen(GameContext& ctx, int gameScreen, const std::string& screenMode);

}  // namespace tk
