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
// ScreenMode for a window, once the settings are mended.
void SettleStartupScreen(GameContext& ctx);
// Adds the window size in force to the sizes the settings offer when the display does not list
// it, so that the settings show the size OK applies.
void OfferTheWindowSize(GameContext& ctx);

// Settings that no screen can be opened with are mended where they stand, so that the mended
// values are also what the quit saves; each mend writes a log line. A ScreenMode that reads as
// no size becomes the default one, and a window larger than the display's largest mode becomes
// that mode. A GameScreen other than 0-2, or a window whose size did not read, becomes the
// default borderless window over the desktop. True when anything changed.
bool MendScreenSettings(GameContext& ctx);

// After the screen the settings ask for failed to open: the default borderless window over the
// desktop instead, with a log line, the screen size settled anew. False when the borderless
// window was what failed, or it fails as well.
bool OpenDefaultScreenInstead(GameContext& ctx);

// Opens the screen for the current game screen and logs the outcome; false when it cannot.
bool OpenGameScreen(GameContext& ctx);

enum class Reopen { NotNeeded, Reopened, Failed };
// Closes and opens the screen again when the pending game screen or window size asks for it
// (a new size alone counts only in a window). The new settings are mended, and a screen that
// will not open gives way to the default one, as at start-up. Failed when no screen opened: what
// follows is the caller's to decide.
Reopen TryReopenGameScreen(GameContext& ctx, int gameScreen, const std::string& screenMode);

}  // namespace tk
