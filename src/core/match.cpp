#include "core/match.h"

#include <vector>

namespace tk {

void DealNewGame(Board& board, LoopState& loop, Random& random, Match* match) {
    // A board with fewer pairs than the deck has faces plays a new draw of them each game.
    const int pairs = board.shape.Pairs();
    if (pairs < board.faces.count) {
        std::vector<std::int32_t> deck(static_cast<std::size_t>(board.faces.count));
        for (std::size_t i = 0; i < deck.size(); ++i)
            deck[i] = board.faces.first + static_cast<std::int32_t>(i);
        random.Shuffle(deck);
        for (std::size_t i = 0; i < board.cells.size(); ++i) board.cells[i].picture = deck[i % pairs];
    }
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
