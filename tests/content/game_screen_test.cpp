#include "content/game_screen.h"

#include <gtest/gtest.h>

#include "platform/headless_runtime.h"

namespace tk {
namespace {

TEST(ScreenModeTest, ReadsWidthAndHeightLeniently) {
    const struct {
        const char* text;
        int width, height;
    } cases[] = {
        {"1280x720", 1280, 720},     {"1600x900x32", 1600, 900}, {" \t800x\t 600", 800, 600},
        {"+640x-480", 640, -480},    {"1024", 1024, 0},          {"x768", 0, 768},
        {"abcxdef", 0, 0},           {"", 0, 0},                 {"99999999999x5", 2147483647, 5},
        {"1280 x 720", 1280, 720},
    };
    for (const auto& c : cases) {
        int w = -1, h = -1;
        ParseScreenMode(c.text, w, h);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
}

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
    ctx.current.gameScreen = 3;
    EXPECT_FALSE(OpenGameScreen(ctx));
    rt.failWindow = true;
    ctx.current.gameScreen = kWindowed;
    EXPECT_FALSE(OpenGameScreen(ctx));
}

}  // namespace
}  // namespace tk
