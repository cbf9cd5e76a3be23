/*
 * Runs a game from the deal to the winners, on top of the board's rules. SetPlayers fills the
 * seats and DealNewGame resets board and match together. PlayComputerTurn ends in TurnCard, so the
 * computer remembers its own cards too. SettleTurn then makes the outcome of a turned pair into a
 * score, a passed turn or the end of the game.
 */
#include "core/match.h"

#include <algorithm>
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
        // The front of the shuffled deck is dealt twice over: with 6 pairs on 12 cells, cells 0
        // and 6 both get deck[0].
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
    if (match != nullptr) {
        match->turn = 0;
        match->pairs.assign(static_cast<std::size_t>(match->Players()), 0);
        // The places hold other pictures now, so what the computer saw before would mislead it.
        match->computer.Clear();
        match->computerWait = 0;
        match->newDeal = true;
    }
    loop.gameInProgress = true;
}

void SetPlayers(Match& match, int people, int opponent) {
    match.people = std::clamp(people, 1, kMostPeople);
    match.opponent = std::clamp(opponent, static_cast<int>(kNoOpponent), kOpponentLevels - 1);
    match.turn = 0;
    match.pairs.assign(static_cast<std::size_t>(match.Players()), 0);
    match.computer = ComputerPlayer(match.opponent);
}

bool TurnCard(Match& match, Board& board, int x, int y) {
    if (!TurnCardAt(board, x, y)) return false;
    // The count already includes this card, so 1 means it was the first of the two.
    const CellRef turned = board.turnedCount == 1 ? board.firstTurned : board.secondTurned;
    match.computer.Observe(turned, board.At(turned.column, turned.row).picture);
    return true;
}

bool PlayComputerTurn(Match& match, Board& board, Random& random) {
    // The wait starts again whenever the computer may not turn a card, and again after each
    // choice, so every card gets the full wait: 35 calls return false and the 36th chooses.
    if (!match.ComputersTurn() || board.turnedCount >= 2) {
        match.computerWait = 0;
        return false;
    }
    if (++match.computerWait < kComputerPassesPerCard) return false;
    match.computerWait = 0;
    const CellRef place = match.computer.Choose(BoardView(board), random);
    if (place.column < 0) return false;
    const CardSlot& card = board.At(place.column, place.row);
    return TurnCard(match, board, card.x + board.cardSize / 2, card.y + board.cardSize / 2);
}

MatchEvent SettleTurn(Match& match, Board& board, LoopState& loop) {
    switch (ResolveTurnedPair(board, loop)) {
        case PairOutcome::None:
            return MatchEvent::None;
        case PairOutcome::Found:
            if (match.turn >= 0 && match.turn < static_cast<int>(match.pairs.size()))
                ++match.pairs[match.turn];
            return MatchEvent::PairFound;
        case PairOutcome::TurnedBack:
            // With two people and the computer the turn goes 0, 1, 2, 0; the floor of 1 keeps the
            // remainder from dividing by zero.
            match.turn = (match.turn + 1) % std::max(1, match.Players());
            return MatchEvent::PairTurnedBack;
        case PairOutcome::Won:
            loop.gameInProgress = false;
            return MatchEvent::Won;
    }
    return MatchEvent::None;
}

std::vector<int> Winners(const Match& match) {
    std::vector<int> winners;
    const auto most = std::max_element(match.pairs.begin(), match.pairs.end());
    // An empty list of counts has no largest to read. With no pairs found yet, every player is
    // returned, all tied at 0.
    if (most == match.pairs.end()) return winners;
    for (std::size_t i = 0; i < match.pairs.size(); ++i)
        if (match.pairs[i] == *most) winners.push_back(static_cast<int>(i));
    return winners;
}

}  // namespace tk
