/*
 * Checks how a width-by-height setting is parsed, how the chosen kind of screen gets its size and
 * is opened, and how a change at run time recovers when an opening fails. The tests run on
 * HeadlessRuntime, whose fields tell what was opened and whose fail switches make openings fail.
 * Settings go into ctx.current, SettleScreenSize turns them into ctx.screenWidth and
 * ctx.screenHeight, and OpenGameScreen then opens the screen at that size.
 */
#include "content/game_screen.h"

#include <gtest/gtest.h>

#include "app/screen_build.h"
#include "platform/headless_runtime.h"

namespace tk {
namespace {

// Reading never fails: a part that is missing or has no digits gives 0, a third part is ignored,
// spaces around the numbers are skipped, signs are kept, and a number too large for an int stops
// at 2147483647.
TEST(ScreenModeTest, ReadsWidthAndHeightLeniently) {
    const struct {
        const char* text;
        int width, height;
    } cases[] = {
        {"1280x720", 1280, 720},
        {"1600x900x32", 1600, 900},
        {" \t800x\t 600", 800, 600},
        {"+640x-480", 640, -480},
        {"1024", 1024, 0},
        {"x768", 0, 768},
        {"abcxdef", 0, 0},
        {"", 0, 0},
        {"99999999999x5", 2147483647, 5},
        {"1280 x 720", 1280, 720},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows an output that was never written, even in the cases that expect
        // 0.
        int w = -1, h = -1;
        ParseScreenMode(c.text, w, h);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
}

// Only the framed window takes its size from screenMode. The other two choices cover the 1920 x
// 1080 display and ignore the 1600x900 set here.
TEST(GameScreenTest, OpensTheChosenScreenAtTheSettledSize) {
    struct Case {
        int gameScreen;
        bool window, borderless, full;
        int width, height;
    };
    const Case cases[] = {
        {kFullScreen, false, false, true, 1920, 1080},
        {kWindowed, true, false, false, 1600, 900},
        {kBorderless, true, true, false, 1920, 1080},
    };
    for (const Case& c : cases) {
        HeadlessRuntime rt;
        GameContext ctx{rt};
        ctx.current.gameScreen = c.gameScreen;
        ctx.current.screenMode = "1600x900";
        SettleScreenSize(ctx);
        EXPECT_EQ(ctx.screenWidth, c.width);
        EXPECT_EQ(ctx.screenHeight, c.height);
        ASSERT_TRUE(OpenGameScreen(ctx));
        EXPECT_EQ(rt.windowOpen, c.window);
        EXPECT_EQ(rt.windowBorderless, c.borderless);
        EXPECT_EQ(rt.fullScreen, c.full);
        EXPECT_EQ(rt.Screen().width, c.width);
        EXPECT_EQ(rt.windowTitle, "Tinselkin 1.0.0.3 - Marrowbeck Interactive (www.marrowbeck.example)");
    }
    HeadlessRuntime rt;
    GameContext ctx{rt};
    // No screen has this number, and no failure is switched on yet, so the refusal comes from the
    // choice alone.
    ctx.current.gameScreen = 3;
    EXPECT_FALSE(OpenGameScreen(ctx));
    rt.failWindow = true;
    ctx.current.gameScreen = kWindowed;
    EXPECT_FALSE(OpenGameScreen(ctx));
}

// Applying the settings at run time follows the start-up rules: a window larger than the display
// is clamped, and a screen that will not open gives way to the borderless window over the desktop
// instead of ending the game. Ordinary changes are as before.
TEST(GameScreenTest, ReopeningMendsAndFallsBackLikeStartUp) {
    enum Fails { Nothing, FullScreen, FramedWindow, Everything };
    struct Case {
        int from;
        int to;
        const char* size;
        Fails fails;
        Reopen result;
        int opened;
        int width, height;
        const char* screenMode;  // in force afterwards
    };
    const Case cases[] = {
        {kBorderless, kWindowed, "1024x768", Nothing, Reopen::Reopened, kWindowed, 1024, 768, "1024x768"},
        {kWindowed, kFullScreen, "1024x768", Nothing, Reopen::Reopened, kFullScreen, 1920, 1080, "1024x768"},
        {kBorderless, kWindowed, "16384x16384", Nothing, Reopen::Reopened, kWindowed, 1920, 1080,
         "1920x1080"},
        {kBorderless, kFullScreen, "1280x720", FullScreen, Reopen::Reopened, kBorderless, 1920, 1080,
         "1280x720"},
        {kFullScreen, kWindowed, "1280x720", FramedWindow, Reopen::Reopened, kBorderless, 1920, 1080,
         "1280x720"},
        {kBorderless, kWindowed, "1280x720", Everything, Reopen::Failed, -1, 0, 0, "1280x720"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " " + c.size);
        HeadlessRuntime rt;
        GameContext ctx{rt};
        ctx.current.gameScreen = c.from;
        SettleScreenSize(ctx);
        // The first screen opens with all the switches off. They are set only afterwards, so that
        // just the reopening meets them.
        ASSERT_TRUE(OpenGameScreen(ctx));
        rt.failFullScreen = c.fails == FullScreen;
        rt.failFramedWindow = c.fails == FramedWindow;
        // With the borderless window failing too, nothing is left to fall back to, which is the
        // one case that reports Failed.
        rt.failWindow = rt.failScreen = c.fails == Everything;
        EXPECT_EQ(ReopenGameScreen(ctx, c.to, c.size), c.result);
        // Falling back is silent; only a complete failure shows a message box.
        EXPECT_EQ(rt.messageBoxes.size(), c.result == Reopen::Failed ? 1u : 0u);
        // Checked before failed cases are skipped, as the size asked for stays in the settings
        // even then. Clamping rewrites it (16384x16384 becomes 1920x1080), but a fallback does
        // not: 1280x720 stays although the borderless window is 1920 x 1080.
        EXPECT_EQ(ctx.current.screenMode, c.screenMode);
        if (c.result == Reopen::Failed) continue;
        EXPECT_EQ(ctx.current.gameScreen, c.opened);
        EXPECT_EQ(rt.fullScreen, c.opened == kFullScreen);
        EXPECT_EQ(rt.windowBorderless, c.opened == kBorderless);
        EXPECT_EQ(rt.Screen().width, c.width);
        EXPECT_EQ(rt.Screen().height, c.height);
        EXPECT_EQ(ctx.screenWidth, c.width);
    }
}

}  // namespace
}  // namespace tk
