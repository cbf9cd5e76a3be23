// The game above the board: who plays and whose turn it is, dealing a new game, turning a card and
// settling the turned pair. The board's rules (core/card_board) say what happened to the cards; the
// match counts it for the players and says what it means for the game: a pair found, a pair turned
// back, the board cleared and the game won. It never chooses a screen: the screens ask for the next
// one from what the match says.
//
// Up to four people take turns at one screen, and the computer may join them, after them. A found
// pair gives the same player another turn; a wrong pair passes the turn once it has turned back.
#pragma once

#include <cstdint>
#include <vector>

#include "core/card_board.h"
#include "core/computer_player.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "platform/random.h"

namespace tk {

struct Match {
    std::int32_t people = 1;              // 1 to kMostPeople
    std::int32_t opponent = kNoOpponent;  // the computer's level, or none
    std::int32_t turn = 0;                // whose turn it is: the people from 0, then the computer
    std::vector<std::int32_t> pairs = std::vector<std::int32_t>(1);  // pairs found, by player
    ComputerPlayer computer;        // watches every card turned, and plays in its seat
    std::int32_t computerWait = 0;  // passes since the computer's last card, or its turn began
    // Dealt and not played yet: a game kept from before is no longer the one to continue.
    bool newDeal = false;

    int Players() const { return people + (opponent != kNoOpponent ? 1 : 0); }
    bool ComputersTurn() const { return opponent != kNoOpponent && turn == people; }
};

// Who plays the next game: `people` (kept within 1 to kMostPeople) and the computer at `opponent`.
void SetPlayers(Match& match, int people, int opponent);

// What a pass's settling of the turned pair meant for the game.
enum class MatchEvent { None, PairFound, PairTurnedBack, Won };

// A fresh game on the board as it is shaped: a board with fewer pairs than its faces first draws
// its pairs from them at random; then shuffled three times, all face down, the counters (moves and
// time too) reset, the first player's turn with no pairs for anyone, and a game in progress.
void DealNewGame(Board& board, LoopState& loop, Random& random, Match* match = nullptr);
// The card under (x, y) turned, when the rules allow; true when one turned. The computer sees it.
bool TurnCard(Match& match, Board& board, int x, int y);
// How many passes the computer waits before each card it turns: about 0.6 s, a person's pace.
constexpr int kComputerPassesPerCard = 36;
// In the computer's turn, once a pass while its board is played: after its wait, the card it
// chooses is turned; true when it turned one.
bool PlayComputerTurn(Match& match, Board& board, Random& random);
// Once per active pass: settles the turned pair (see ResolveTurnedPair). A found pair counts for
// the player whose turn it is, who plays again; a wrong pair turned back passes the turn; the last
// pair gone ends the game: no game is in progress any more.
MatchEvent SettleTurn(Match& match, Board& board, LoopState& loop);

// The players with the most pairs: one winner, or several in a tie.
std::vector<int> Winners(const Match& match);

}  // namespace tk
