/*
 * Scores a finished game against the best results, merges two sets of records, and writes a frame
 * count as a clock time. Moves and time are separate records, so a best may join figures from two
 * games.
 */
#include "core/game_result.h"

#include <algorithm>
#include <cstdio>

#include "core/card_board.h"

namespace tk {

bool RecordWin(const Board& board, BestResults& best, GameResult& result) {
    result = GameResult{};
    result.moves = board.moves;
    result.frames = board.playFrames;
    bool changed = false;
    if (!best.Known()) {
        best = {board.moves, board.playFrames};
        changed = true;
    } else {
        // Matching a record does not beat it. A win of 18 moves in 4000 frames against 20 and 3600
        // leaves 18 and 3600.
        result.beatMoves = board.moves < best.moves;
        result.beatTime = board.playFrames < best.frames;
        if (result.beatMoves) best.moves = board.moves;
        if (result.beatTime) best.frames = board.playFrames;
        changed = result.beatMoves || result.beatTime;
    }
    result.best = best;
    return changed;
}

BestResults BetterOf(const BestResults& a, const BestResults& b) {
    if (!a.Known()) return b;
    if (!b.Known()) return a;
    return {std::min(a.moves, b.moves), std::min(a.frames, b.frames)};
}

BestRecords BetterOf(const BestRecords& a, const BestRecords& b) {
    BestRecords better;
    for (std::size_t size = 0; size < better.size(); ++size) better[size] = BetterOf(a[size], b[size]);
    return better;
}

std::string FormatPlayTime(std::int32_t frames) {
    // 3725 frames are 62 whole seconds, shown as 1:02; a negative count reads 0:00.
    const long seconds = frames > 0 ? frames / kFrameRate : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    return text;
}

}  // namespace tk
