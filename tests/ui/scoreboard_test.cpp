// The players beside the board: where each one stands on every screen size, what the board gives
// up for them, and how whose turn it is stands out.
#include "ui/scoreboard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/match.h"
#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "text_test_support.h"

namespace tk {
namespace {

// Seats players on a headless screen of a chosen size so that the scoreboard's layout can be
// compared with the board's. One context serves all calls to Seat within a test, which lets a test
// go through many screens and games.
class ScoreboardTest : public ::testing::Test {
protected:
    HeadlessRuntime rt;
    GameContext ctx{rt};

    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so no name is measured
        // without a font.
        ASSERT_TRUE(LoadMenuFonts(ctx));
        ctx.texts = testing_support::English();
        // Set over the English texts so that the names are known here. %1 takes the seat's number
        // counted from one: seat 1 is "Player 2".
        ctx.texts["tPlayersPLAYER"] = "Player %1";
        ctx.texts["tPlayersCOMPUTER"] = "Computer";
        ctx.texts["tPlayersPAIRS"] = "Pairs: %1";
    }

    // A game of `people` and the computer at `opponent` dealt on a screen, as New Game seats it.
    void Seat(int w, int h, int boardSize, int people, int opponent) {
        // The previous call's screen goes first, then the window and its screen open at the new
        // size. The sprites are created after that, for the screen that will show them.
        rt.CloseScreen();
        ctx.screenWidth = w;
        ctx.screenHeight = h;
        ASSERT_TRUE(rt.OpenWindow(w, h, "t", false));
        ASSERT_TRUE(rt.OpenWindowScreen());
        for (int slot = kSlotFirstCardFace; slot <= kSlotLastCardFace; ++slot)
            ASSERT_TRUE(rt.CreateSprite(slot, BlankImage(8, 8, 90, 90, 90), true));
        FillBoard(ctx.board, kBoardShapes[boardSize]);
        // The players are set before LayBoard, because the board may have to shrink its cards to
        // leave them a margin. In the other order it would be laid out for the players of the
        // previous call.
        SetPlayers(ctx.match, people, opponent);
        LayBoard(ctx);
        DealNewGame(ctx.board, ctx.loop, ctx.random, &ctx.match);
        BuildScoreboard(ctx);
    }
};

// The ranges are half open, so touching is no overlap: Overlap(0, 10, 10, 5) is false because 10 <
// 10 fails, while Overlap(0, 10, 9, 5) is true. Two boxes cover each other only if this holds on
// both axes.
bool Overlap(int ax, int aw, int bx, int bw) {
    return ax < bx + bw && bx < ax + aw;
}

TEST_F(ScoreboardTest, EachPlayerStandsInAMarginBesideTheBoardAndASoloGameShowsNone) {
    const struct {
        int w, h;
    } screens[] = {{1280, 720}, {1920, 1080}, {800, 600}, {1280, 1024}, {3840, 2160}, {1366, 768}};
    const struct {
        int boardSize, people, opponent;
    } games[] = {{kBoardLarge, 1, kNoOpponent},
                 {kBoardLarge, 4, kOpponentHard},
                 {kBoardSmall, 2, kNoOpponent},
                 {kBoardMedium, 1, kOpponentEasy},
                 {kBoardLarge, 3, kNoOpponent}};
    for (const auto& s : screens) {
        // One person on the large board gives the card size this screen allows when no margin has
        // to be kept. The games below are measured against it.
        Seat(s.w, s.h, kBoardLarge, 1, kNoOpponent);
        const int soloCard = ctx.board.cardSize;
        for (const auto& g : games) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + ", board " +
                         std::to_string(g.boardSize) + ", " + std::to_string(g.people) +
                         " people, computer " + std::to_string(g.opponent));
            Seat(s.w, s.h, g.boardSize, g.people, g.opponent);
            const std::vector<ScoreEntry> entries = ScoreboardLayout(ctx);
            const int players = ctx.match.Players();
            ASSERT_EQ(entries.size(), players > 1 ? static_cast<std::size_t>(players) : 0u);
            const Board& board = ctx.board;
            // Half a gap belongs to each side of a card, so the board's area begins half a gap
            // before the first card and is as wide as its columns times card plus gap.
            const int boardLeft = board.left - kCardGap / 2;
            const int boardWidth = board.shape.columns * (board.cardSize + kCardGap);
            // A solo game keeps today's board; a larger margin than the scoreboard needs keeps it too.
            if (players == 1 || (s.w - 8 * (soloCard + kCardGap)) / 2 >= kScoreboardMargin)
                EXPECT_EQ(board.cardSize, soloCard);
            EXPECT_GE(boardLeft, 0);
            EXPECT_LE(boardLeft + boardWidth, s.w);
            // For the side check below: five players give (5 + 1) / 2 = 3, so seats 0 to 2 stand
            // on the left and seats 3 and 4 on the right. Two players stand one on each side.
            for (const ScoreEntry& e : entries) {
                SCOPED_TRACE("seat " + std::to_string(e.seat));
                EXPECT_GE(e.x, 0);
                EXPECT_GE(e.y, 0);
                EXPECT_LE(e.x + e.width, s.w);
                EXPECT_LE(e.y + e.height, s.h);
                EXPECT_FALSE(Overlap(e.x, e.width, boardLeft, boardWidth)) << "the box covers the board";
                // The first half (the larger when odd) on the left, the rest on the right.
                EXPECT_EQ(e.x + e.width <= boardLeft, e.seat < (players + 1) / 2);
                // The name's width depends on its text, so the sprite itself is measured against
                // the box.
                EXPECT_LE(rt.SpriteWidth(kSlotFirstPlayerName + e.seat), e.width);
                for (const ScoreEntry& other : entries)
                    if (other.seat != e.seat)
                        EXPECT_FALSE(Overlap(e.x, e.width, other.x, other.width) &&
                                     Overlap(e.y, e.height, other.y, other.height));
            }
        }
    }
}

TEST_F(ScoreboardTest, WhoseTurnItIsIsFramedAndLitTheOthersDimmed) {
    Seat(1280, 720, kBoardMedium, 2, kOpponentHard);
    // Seats 0 and 1 are people and seat 2 is the computer, so this gives the turn to the second
    // person.
    ctx.match.turn = 1;
    const std::vector<ScoreEntry> entries = ScoreboardLayout(ctx);
    ASSERT_EQ(entries.size(), 3u);
    for (const bool inProgress : {true, false}) {
        ctx.loop.gameInProgress = inProgress;
        // Draws pile up in the runtime; without this the second pass would count the first pass's
        // frame again.
        rt.ClearDraws();
        DrawScoreboard(ctx);
        int framed = 0;
        for (const DrawCall& d : rt.draws) {
            if (d.slot == kSlotScoreBoxTurn) {
                ++framed;
                EXPECT_EQ(d.x, entries[1].x);
                EXPECT_EQ(d.y, entries[1].y);
            }
            // Each seat's token: the second person's star, and the computer's nutcracker.
            for (const ScoreEntry& e : entries) {
                // The people's tokens start at index 0 and the computer's is at kMostPeople
                // however many people play, so seat 2 cannot be used as the index here.
                const int token = kSlotFirstCardFace + kPlayerTokens[e.seat == 2 ? kMostPeople : e.seat];
                if (d.slot == token && d.x > e.x && d.x < e.x + e.width && d.y > e.y &&
                    d.y < e.y + e.height) {
                    // The comparison works both ways: the seat on turn has to be opaque and the
                    // others must not be. Without a game in progress no seat is lit.
                    const bool lit = inProgress && e.seat == 1;
                    EXPECT_EQ(d.opacity == kOpaque, lit) << "seat " << e.seat;
                    EXPECT_EQ(d.width, e.token);
                }
            }
        }
        // Only a game in progress has a turn to show.
        EXPECT_EQ(framed, inProgress ? 1 : 0);
    }
    EXPECT_EQ(PlayerName(ctx, 1), "Player 2");
    EXPECT_EQ(PlayerName(ctx, 2), "Computer");
}

}  // namespace
}  // namespace tk
