// Clicks on the SDL runtime: each click is taken where it was made, also when several arrive
// between two passes, as they do when the player clicks quickly or the machine is busy.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/frame_loop.h"
#include "app/screen_flow.h"
#include "app/startup.h"
#include "integration_support.h"
#include "platform/sdl_runtime.h"

namespace tk {
namespace {

class ClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        ctx.current.gameScreen = kWindowed;
        ctx.current.screenMode = "640x360";
        ASSERT_TRUE(StartGame(ctx, {}));
        GoTo(ctx, GameState::MainMenu);
        ASSERT_TRUE(RunPass(ctx));
        DealNewGame(ctx.board, ctx.loop, ctx.random);
        GoTo(ctx, GameState::Playing);
        ASSERT_TRUE(RunPass(ctx));
    }
    void TearDown() override {
        ctx.loop.quitRequested = true;
        RunPass(ctx);
        if (saved.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    }

    // The left button let go over the middle of a card, as the window system reports it.
    static void Release(const CardSlot& card, int size) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = card.x + size / 2;
        e.button.y = card.y + size / 2;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    SdlRuntime rt;
    GameContext ctx{rt};
    integration::ScratchDir home;
    std::string saved;
};

TEST_F(ClickTest, TwoClicksBetweenTwoPassesTurnTheTwoCardsClicked) {
    const CardSlot& first = ctx.board.At(2, 1);
    // Two different pictures: a pair found by chance would start to fade in the same pass.
    const CardSlot& second =
        ctx.board.At(5, 4).picture != first.picture ? ctx.board.At(5, 4) : ctx.board.At(5, 3);
    ASSERT_NE(first.picture, second.picture);
    ASSERT_EQ(first.state, CardState::FaceDown);
    ASSERT_EQ(second.state, CardState::FaceDown);
    Release(first, ctx.board.cardSize);
    Release(second, ctx.board.cardSize);
    // The pass's own reading of the queue (at the flip and the keys) takes both in at once.
    rt.PollKeyboard();
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(first.state, CardState::FaceUp);
    EXPECT_EQ(second.state, CardState::FaceUp);
    EXPECT_EQ(ctx.board.turnedCount, 2);
    EXPECT_EQ(ctx.board.moves, 1);
}

}  // namespace
}  // namespace tk
