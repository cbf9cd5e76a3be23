// The game above the board: who plays and whose turn it is, dealing a new game, turning a card and
// settling the turned pair. The board's rules (core/card_board) say what happened to the cards; the
// match counts it for the players and says what it means for the game: a pair found, a pair turned
// back, the board cleared and the game won. It never chooses a screen: the screens ask for the next
// one from what the match says.
#pragma once

#include <cstdint>

#include "core/card_board.h"
#include "core/game_state.h"
#include "platform/random.h"

namespace tk {

struct Match {
    std::int32_t players = 1;
    std::int32_t turn = 0;  // whose turn it is, from 0; a wrong pair passes it on
};

// What a pass's settling of the turned pair meant for the game.
enum class MatchEvent { None, PairFound, PairTurnedBack, Won };

// A fresh game on the board as it is shaped: a board with fewer pairs than its faces first draws
// its pairs from them at random; then shuffled three times, all face down, the counters (moves and
// time too) reset, the first player's turn, and a game in progress.
void DealNewGame(Board& board, LoopState& loop, Random& random, Match* match = nullptr);
// The card under (x, y) turned, when the rules allow; true when one turned.
bool TurnCard(Match& match, Board& board, int x, int y);
// Once per active pass: settles the turned pair (see ResolveTurnedPair). A wrong pair turned back
// passes the turn; the last pair gone ends the game: no game is in progress any more.
MatchEvent SettleTurn(Match& match, Board& board, LoopState& loop);

}  // namespace tk
