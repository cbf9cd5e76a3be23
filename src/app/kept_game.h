// The game in progress kept across a quit, a crash or a logout: taken from the board and the match
// as they will be once the turned pair settles (a card face up comes back face down, a wrong pair
// has passed the turn, a found pair has gone), written to its file whenever a pair settles, the
// game goes to the menu or the background, and at the quit; removed when the game is won or a new
// one is dealt. A start that finds one it can read offers it behind Continue.
#pragma once

#include <string>

#include "app/kept_game_file.h"
#include "core/game_context.h"

namespace tk {

// The game on the table as it is worth keeping; false when there is nothing to keep (no game in
// progress, or its last pair already going).
bool SnapshotGame(const GameContext& ctx, KeptGame& game);
// Puts a kept game on the table: the board, its faces (a card set's pictures made faces again),
// the players and what the computer remembers, every card face down, and a game in progress.
// False, with `why`, when it cannot come back (its card set or a picture of it is gone); the table
// is then as a fresh start leaves it.
bool RestoreGame(GameContext& ctx, const KeptGame& game, std::string& why);

// Writes the game in progress to SaveTo's file, or removes the file when nothing is worth keeping;
// a failure is logged.
void KeepGame(GameContext& ctx);
// Removes the kept game's file.
void ForgetKeptGame(GameContext& ctx);
// At start-up: the kept game in SaveTo, when it reads well and can come back, put on the table
// for Continue; otherwise none, with the reason in the log.
void ContinueKeptGame(GameContext& ctx);

}  // namespace tk
