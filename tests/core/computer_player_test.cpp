// The computer opponent: it plays by what it has seen and nothing more, and the stronger levels,
// remembering more, win more.
#include "core/computer_player.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/match.h"

namespace tk {
namespace {

// The board's table, which fails the test whenever a picture is asked for that no one can see.
class WatchedTable : public TableView {
public:
    explicit WatchedTable(const Board& board) : board_(board) {}
    BoardShape Shape() const override { return board_.shape; }
    CardState StateAt(CellRef place) const override { return board_.At(place.column, place.row).state; }
    int ShownPicture(CellRef place) const override {
        const CardSlot& card = board_.At(place.column, place.row);
        if (card.state != CardState::FaceUp && card.state != CardState::Fading) {
            ADD_FAILURE() << "the computer read the hidden face at " << place.column << "," << place.row;
            ++hiddenReads;
        }
        return card.picture;
    }
    mutable int hiddenReads = 0;

private:
    const Board& board_;
};

struct GameOfComputers {
    std::vector<int> pairs;
    int moves = 0;
};

// A whole game on `shape` between a computer at `first` (in the person's seat) and one at `second`
// (the computer's seat), each watching every card turned, through the match's rules.
GameOfComputers PlayComputers(BoardShape shape, int first, int second, Random& random, int& hiddenReads) {
    Board board;
    LoopState loop;
    Match match;
    FillBoard(board, shape);
    ComputeBoardGeometry(board, 1920, 1080);
    PlaceCards(board);
    SetPlayers(match, 1, second);
    DealNewGame(board, loop, random, &match);
    std::array<ComputerPlayer, 2> players{ComputerPlayer(first), ComputerPlayer(second)};
    WatchedTable table(board);
    GameOfComputers game;
    while (loop.gameInProgress && game.moves < 10'000) {
        ComputerPlayer& player = players[static_cast<std::size_t>(match.turn)];
        for (int card = 0; card < 2; ++card) {
            const CellRef place = player.Choose(table, random);
            const CardSlot& chosen = board.At(place.column, place.row);
            EXPECT_EQ(chosen.state, CardState::FaceDown);
            if (!TurnCard(match, board, chosen.x + 1, chosen.y + 1)) {
                ADD_FAILURE() << "the computer chose a card it may not turn";
                return game;
            }
            for (ComputerPlayer& watcher : players) watcher.Observe(place, table.ShownPicture(place));
        }
        ++game.moves;
        while (board.turnedCount != 0) {
            AdvancePairFade(board);
            SettleTurn(match, board, loop);
        }
    }
    hiddenReads += table.hiddenReads;
    game.pairs = match.pairs;
    return game;
}

// Every level, on every board, plays whole games to their end without once reading a face that is
// not shown, and turns only face-down cards.
TEST(ComputerPlayerTest, PlaysWholeGamesSeeingOnlyWhatIsShown) {
    Random random(1224);
    int hiddenReads = 0;
    for (const BoardShape shape : kBoardShapes) {
        for (int level = kOpponentEasy; level <= kOpponentHard; ++level) {
            const GameOfComputers game = PlayComputers(shape, level, level, random, hiddenReads);
            ASSERT_EQ(game.pairs.size(), 2u);
            EXPECT_EQ(game.pairs[0] + game.pairs[1], shape.Pairs()) << shape.columns << "x" << shape.rows;
            EXPECT_GE(game.moves, shape.Pairs());
        }
    }
    EXPECT_EQ(hiddenReads, 0);
}

// With a pair seen, the computer takes it; with the first card's partner seen, it takes that.
TEST(ComputerPlayerTest, TakesAPairItHasSeen) {
    Board board;
    FillBoard(board, kBoardShapes[kBoardSmall]);
    Random random(7);
    ComputerPlayer hard(kOpponentHard);
    // Pictures go along the rows, six to a round: (0, 0) and (2, 1) hold the same one.
    ASSERT_EQ(board.At(0, 0).picture, board.At(2, 1).picture);
    hard.Observe({0, 0}, board.At(0, 0).picture);
    hard.Observe({1, 0}, board.At(1, 0).picture);
    hard.Observe({2, 1}, board.At(2, 1).picture);
    const BoardView view(board);
    const CellRef first = hard.Choose(view, random);
    EXPECT_TRUE((first.column == 0 && first.row == 0) || (first.column == 2 && first.row == 1));
    // The first card of a pair turned, its partner seen earlier: the computer takes the partner.
    board.At(1, 2).state = CardState::FaceUp;
    const int picture = board.At(1, 2).picture;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            if (board.At(c, r).picture == picture && !(c == 1 && r == 2)) {
                ComputerPlayer seen(kOpponentHard);
                seen.Observe({c, r}, picture);
                const CellRef second = seen.Choose(view, random);
                EXPECT_EQ(second.column, c);
                EXPECT_EQ(second.row, r);
            }
}

// 200 seeded games of the computer against itself on the 8 x 6 board, each side starting half of
// them: hard, which remembers every card, beats easy, which remembers two, in at least 70 %.
TEST(ComputerPlayerTest, HardBeatsEasyInMostGames) {
    Random random(2026);
    int hiddenReads = 0;
    int hardWins = 0, ties = 0;
    constexpr int kGames = 200;
    for (int game = 0; game < kGames; ++game) {
        const bool hardFirst = game % 2 == 0;
        const GameOfComputers played =
            PlayComputers(kDefaultShape, hardFirst ? kOpponentHard : kOpponentEasy,
                          hardFirst ? kOpponentEasy : kOpponentHard, random, hiddenReads);
        const int hard = played.pairs[hardFirst ? 0 : 1], easy = played.pairs[hardFirst ? 1 : 0];
        hardWins += hard > easy;
        ties += hard == easy;
    }
    std::printf("hard won %d of %d games against easy (%d ties)\n", hardWins, kGames, ties);
    EXPECT_GE(hardWins * 100, 70 * kGames);
    EXPECT_EQ(hiddenReads, 0);
}

}  // namespace
}  // namespace tk
