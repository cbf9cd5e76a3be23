#include "core/match.h"

namespace tk {

void DealNewGame(Board& board, LoopState& loop, Random& random, Match* match) {
    for (int i = 0; i < 3; ++i) ShuffleBoard(board, random);
    PlaceCards(board);
    for (CardSlot& cell : board.cells) cell.state = CardState::FaceDown;
    board.cardsLeft = board.shape.Cards();
    board.turnedCount = 0;
    board.fadeAlpha = kOpaque;
    board.moves = 0;
    board.playFrames = 0;
    board.playTimeRest = 0;
    if (match != nullptr) match->turn = 0;
    loop.gameInProgress = true;
}

bool TurnCard(Match&, Board& board, int x, int y) {
    return TurnCardAt(board, x, y);
}

MatchEvent SettleTurn(Match& match, Board& board, LoopState& loop) {
    switch (ResolveTurnedPair(board, loop)) {
        case PairOutcome::None:
            return MatchEvent::None;
        case PairOutcome::Found:
            return MatchEvent::PairFound;
        case PairOutcome::TurnedBack:
            if (match.players > 0) match.turn = (match.turn + 1) % match.players;
            return MatchEvent::PairTurnedBack;
        case PairOutcome::Won:
            loop.gameInProgress = false;
            return MatchEvent::Won;
    }
    return MatchEvent::None;
}

}  // namespace tk
