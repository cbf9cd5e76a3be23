// From the program's entry to the first pass of the frame loop.
#pragma once

#include <string>
#include <vector>

#include "core/game_context.h"

namespace tk {

// Brings the game up in order: directories, the log on request, the subsystems, the screen.
// False after a fatal stop (its message shown, the runtime released), or after the quit sequence
// when the system asked the game to end while it was starting: the program then ends.
bool StartGame(GameContext& ctx, const std::vector<std::string>& arguments);
// The same with GameDir already settled (StartGame takes the executable's folder, or the installed
// data folder found from it: see GameDataDirectory).
bool StartGameIn(GameContext& ctx, const std::vector<std::string>& arguments);

// What a run killed while saving left in the folder the game saves to: the half-written
// preferences and best results of processes gone, and screenshots' ".png.part" files, each once
// nobody has touched it for a minute.
void RemoveOurLeftovers(const std::string& saveTo);

}  // namespace tk
