// A game controller on the SDL runtime: SDL's virtual joystick, plugged in as a pad while the game
// runs on the dummy video driver, moves the focus and turns a card; unplugged and plugged in again,
// it is dropped and taken up again.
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

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(home.path().empty());
        saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        // The dummy driver's window never has the keyboard, and SDL drops pad input for a game
        // in the background unless told otherwise.
        ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        ctx.current.gameScreen = kWindowed;
        ctx.current.screenMode = "640x360";
        ASSERT_TRUE(StartGame(ctx, {}));
        GoTo(ctx, GameState::MainMenu);
        ASSERT_TRUE(RunPass(ctx));
    }
    void TearDown() override {
        if (pad) SDL_JoystickClose(pad);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        ctx.loop.quitRequested = true;
        RunPass(ctx);
        ::unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
        if (saved.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    }

    // Plugs in a pad with every standard button and axis, and lets the game see it.
    void PlugIn() {
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(device));
        pad = SDL_JoystickOpen(device);  // our own handle, to work its buttons
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        ASSERT_TRUE(RunPass(ctx));
    }
    void Unplug() {
        SDL_JoystickClose(pad);
        pad = nullptr;
        ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
        device = -1;
        ASSERT_TRUE(RunPass(ctx));
    }

    // Held down for this many passes, then let go for one.
    void Hold(SDL_GameControllerButton button, int passes) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, button, 1), 0);
        for (int pass = 0; pass < passes; ++pass) ASSERT_TRUE(RunPass(ctx));
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, button, 0), 0);
        ASSERT_TRUE(RunPass(ctx));
    }
    void Tap(SDL_GameControllerButton button) { Hold(button, 1); }

    SdlRuntime rt;
    GameContext ctx{rt};
    integration::ScratchDir home;
    std::string saved;
    int device = -1;
    SDL_Joystick* pad = nullptr;
};

TEST_F(GamepadTest, PadMovesTheFocusTurnsACardAndComesAndGoes) {
    PlugIn();
    Tap(SDL_CONTROLLER_BUTTON_A);  // New Game, where the menu's focus starts
    ASSERT_EQ(ctx.loop.state, GameState::Playing);
    EXPECT_TRUE(ctx.focus.shown);

    Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(ctx.focus.place.column, 1);
    Tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(ctx.board.At(1, 0).state, CardState::FaceUp);
    EXPECT_EQ(ctx.board.turnedCount, 1);

    // Held, a direction repeats: once at once, then after the delay and every so many passes.
    Hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadRepeatDelayPolls + kPadRepeatEveryPolls);
    EXPECT_EQ(ctx.focus.place.row, 3);
    EXPECT_EQ(ctx.focus.place.column, 1);

    // The left stick pushed right, and back to the middle.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000), 0);
    ASSERT_TRUE(RunPass(ctx));
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0), 0);
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(ctx.focus.place.column, 2);
    EXPECT_EQ(ctx.focus.place.row, 3);

    Tap(SDL_CONTROLLER_BUTTON_START);  // the menu, over the game
    ASSERT_EQ(ctx.loop.state, GameState::MainMenu);

    // Unplugged, the game plays on; plugged in again, A continues the game on Continue.
    Unplug();
    for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(RunPass(ctx));
    PlugIn();
    Tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(ctx.loop.state, GameState::Playing);
    EXPECT_EQ(ctx.board.At(1, 0).state, CardState::FaceUp);
    Tap(SDL_CONTROLLER_BUTTON_B);  // B is Escape
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
}

}  // namespace
}  // namespace tk
