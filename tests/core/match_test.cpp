// Turns and pairs through whole games: who plays after a found pair and after a wrong one, the
// pairs each player found, and who won.
#include "core/match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tk {
namespace {

class MatchTest : public ::testing::Test {
protected:
    Board board;
    LoopState loop;
    Match match;
    Random random{2412};

    void Deal(BoardShape shape, int people, int opponent) {
        FillBoard(board, shape);
        ComputeBoardGeometry(board, 1280, 720);
        PlaceCards(board);
        SetPlayers(match, people, opponent);
        DealNewGame(board, loop, random, &match);
    }

    // Two face-down places holding the same picture, or (found false) two that differ.
    std::pair<CellRef, CellRef> Places(bool found) {
        std::vector<CellRef> down;
        for (int c = 0; c < board.shape.columns; ++c)
            for (int r = 0; r < board.shape.rows; ++r)
                if (board.At(c, r).state == CardState::FaceDown) down.push_back({c, r});
        for (std::size_t i = 0; i < down.size(); ++i)
            for (std::size_t j = i + 1; j < down.size(); ++j)
                if ((board.At(down[i].column, down[i].row).picture ==
                     board.At(down[j].column, down[j].row).picture) == found)
                    return {down[i], down[j]};
        ADD_FAILURE() << "no such pair left";
        return {};
    }

    // The player whose turn it is turns a pair, and the passes settle it; what the match said.
    MatchEvent Move(bool found) {
        const auto [a, b] = Places(found);
        for (const CellRef place : {a, b}) {
            const CardSlot& card = board.At(place.column, place.row);
            EXPECT_TRUE(TurnCard(match, board, card.x + 1, card.y + 1));
        }
        MatchEvent last = MatchEvent::None;
        for (int pass = 0; pass < 500 && board.turnedCount != 0; ++pass) {
            AdvancePairFade(board);
            const MatchEvent event = SettleTurn(match, board, loop);
            if (event != MatchEvent::None) last = event;
        }
        EXPECT_EQ(board.turnedCount, 0);
        return last;
    }
};

// Each case is a whole game on the 4 x 3 board: its moves ('F' a pair found, 'W' a wrong pair),
// whose turn it is before each move, and the pairs each player found.
TEST_F(MatchTest, TurnsAndPairsThroughWholeGames) {
    const struct {
        const char* name;
        int people, opponent;
        const char* moves;
        const char* turns;  // the player before each move
        std::vector<int> pairs;
        std::vector<int> winners;
    } cases[] = {
        {"one person", 1, kNoOpponent, "FWFWWFFFF", "000000000", {6}, {0}},
        {"two people", 2, kNoOpponent, "FFWFWWFFF", "000110111", {2, 4}, {1}},
        {"two people, a tie", 2, kNoOpponent, "WFFFWFFF", "01111000", {3, 3}, {0, 1}},
        {"four people", 4, kNoOpponent, "WWWFWFWFFFF", "01233001111", {1, 4, 0, 1}, {1}},
        {"a person and the computer", 1, kOpponentHard, "WFFWFFWFF", "011100011", {2, 4}, {1}},
        {"three people and the computer, a tie",
         3,
         kOpponentEasy,
         "FFWFFWWFF",
         "000111233",
         {2, 2, 0, 2},
         {0, 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Deal(kBoardShapes[kBoardSmall], c.people, c.opponent);
        ASSERT_EQ(match.Players(), static_cast<int>(c.pairs.size()));
        const std::string moves = c.moves;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(match.turn, c.turns[i] - '0') << "before move " << i;
            EXPECT_EQ(match.ComputersTurn(), c.opponent != kNoOpponent && match.turn == c.people) << i;
            const MatchEvent event = Move(moves[i] == 'F');
            const bool last = i + 1 == moves.size();
            EXPECT_EQ(event, moves[i] == 'W' ? MatchEvent::PairTurnedBack
                             : last          ? MatchEvent::Won
                                             : MatchEvent::PairFound)
                << "move " << i;
        }
        EXPECT_EQ(board.cardsLeft, 0);
        EXPECT_FALSE(loop.gameInProgress);
        EXPECT_EQ(match.pairs, c.pairs);
        EXPECT_EQ(Winners(match), c.winners);
    }
}

// A new deal starts with the first player and nobody's pairs; the players are kept within bounds.
TEST_F(MatchTest, ADealStartsAfreshAndThePlayersStayWithinBounds) {
    Deal(kBoardShapes[kBoardMedium], 2, kOpponentMedium);
    Move(false);
    Move(true);
    ASSERT_EQ(match.turn, 1);
    ASSERT_EQ(match.pairs, (std::vector<int>{0, 1, 0}));
    DealNewGame(board, loop, random, &match);
    EXPECT_EQ(match.turn, 0);
    EXPECT_EQ(match.pairs, (std::vector<int>{0, 0, 0}));

    SetPlayers(match, 9, 7);
    EXPECT_EQ(match.people, kMostPeople);
    EXPECT_EQ(match.opponent, kOpponentHard);
    SetPlayers(match, 0, -1);
    EXPECT_EQ(match.Players(), 1);
    EXPECT_FALSE(match.ComputersTurn());
}

}  // namespace
}  // namespace tk
