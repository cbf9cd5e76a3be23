// A won game's result (moves and time) and the best results it is measured against.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/settings.h"

namespace tk {

struct Board;

// The fewest moves and the shortest time (in frames) of any won game; 0 while there is none.
struct BestResults {
    std::int32_t moves = 0;
    std::int32_t frames = 0;

    bool Known() const { return moves > 0 && frames > 0; }
};

// Each board size's best results, smallest board first, as kBoardShapes has them. Only a game of
// one person alone counts for them.
using BestRecords = std::array<BestResults, kBoardSizes>;

struct GameResult {
    std::int32_t moves = 0;
    std::int32_t frames = 0;
    BestResults best;        // after this game counted
    bool beatMoves = false;  // fewer moves than an earlier best
    bool beatTime = false;   // a shorter time than an earlier best
};

// Counts the board's finished game: the result to show, and the best results lowered where it
// beat them (or set by it when there were none). True when the best results changed.
bool RecordWin(const Board& board, BestResults& best, GameResult& result);

// Each record the better of the two (fewer moves, a shorter time); one that is not known gives
// way to one that is.
BestResults BetterOf(const BestResults& a, const BestResults& b);
// The better of each record of each board size.
BestRecords BetterOf(const BestRecords& a, const BestRecords& b);

// A time in frames as minutes and seconds, "m:ss" (whole seconds, rounded down).
std::string FormatPlayTime(std::int32_t frames);

}  // namespace tk
