/*
 * Checks the card board by itself, then plays whole games on it through the frame loop. FillBoard
 * sets the shape and the pictures, ComputeBoardGeometry finds the card size and the top left
 * corner, and PlaceCards writes each card's position into its record, so the tests call them in
 * that order. Shuffling moves those records, positions included, and the cards then need placing
 * again. In the play tests clicks and keys are queued on the headless runtime and take effect in
 * the next RunPass, so waiting is counted in passes.
 */
#include "core/card_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "app/frame_loop.h"
#include "app/screen_flow.h"
#include "core/match.h"
#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "ui/screen_layout.h"

namespace tk {
namespace {

// Cards stand 10 pixels apart. At 1280 x 720 the height decides: six cards of 110 and five gaps
// make 710, leaving 5 above and below, and eight columns take 950, so left is (1280 - 950) / 2 =
// 165. At 1280 x 1024 the width decides: eight cards of 150 and their gaps take 1270, leaving 5 at
// each side, and top is (1024 - 950) / 2 = 37.
TEST(BoardGeometryTest, FitsTheBoardToTheScreen) {
    const struct {
        int w, h, size, left, top;
    } cases[] = {
        {1280, 720, 110, 165, 5},  {1920, 1080, 170, 245, 5}, {1280, 1024, 150, 5, 37},
        {1024, 768, 118, 5, 5},    {1366, 768, 118, 176, 5},  {1024, 1280, 118, 5, 261},
        {800, 1000, 156, -259, 7},  // narrower than 4:3: wider than the screen, centred
    };
    for (const auto& c : cases) {
        Board board;
        ComputeBoardGeometry(board, c.w, c.h);
        EXPECT_EQ(board.cardSize, c.size) << c.w << "x" << c.h;
        EXPECT_EQ(board.left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(board.top, c.top) << c.w << "x" << c.h;
    }
}

// The board's shape is a value: a smaller board has its own places, each of its pictures twice,
// laid out on the screen from its own columns and rows, and takes clicks where its cards are.
TEST(BoardTest, ASmallerShapeDealsLaysOutAndTurnsItsOwnPlaces) {
    Board board;
    // Twelve places need six pictures, so of the 24 faces starting at slot 5 only 5 to 10 are
    // used.
    FillBoard(board, BoardShape{4, 3}, CardFaces{5, 24});
    ASSERT_EQ(board.cells.size(), 12u);
    EXPECT_EQ(board.cardsLeft, 12);
    std::map<int, int> counts;
    for (const CardSlot& cell : board.cells) ++counts[cell.picture];
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts.begin()->first, 5);
    EXPECT_EQ(counts.rbegin()->first, 10);
    for (const auto& [picture, count] : counts) EXPECT_EQ(count, 2) << picture;
    EXPECT_EQ(board.At(3, 0).picture, 8);  // along the rows
    EXPECT_EQ(board.At(0, 2).picture, 7);  // the second round: 8 places in, 5 + 8 % 6

    // The cards of the 8 x 6 board, centred on its centre.
    ComputeBoardGeometry(board, 1280, 720);
    EXPECT_EQ(board.cardSize, 110);
    // Three rows fewer than the full board free 3 * 120 = 360 pixels, and half of that goes above
    // the cards: top is 185.
    EXPECT_EQ(board.top, 5 + 3 * 120 / 2);
    PlaceCards(board);
    const CardSlot& last = board.At(3, 2);
    // Four columns fewer move the left edge from 165 to 405. The last card starts at 405 + 3 * 120
    // = 765 and ends at 875, which leaves 405 on the right as well.
    EXPECT_EQ(1280 - (last.x + board.cardSize), board.left) << "centred across";
    EXPECT_TRUE(TurnCardAt(board, last.x + 1, last.y + 1));
    EXPECT_EQ(last.state, CardState::FaceUp);
    EXPECT_FALSE(TurnCardAt(board, last.x + board.cardSize + 5, last.y + 1)) << "past the last column";
}

// Each board size deals its pairs: the smaller boards a new draw of their pictures from the 24
// faces each game, every picture twice; the 8 x 6 board all 24.
TEST(DealTest, EachBoardSizeDealsItsPairsDrawnFromTheFaces) {
    Random random(1225);
    for (const BoardShape shape : kBoardShapes) {
        Board board;
        LoopState loop;
        FillBoard(board, shape);
        // The different picture sets seen over the 20 games; a size of 1 means that every game
        // used the same pictures.
        std::set<std::set<int>> draws;
        for (int game = 0; game < 20; ++game) {
            // The same board is dealt again and again without being refilled, so each deal has to
            // choose its pictures afresh and restore the count of cards left.
            DealNewGame(board, loop, random);
            std::map<int, int> counts;
            for (const CardSlot& cell : board.cells) ++counts[cell.picture];
            ASSERT_EQ(static_cast<int>(counts.size()), shape.Pairs()) << shape.columns << "x" << shape.rows;
            std::set<int> drawn;
            for (const auto& [picture, count] : counts) {
                EXPECT_EQ(count, 2);
                EXPECT_GE(picture, kSlotFirstCardFace);
                EXPECT_LE(picture, kSlotLastCardFace);
                drawn.insert(picture);
            }
            draws.insert(drawn);
            EXPECT_EQ(board.cardsLeft, shape.Cards());
        }
        // The 8 x 6 board always has all of them; a smaller one draws anew.
        EXPECT_EQ(draws.size() == 1, shape == kDefaultShape) << shape.columns << "x" << shape.rows;
    }
}

// Pictures are numbered along the rows while the cells lie column by column, so the cell index is
// column * 6 + row. Column 7, row 2 is place 2 * 8 + 7 = 23 and gets 5 + 23 = 28; the next place,
// column 0, row 3, starts the 24 pictures over at 5.
TEST(BoardTest, FillingPutsEveryPictureTwiceAlongTheRowsStoredByColumn) {
    Board board;
    FillBoard(board);
    EXPECT_EQ(board.cells[0].picture, 5);   // column 0, row 0
    EXPECT_EQ(board.cells[1].picture, 13);  // column 0, row 1
    EXPECT_EQ(board.cells[6].picture, 6);   // column 1, row 0
    EXPECT_EQ(board.At(7, 2).picture, 28);
    EXPECT_EQ(board.At(0, 3).picture, 5);
    std::map<int, int> counts;
    for (const CardSlot& cell : board.cells) {
        ++counts[cell.picture];
        EXPECT_EQ(cell.state, CardState::FaceDown);
    }
    ASSERT_EQ(counts.size(), 24u);
    EXPECT_EQ(counts.begin()->first, kSlotFirstCardFace);
    EXPECT_EQ(counts.rbegin()->first, kSlotLastCardFace);
    for (const auto& [picture, count] : counts) EXPECT_EQ(count, 2) << picture;
}

TEST(BoardTest, ShuffleMovesWholeRecordsAndPlaceCardsPutsThemBack) {
    Board board;
    FillBoard(board);
    ComputeBoardGeometry(board, 1280, 720);
    PlaceCards(board);
    EXPECT_EQ(board.At(2, 1).x, 165 + 120 * 2);
    EXPECT_EQ(board.At(2, 1).y, 5 + 120);
    board.At(0, 0).state = CardState::Removed;
    // The copy is the reference for both the pictures and the positions, so it is taken after
    // placing and before shuffling.
    const Board before = board;

    Random random(3);
    ShuffleBoard(board, random);
    // Multisets, because each picture occurs twice: a plain set would not notice one copy lost and
    // another picture tripled.
    std::multiset<int> pictures, original;
    int removed = 0;
    for (int i = 0; i < kCardCount; ++i) {
        pictures.insert(board.cells[i].picture);
        original.insert(before.cells[i].picture);
        removed += board.cells[i].state == CardState::Removed;
    }
    EXPECT_EQ(pictures, original);
    EXPECT_EQ(removed, 1);  // the state travelled with its record
    const bool moved = std::any_of(board.cells.begin(), board.cells.end(), [&](const CardSlot& c) {
        // The cell's index comes from its address within the vector, which works because any_of
        // hands over the elements themselves and not copies.
        return c.x != before.cells[&c - board.cells.data()].x;
    });
    EXPECT_TRUE(moved);
    // Positions follow from the place in the vector and not from the record in it, so placing
    // again gives each index its former coordinates.
    PlaceCards(board);
    for (int i = 0; i < kCardCount; ++i) {
        EXPECT_EQ(board.cells[i].x, before.cells[i].x);
        EXPECT_EQ(board.cells[i].y, before.cells[i].y);
    }
}

// A click must lie strictly inside the card: with x as its left edge and a size of 110, x + 1 to x
// + 109 turn it, while x and x + 110 do not. The same holds vertically.
TEST(BoardTest, HitTestIsStrictAtTheTopAndLeftEdges) {
    Board board;
    FillBoard(board);
    ComputeBoardGeometry(board, 1280, 720);
    PlaceCards(board);
    const CardSlot& cell = board.At(3, 2);
    const int size = board.cardSize;
    const struct {
        int x, y;
        bool turns;
    } cases[] = {
        {cell.x, cell.y + 5, false},
        {cell.x + 1, cell.y + 5, true},
        {cell.x + size - 1, cell.y + 5, true},
        {cell.x + size, cell.y + 5, false},
        {cell.x + 5, cell.y, false},
        {cell.x + 5, cell.y + 1, true},
        {cell.x + 5, cell.y + size - 1, true},
        {cell.x + 5, cell.y + size, false},
        {cell.x + size + 5, cell.y + 5, false},  // the gap to the next card
        {-1, -1, false},
    };
    for (const auto& c : cases) {
        // Each click gets a fresh copy, since a card turned by an earlier case would change the
        // outcome of the next.
        Board b = board;
        TurnCardAt(b, c.x, c.y);
        EXPECT_EQ(b.At(3, 2).state == CardState::FaceUp, c.turns) << c.x << "," << c.y;
        // The count also shows that a click which misses this card turned no neighbour instead.
        EXPECT_EQ(b.turnedCount, c.turns ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST(BoardTest, OnlyFaceDownCardsTurnAndNeverMoreThanTwo) {
    Board board;
    FillBoard(board);
    ComputeBoardGeometry(board, 1280, 720);
    PlaceCards(board);
    // Five pixels in from the corner is well inside the card, so only the card's state and the
    // number already turned decide what the click does.
    auto click = [&board](int column, int row) {
        TurnCardAt(board, board.At(column, row).x + 5, board.At(column, row).y + 5);
    };
    board.At(5, 5).state = CardState::Removed;
    click(5, 5);
    EXPECT_EQ(board.turnedCount, 0);
    click(1, 1);
    click(1, 1);  // the same card again
    EXPECT_EQ(board.turnedCount, 1);
    click(2, 1);
    EXPECT_EQ(board.turnedCount, 2);
    // The two turned cards are remembered in the order they were clicked.
    EXPECT_EQ(board.firstTurned.column, 1);
    EXPECT_EQ(board.secondTurned.column, 2);
    click(3, 1);  // a third card waits for the pair
    EXPECT_EQ(board.At(3, 1).state, CardState::FaceDown);
    EXPECT_EQ(board.turnedCount, 2);
}

// The game loop on the headless runtime, with a seeded deal so the test knows the pairs.
class BoardPlayTest : public ::testing::Test {
protected:
    // Declared before ctx, which is built from it; members are constructed in the order of their
    // declaration.
    HeadlessRuntime rt;
    GameContext ctx{rt};

    // Seeding comes first because the snowflakes and the deal share one generator: creating the
    // snow later, or leaving it out, would change the deal. The window is opened before the
    // sprites are made, and the board is filled, measured and placed before it is dealt.
    void SetUp() override {
        ctx.random.Seed(2026);
        ctx.current.gameScreen = kWindowed;
        ctx.screenWidth = 1280;
        ctx.screenHeight = 720;
        ASSERT_TRUE(rt.OpenWindow(1280, 720, "t", false));
        ASSERT_TRUE(rt.OpenWindowScreen());
        // Small plain pictures are enough, because the tests look at which slots are drawn and how
        // opaque they are, not at pixels.
        for (int slot = kSlotCardShadow; slot <= kSlotLastCardFace; ++slot)
            ASSERT_TRUE(rt.CreateSprite(slot, BlankImage(8, 8, 50, 50, 50), true));
        FillBoard(ctx.board);
        ComputeBoardGeometry(ctx.board, 1280, 720);
        PlaceCards(ctx.board);
        CreateSnowflakes(ctx.snow, ctx.random, 1280);
        DealNewGame(ctx.board, ctx.loop, ctx.random);
        // Needed after the deal, which starts a game but leaves the current screen as it is.
        GoTo(ctx, GameState::Playing);
    }

    // Only queues the click, at the position the card has now; the board reacts in the next
    // RunPass. One pixel inside the corner is the nearest point that counts as a hit.
    void Click(CellRef cell) {
        const CardSlot& card = ctx.board.At(cell.column, cell.row);
        rt.QueueEventAt(WindowEventType::LeftClick, card.x + 1, card.y + 1);
    }

    // Two cells with the same picture (or, with match false, two that differ), face down.
    std::pair<CellRef, CellRef> FindCards(bool match) {
        // Collected column by column, so the same board always yields the same pair. Cards that
        // are turned, fading or removed are left out, which lets a test ask again after each pair.
        std::vector<CellRef> down;
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r)
                if (ctx.board.At(c, r).state == CardState::FaceDown) down.push_back({c, r});
        for (std::size_t i = 0; i < down.size(); ++i)
            for (std::size_t j = i + 1; j < down.size(); ++j) {
                const bool same = ctx.board.At(down[i].column, down[i].row).picture ==
                                  ctx.board.At(down[j].column, down[j].row).picture;
                if (same == match) return {down[i], down[j]};
            }
        // The failure is recorded but does not stop the test, which goes on with default cells.
        ADD_FAILURE() << "no such cards";
        return {};
    }

    CardState StateOf(CellRef cell) { return ctx.board.At(cell.column, cell.row).state; }

    // Opacities of the face draws of a pass for the given picture.
    std::vector<int> FaceOpacities(int picture) {
        std::vector<int> out;
        // The runtime keeps adding draws from pass to pass, so a caller who wants one pass alone
        // clears them first.
        for (const DrawCall& d : rt.draws)
            if (d.slot == picture) out.push_back(d.opacity);
        return out;
    }

    void PlayPair() {
        const auto [a, b] = FindCards(true);
        Click(a);
        Click(b);
        // One pass for the clicks and 32 for the fade are enough; the limit of 40 keeps a pair
        // that never disappears from looping forever. An ASSERT leaves only this helper, which is
        // why the caller wraps it in ASSERT_NO_FATAL_FAILURE.
        for (int pass = 0; pass < 40 && StateOf(a) != CardState::Removed; ++pass) ASSERT_TRUE(RunPass(ctx));
        ASSERT_EQ(StateOf(b), CardState::Removed);
    }
};

TEST_F(BoardPlayTest, FoundPairFadesOver32FramesFourApartAndIsRemoved) {
    const auto [a, b] = FindCards(true);
    const int picture = ctx.board.At(a.column, a.row).picture;
    Click(a);
    Click(b);
    ASSERT_TRUE(RunPass(ctx));  // both clicks land; the pass ends with the pair fading
    EXPECT_EQ(StateOf(a), CardState::Fading);
    EXPECT_EQ(StateOf(b), CardState::Fading);
    // Fading cards still count as left; the count drops by two only when they are removed.
    EXPECT_EQ(ctx.board.cardsLeft, 48);

    for (int frame = 1; frame <= 32; ++frame) {
        rt.ClearDraws();
        ASSERT_TRUE(RunPass(ctx));
        // The first card drawn loses 8 a frame and the second is always 4 behind: 255 and 251 in
        // frame 1, 7 and 3 in frame 32. Another step would go below zero, so the pair is removed
        // at the end of that frame.
        const int first = 255 - 8 * (frame - 1);
        EXPECT_EQ(FaceOpacities(picture), (std::vector<int>{first, first - 4})) << frame;
        if (frame < 32) {
            ASSERT_EQ(StateOf(a), CardState::Fading) << frame;
        }
    }
    EXPECT_EQ(StateOf(a), CardState::Removed);
    EXPECT_EQ(StateOf(b), CardState::Removed);
    EXPECT_EQ(ctx.board.cardsLeft, 46);
    EXPECT_EQ(ctx.board.turnedCount, 0);
    // Back at full opacity, ready for the next pair to fade from the start.
    EXPECT_EQ(ctx.board.fadeAlpha, 255);
}

TEST_F(BoardPlayTest, WrongPairTurnsBackInThe82ndPass) {
    const auto [a, b] = FindCards(false);
    Click(a);
    Click(b);
    // The first of these passes handles the clicks, and both cards stay face up to the end of the
    // 81st, giving the player time to look at them.
    for (int pass = 1; pass <= 81; ++pass) {
        ASSERT_TRUE(RunPass(ctx));
        ASSERT_EQ(StateOf(a), CardState::FaceUp) << pass;
    }
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(StateOf(a), CardState::FaceDown);
    EXPECT_EQ(StateOf(b), CardState::FaceDown);
    EXPECT_EQ(ctx.loop.frameCounter, 0);
    EXPECT_EQ(ctx.board.turnedCount, 0);
}

TEST_F(BoardPlayTest, FadeAndDelayFinishBehindTheMenu) {
    const auto [a, b] = FindCards(false);
    Click(a);
    Click(b);
    // Queued together with the clicks, so a single pass turns the cards and opens the menu.
    rt.PressKey(ScanCode::Escape);
    ASSERT_TRUE(RunPass(ctx));
    ASSERT_EQ(ctx.loop.state, GameState::MainMenu);
    // With the pass above this makes 82, the same delay as on the open board.
    for (int pass = 0; pass < 81; ++pass) ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(StateOf(a), CardState::FaceDown);

    // The last pair, left fading behind the menu, still wins the game.
    const auto [c, d] = FindCards(true);
    const int picture = ctx.board.At(c.column, c.row).picture;
    for (CardSlot& cell : ctx.board.cells)
        if (cell.picture != picture) cell.state = CardState::Removed;
    // Changing the states by hand does not touch the count, so it is set to match the two cards
    // that remain.
    ctx.board.cardsLeft = 2;
    ctx.loop.state = GameState::Playing;
    Click(c);
    Click(d);
    rt.PressKey(ScanCode::Escape);
    ASSERT_TRUE(RunPass(ctx));
    ASSERT_EQ(ctx.loop.state, GameState::MainMenu);
    // The clicks landed in the pass before, so these 32 are exactly the fade. Its end replaces the
    // menu with the well-done screen.
    for (int pass = 0; pass < 32; ++pass) ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(ctx.loop.state, GameState::WellDone);
    EXPECT_FALSE(ctx.loop.gameInProgress);
    EXPECT_EQ(ctx.board.wellDoneAlpha, 0);
}

TEST_F(BoardPlayTest, WonGameThenANewDealThatCanBeWonAgain) {
    // The second round would show anything the first game left behind, such as a wrong count or
    // cards still removed.
    for (int game = 0; game < 2; ++game) {
        ASSERT_EQ(ctx.loop.state, GameState::Playing);
        EXPECT_EQ(ctx.board.cardsLeft, 48);
        for (int pair = 0; pair < 24; ++pair) {
            ASSERT_NO_FATAL_FAILURE(PlayPair()) << "game " << game << " pair " << pair;
            // The 24th pair ends the game, so the board is expected to stay open only after the
            // first 23.
            if (pair < 23) {
                ASSERT_EQ(ctx.loop.state, GameState::Playing);
            }
        }
        EXPECT_EQ(ctx.loop.state, GameState::WellDone);
        EXPECT_EQ(ctx.board.cardsLeft, 0);
        // On the well-done screen a click away from any card is enough to return to the menu.
        rt.QueueEventAt(WindowEventType::LeftClick, 1, 1);
        ASSERT_TRUE(RunPass(ctx));
        EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
        DealNewGame(ctx.board, ctx.loop, ctx.random);
        GoTo(ctx, GameState::Playing);
        EXPECT_TRUE(ctx.loop.gameInProgress);
    }
}

TEST(DealTest, SameSeedSameDealAndDealingDoesNotTouchTheFrameCounter) {
    Board first, second;
    LoopState loopA, loopB;
    loopA.frameCounter = 17;
    Random a(99), b(99);
    for (Board* board : {&first, &second}) {
        FillBoard(*board);
        ComputeBoardGeometry(*board, 1920, 1080);
        PlaceCards(*board);
    }
    // Makes the first board look used, so that equal deals also prove that dealing resets the
    // states and the count, whatever was there before.
    first.cells[4].state = CardState::Removed;
    first.cardsLeft = 10;
    DealNewGame(first, loopA, a);
    DealNewGame(second, loopB, b);
    for (int i = 0; i < kCardCount; ++i) {
        EXPECT_EQ(first.cells[i].picture, second.cells[i].picture);
        EXPECT_EQ(first.cells[i].state, CardState::FaceDown);
    }
    EXPECT_EQ(first.cardsLeft, 48);
    EXPECT_EQ(loopA.frameCounter, 17);
    // The deal starts a game and chooses no screen: the menu that dealt asks for the board.
    EXPECT_TRUE(loopA.gameInProgress);
    // Still the state a new LoopState begins with, as nothing here has called GoTo.
    EXPECT_EQ(loopA.state, GameState::StudioSplash);
}

}  // namespace
}  // namespace tk
