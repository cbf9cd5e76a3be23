// Opening the screen and making everything on it, one step shared by start-up and by applying
// the settings; and the loads whose failure ends the game. Content only reports what failed:
// the fatal stops are decided here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/asset_loading.h"
#include "content/game_screen.h"
#include "core/game_context.h"

namespace tk {

// Loads the music into sound 0 (without playing it), from its bytes when they were read ahead.
// False after the fatal asset stop.
bool LoadMusic(GameContext& ctx, std::vector<std::uint8_t> readAhead = {});
// Loads the pictures for the open screen. False after the fatal asset stop.
bool LoadPictures(GameContext& ctx, Pictures pictures = Pictures::All, const DataListing* listing = nullptr);

// Start-up: the screen the settings ask for, or else the default one. False after the fatal
// screen error.
bool OpenScreen(GameContext& ctx);
// Applying the settings: TryReopenGameScreen, where Failed ends with the fatal screen error.
Reopen ReopenGameScreen(GameContext& ctx, int gameScreen, const std::string& screenMode);

// The one step after either: the board and the snow laid out for the open screen's size, then its
// pictures, text sprites and overlay made for it. False after a fatal stop.
// Start-up passes the data archive's listing it made; a reopen lists the archive again.
bool BuildOpenedScreen(GameContext& ctx, Pictures pictures = Pictures::All,
                       const DataListing* listing = nullptr);
// Caps the frame rate; a window is shown, activated and given the game's cursor.
void ShowScreen(GameContext& ctx);

}  // namespace tk
