// The computer in the running game: New Game seats the players the settings ask for on the board
// they choose, the computer takes its turns by itself at a person's pace, and nothing the people
// press turns a card in its turn.
#include <gtest/gtest.h>

#include <vector>

#include "app/frame_loop.h"
#include "app/screen_flow.h"
#include "core/match.h"
#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "ui/main_menu.h"

namespace tk {
namespace {

class ComputerTurnTest : public ::testing::Test {
protected:
    HeadlessRuntime rt;
    GameContext ctx{rt};

    void SetUp() override {
        ctx.random.Seed(1226);
        ctx.current.gameScreen = kWindowed;
        ctx.screenWidth = 1280;
        ctx.screenHeight = 720;
        ASSERT_TRUE(rt.OpenWindow(1280, 720, "t", false));
        ASSERT_TRUE(rt.OpenWindowScreen());
        for (int slot = kSlotCardShadow; slot <= kSlotLastCardFace; ++slot)
            ASSERT_TRUE(rt.CreateSprite(slot, BlankImage(8, 8, 50, 50, 50), true));
        FillBoard(ctx.board);
        ComputeBoardGeometry(ctx.board, 1280, 720);
        PlaceCards(ctx.board);
        GoTo(ctx, GameState::MainMenu);
    }

    // New Game from the main menu, as the player clicks it.
    void NewGame() {
        StartNewGame(ctx);
        ApplyRequestedState(ctx);
    }

    int FaceUp() const {
        int up = 0;
        for (const CardSlot& cell : ctx.board.cells) up += cell.state == CardState::FaceUp;
        return up;
    }

    void Click(CellRef place) {
        const CardSlot& card = ctx.board.At(place.column, place.row);
        rt.QueueEventAt(WindowEventType::LeftClick, card.x + 5, card.y + 5);
    }

    // Two face-down places whose pictures differ.
    std::pair<CellRef, CellRef> WrongPair() const {
        for (int c = 0; c < ctx.board.shape.columns; ++c)
            for (int r = 0; r < ctx.board.shape.rows; ++r)
                for (int d = 0; d < ctx.board.shape.columns; ++d)
                    for (int s = 0; s < ctx.board.shape.rows; ++s)
                        if (ctx.board.At(c, r).state == CardState::FaceDown &&
                            ctx.board.At(d, s).state == CardState::FaceDown &&
                            ctx.board.At(c, r).picture != ctx.board.At(d, s).picture)
                            return {{c, r}, {d, s}};
        return {};
    }
};

// Untouched settings deal today's game: the 8 x 6 board, one player, no computer.
TEST_F(ComputerTurnTest, UntouchedSettingsDealTheSoloBoard) {
    NewGame();
    EXPECT_EQ(ctx.loop.state, GameState::Playing);
    EXPECT_EQ(ctx.board.shape, kDefaultShape);
    EXPECT_EQ(ctx.match.Players(), 1);
    for (int pass = 0; pass < 200; ++pass) ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(FaceUp(), 0) << "no one but the player turns a card";
}

// A person against the hard computer on the 4 x 3 board: after the person's wrong pair the
// computer plays by itself, a card about every 0.6 s, and clicks in its turn turn nothing; Escape
// stops it in the menu, Continue resumes it, and the game ends with every pair found by someone.
TEST_F(ComputerTurnTest, TheComputerTakesItsTurnsByItself) {
    ctx.current.boardSize = kBoardSmall;
    ctx.current.people = 1;
    ctx.current.opponent = kOpponentHard;
    NewGame();
    ASSERT_EQ(ctx.board.shape, kBoardShapes[kBoardSmall]);
    ASSERT_EQ(ctx.match.Players(), 2);

    int passes = 0;
    while (ctx.loop.gameInProgress && passes < 20'000) {
        if (!ctx.match.ComputersTurn()) {
            // The person: a wrong pair when there is one, so that the turn passes.
            const auto [a, b] = WrongPair();
            if (a.column == b.column && a.row == b.row) break;  // only pairs left: the computer finishes
            Click(a);
            Click(b);
            ASSERT_TRUE(RunPass(ctx));
            ++passes;
            ASSERT_EQ(FaceUp(), 2);
            while (ctx.board.turnedCount != 0 && passes < 20'000) {
                ASSERT_TRUE(RunPass(ctx));
                ++passes;
            }
            continue;
        }
        // The computer's turn: a click turns nothing, and its cards come at its own pace.
        const int upBefore = FaceUp();
        const auto [a, b] = WrongPair();
        Click(a);
        ASSERT_TRUE(RunPass(ctx));
        ++passes;
        EXPECT_LE(FaceUp(), upBefore + 1);
        int waited = 0;
        while (ctx.match.ComputersTurn() && ctx.board.turnedCount == 0 && passes < 20'000) {
            ASSERT_TRUE(RunPass(ctx));
            ++passes;
            ++waited;
        }
        if (ctx.board.turnedCount > 0) EXPECT_GE(waited, kComputerPassesPerCard - 2);
        // Escape in its turn: the menu, where it stops; Continue brings its turn back.
        if (ctx.match.ComputersTurn() && ctx.board.turnedCount == 1) {
            rt.PressKey(ScanCode::Escape);
            ASSERT_TRUE(RunPass(ctx));
            ASSERT_EQ(ctx.loop.state, GameState::MainMenu);
            for (int pass = 0; pass < 3 * kComputerPassesPerCard; ++pass) ASSERT_TRUE(RunPass(ctx));
            EXPECT_EQ(ctx.board.turnedCount, 1) << "the computer played behind the menu";
            GoTo(ctx, GameState::Playing);
        }
        while (ctx.board.turnedCount != 0 && passes < 20'000) {
            ASSERT_TRUE(RunPass(ctx));
            ++passes;
        }
    }
    // Whoever was left with only pairs, the computer or the person, the game ends.
    while (ctx.loop.gameInProgress && passes < 40'000) {
        if (!ctx.match.ComputersTurn()) {
            for (int c = 0; c < 4 && ctx.board.turnedCount == 0; ++c)
                for (int r = 0; r < 3; ++r)
                    if (ctx.board.At(c, r).state == CardState::FaceDown) {
                        for (int d = 0; d < 4; ++d)
                            for (int s = 0; s < 3; ++s)
                                if ((d != c || s != r) && ctx.board.At(d, s).state == CardState::FaceDown &&
                                    ctx.board.At(d, s).picture == ctx.board.At(c, r).picture) {
                                    Click({c, r});
                                    Click({d, s});
                                    d = 4;
                                    break;
                                }
                        c = 4;
                        break;
                    }
        }
        ASSERT_TRUE(RunPass(ctx));
        ++passes;
    }
    EXPECT_FALSE(ctx.loop.gameInProgress);
    EXPECT_EQ(ctx.loop.state, GameState::WellDone);
    EXPECT_EQ(ctx.match.pairs[0] + ctx.match.pairs[1], 6);
    EXPECT_GT(ctx.match.pairs[1], 0) << "the computer found none";
}

}  // namespace
}  // namespace tk
