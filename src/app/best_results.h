// The best results file "Tinselkin.best", beside the preferences: for each board size, the fewest
// moves and the shortest time of any won solo game, a group each ("[Best]" for 8 x 6, first, then
// "[Best 4x3]" and "[Best 6x4]"; a board without a record has no group). Read at start-up and again at each
// win (two copies of the game may share it), replaced whole, with the better of each record, each time a game
// beats them. A group that is damaged, or a file cut short or not ours, counts as no best, and the next best
// replaces it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/game_context.h"
#include "core/game_result.h"

namespace tk {

constexpr const char* kBestResultsFileName = "Tinselkin.best";
// Anything larger is not a file of ours.
constexpr std::size_t kMaxBestResultsBytes = 4096;

// The best results the bytes hold, each board's none (both 0) when its group does not hold both,
// well formed.
BestRecords ParseBestResults(std::string_view fileBytes);
// The exact bytes WriteBestResultsFile writes.
std::string FormatBestResults(const BestRecords& best);

// directory + "Tinselkin.best"; no best when it is missing or unreadable.
BestRecords ReadBestResultsFile(const std::string& directory);
// Replaces the file atomically: the old one stays whole unless the new one was written. False
// when nothing was written.
bool WriteBestResultsFile(const std::string& directory, const BestRecords& best);

// The win's errand: writes ctx.best to SaveTo, which the win merged with the file's records just
// before it counted (ReadBestResultsAgain). Logs only a failure.
bool SaveBestResults(GameContext& ctx);
// Before a win counts: ctx.best takes the better of each record, its own or the file's in SaveTo.
void ReadBestResultsAgain(GameContext& ctx);

}  // namespace tk
