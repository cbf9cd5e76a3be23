// The game started for real on the SDL runtime, in a 640 x 360 window on the dummy video driver:
// start-up, a few passes of the frame loop, screenshots, and the quit.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "core/sprite_slot.h"
#include "integration_support.h"
#include "platform/diagnostic_log.h"
#include "platform/png_codec.h"
#include "platform/sdl_runtime.h"

namespace tk {
namespace {

constexpr int kPasses = 5;

class SdlStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        ASSERT_FALSE(home.path().empty());
        // A first run: the game settles its user folder, and saves there at quit, in a scratch home.
        saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        ctx.current.gameScreen = kWindowed;
        ctx.current.screenMode = "640x360";
    }
    void TearDown() override {
        if (saved.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    }

    // Starts the game with the studio splash in one colour and runs a few passes.
    void StartAndRun() {
        ASSERT_TRUE(StartGame(ctx, {}));
        ASSERT_EQ(ctx.screenWidth, 640);
        ASSERT_EQ(ctx.screenHeight, 360);
        ASSERT_TRUE(rt.CreateSprite(kSlotStudioLogo, BlankImage(640, 360, 30, 160, 90), true));
        for (int pass = 0; pass < kPasses; ++pass) ASSERT_TRUE(RunPass(ctx)) << "pass " << pass;
        ASSERT_EQ(ctx.loop.state, GameState::StudioSplash);
    }

    void Quit() {
        ctx.loop.quitRequested = true;
        EXPECT_FALSE(RunPass(ctx));
        EXPECT_FALSE(rt.ScreenActive());
    }

    static bool StartsWith(const std::string& text, const std::string& start) {
        return text.compare(0, start.size(), start) == 0;
    }
    static bool EndsWith(const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    SdlRuntime rt;
    GameContext ctx{rt};
    integration::ScratchDir dir;
    integration::ScratchDir home;
    std::string saved;
};

TEST_F(SdlStartupTest, WindowedGameRunsAndSavesAScreenshotOfTheFrame) {
    StartAndRun();
    EXPECT_TRUE(rt.ScreenActive());

    ctx.paths.saveTo = dir.WithSlash();
    TakeScreenshot(ctx);
    const std::vector<std::string> files = dir.FileNames();
    ASSERT_EQ(files.size(), 1u) << "want exactly one screenshot and nothing left over";
    EXPECT_TRUE(StartsWith(files[0], "Tinselkin ")) << files[0];
    EXPECT_TRUE(EndsWith(files[0], ".png")) << files[0];

    const Image shot = DecodePng(integration::ReadBytes(dir.path() / files[0]));
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 360);
    // The splash the pass drew fills the picture, corner to corner.
    for (const std::size_t pixel :
         {std::size_t{0}, std::size_t{640 * 360 - 1}, std::size_t{640 * 180 + 320}}) {
        EXPECT_EQ(shot.rgba[pixel * 4], 30) << "pixel " << pixel;
        EXPECT_EQ(shot.rgba[pixel * 4 + 1], 160) << "pixel " << pixel;
        EXPECT_EQ(shot.rgba[pixel * 4 + 2], 90) << "pixel " << pixel;
    }

    EXPECT_TRUE(RunPass(ctx));
    Quit();
}

TEST_F(SdlStartupTest, ScreenshotIntoAMissingDirectoryIsLoggedAndTheGameGoesOn) {
    const std::string logPath = (dir.path() / "game.log").string();
    ASSERT_TRUE(CreateLogFile(ctx.log, logPath, "Tinselkin"));
    EnableLogging(ctx.log);
    StartAndRun();

    ctx.paths.saveTo = dir.WithSlash() + "missing/";
    TakeScreenshot(ctx);
    for (int pass = 0; pass < kPasses; ++pass) ASSERT_TRUE(RunPass(ctx)) << "pass " << pass;
    EXPECT_TRUE(rt.ScreenActive());
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"game.log"});

    Quit();  // releasing the runtime closes the log, which puts it all on disk
    const std::vector<std::uint8_t> bytes = integration::ReadBytes(logPath);
    const std::string log(bytes.begin(), bytes.end());
    EXPECT_NE(log.find("Opening screen (Windowed):\t\tOK\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\nSaving screenshot:\t\tFAILED\r\n"), std::string::npos) << log;
}

// The display starts without an input method for the player's language (the game never reads
// typed text), and the player's own locale setting is in the environment again afterwards,
// whether there was one or not.
TEST(SdlDisplayStartTest, ThePlayersLocaleSettingIsAsItWasAfterwards) {
    const char* before = std::getenv("LC_ALL");
    const std::string kept = before ? before : "";
    for (const char* setting : {static_cast<const char*>(nullptr), "de_DE.UTF-8"}) {
        SCOPED_TRACE(setting ? setting : "no LC_ALL");
        if (setting)
            ::setenv("LC_ALL", setting, 1);
        else
            ::unsetenv("LC_ALL");
        SdlRuntime rt;
        ASSERT_TRUE(rt.InitSubsystem(Subsystem::Sprite));
        const char* after = std::getenv("LC_ALL");
        EXPECT_EQ(after ? std::string(after) : "(unset)", setting ? std::string(setting) : "(unset)");
    }
    if (before)
        ::setenv("LC_ALL", kept.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}
}  // namespace
}  // namespace tk
