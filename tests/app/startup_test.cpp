#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/preferences.h"
#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "support/scratch_dir.h"
#include "support/test_archive.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// A game folder of its own with a small archive of every asset.
class GameDirTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = testing::FreshTestDir("tk-gamedir");
        testing::WriteStoredArchive((dir / "TinselkinData.tkn").string(), testing::GameAssets());
        // Preferences beside the game win, so nothing outside this folder is read or made.
        ASSERT_TRUE(WriteSettingsFile(dir.string() + "/", Settings{}));
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string GameDir() const { return dir.string() + "/"; }
};

TEST_F(GameDirTest, SubsystemThatCannotStartStopsWithItsNameInTheChosenLanguage) {
    // The language is loaded before the subsystems start, so the message speaks it.
    fs::create_directories(dir / "TinselkinLanguages.tkn");
    std::ofstream(dir / "TinselkinLanguages.tkn" / "en_GB.language", std::ios::binary)
        << "\xEF\xBB\xBF[LANGUAGE FILE]\r\ntLangFileNAME=English\r\n[Error]\r\n"
           "tErrorERROR=Oh no\r\ntErrorSUBSYSTEM=Cannot start\r\n";
    const struct {
        Subsystem failing;
        const char* suffix;
    } cases[] = {{Subsystem::Sprite, "  : Sprite"},
                 {Subsystem::Keyboard, "  : Keyboard"},
                 {Subsystem::Mouse, "  : Mouse"},
                 {Subsystem::Sound, "  : Sound"}};
    for (const auto& c : cases) {
        HeadlessRuntime rt;
        GameContext ctx{rt};
        ctx.paths.gameDir = GameDir();
        rt.failingSubsystems = {c.failing};
        EXPECT_FALSE(StartGameIn(ctx, {}));
        ASSERT_EQ(rt.messageBoxes.size(), 1u);
        EXPECT_EQ(rt.messageBoxes[0].caption, "Tinselkin::Oh no");
        EXPECT_EQ(rt.messageBoxes[0].text, std::string("Cannot start") + c.suffix);
        EXPECT_EQ(rt.releases, 1);
        EXPECT_FALSE(rt.screenOpen);
    }
}

TEST_F(GameDirTest, WithoutLanguageTextsTheMessagesStillSaySomething) {
    HeadlessRuntime rt;
    GameContext ctx{rt};
    ctx.paths.gameDir = GameDir();
    rt.failScreen = true;
    EXPECT_FALSE(StartGameIn(ctx, {}));
    ASSERT_EQ(rt.messageBoxes.size(), 1u);
    EXPECT_EQ(rt.messageBoxes[0].caption, "Tinselkin::Error");
    EXPECT_EQ(rt.messageBoxes[0].text, "The game screen could not be opened.");
    EXPECT_EQ(rt.releases, 1);
    EXPECT_FALSE(rt.windowOpen);
}

TEST_F(GameDirTest, DefaultGameOpensABorderlessDesktopWindowAndStarts) {
    HeadlessRuntime rt;
    rt.desktop = {800, 600};
    GameContext ctx{rt};
    ctx.paths.gameDir = GameDir();
    ASSERT_TRUE(StartGameIn(ctx, {}));
    EXPECT_TRUE(rt.windowBorderless);
    EXPECT_EQ(ctx.screenWidth, 800);
    EXPECT_EQ(ctx.screenHeight, 600);
    EXPECT_TRUE(rt.windowShown);
    EXPECT_EQ(rt.frameRateCap, 60);
    EXPECT_TRUE(rt.filtered);
    EXPECT_EQ(ctx.paths.saveTo, ctx.paths.gameDir);
    EXPECT_TRUE(rt.messageBoxes.empty());
    // Everything loaded, the music playing, the overlay made for the screen.
    EXPECT_EQ(rt.SpriteWidth(kSlotBackground), 800);
    EXPECT_EQ(rt.SpriteWidth(kSlotOverlay), 800);
    EXPECT_EQ(rt.GetSoundStatus(kMusicSound), SoundStatus::Playing);
}

TEST(DiagnosticLogTest, WritesLabelledLinesOnlyWhileOn) {
    const fs::path path = fs::temp_directory_path() / ("tk-log-" + std::to_string(::getpid()) + ".log");
    DiagnosticLog log;
    LogOutcome(log, "Nothing:", true);  // no file: nothing happens
    ASSERT_TRUE(CreateLogFile(log, path.string(), "Tinselkin"));
    LogOutcome(log, "Before:", true);  // created but not enabled
    EnableLogging(log);
    WriteLogLine(log, "[PATHS]");
    LogValue(log, "GameDir:", "/games/");
    LogOutcome(log, "InitSound:", true);
    LogOutcome(log, "Saving screenshot:", false);
    std::string tabs = "x";
    LogTabs(tabs, 0);
    LogTabs(tabs, 3);
    EXPECT_EQ(tabs, "x\t\t\t");
    CloseLogFile(log);
    LogOutcome(log, "After:", true);

    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(path);
    EXPECT_EQ(text.str(),
              "Tinselkin\r\n[PATHS]\r\nGameDir:\t\t/games/\r\nInitSound:\t\tOK\r\n"
              "Saving screenshot:\t\tFAILED\r\n");
    EXPECT_FALSE(CreateLogFile(log, "/nonexistent-dir/x.log", "Tinselkin"));
    EXPECT_FALSE(log.on);
}

}  // namespace
}  // namespace tk
