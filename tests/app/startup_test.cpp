#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/frame_loop.h"
#include "app/preferences.h"
#include "content/asset_loading.h"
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

// No language pack: the game's built-in English says what went wrong.
TEST_F(GameDirTest, WithoutLanguageTextsTheMessagesStillSaySomething) {
    HeadlessRuntime rt;
    GameContext ctx{rt};
    ctx.paths.gameDir = GameDir();
    rt.failScreen = true;
    EXPECT_FALSE(StartGameIn(ctx, {}));
    ASSERT_EQ(rt.messageBoxes.size(), 1u);
    EXPECT_EQ(rt.messageBoxes[0].caption, "Tinselkin::Error");
    EXPECT_EQ(rt.messageBoxes[0].text,
              "The screen could not be opened. Please check your graphics driver and display settings.");
    EXPECT_EQ(rt.releases, 1);
    EXPECT_FALSE(rt.windowOpen);
}

TEST_F(GameDirTest, DefaultGameOpensABorderlessDesktopWindowAndStarts) {
    HeadlessRuntime rt;
    rt.desktop = {800, 600};
    GameContext ctx{rt};
    ctx.paths.gameDir = GameDir();
    const int listingsBefore = DataArchiveListings();
    ASSERT_TRUE(StartGameIn(ctx, {}));
    // The data archive was walked once for the music, the logo, the effects and the pictures.
    EXPECT_EQ(DataArchiveListings() - listingsBefore, 1);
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

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The studio's splash is on the screen before the other pictures load, so a picture missing
// after it stops the game over the splash; the log names the first that failed, in loading
// order, and says the logo loaded in its place. Without the logo nothing shows before the stop.
TEST_F(GameDirTest, TheStudioSplashShowsBeforeTheOtherPicturesLoad) {
    const struct {
        const char* missing;  // nothing missing when empty
        bool starts;
        int flipsAtStart;
        const char* failedLine;  // the log's line for the entry that stopped the game
    } cases[] = {
        {"", true, 1, nullptr},
        {"card05.png", false, 1, "Load asset (card05.png):\t\tFAILED"},
        {"background.jpg", false, 1, "Load asset (background.jpg):\t\tFAILED"},
        {"logo qgs.png", false, 0, "Load asset (logo qgs.png):\t\tFAILED"},
        {"music.ogg", false, 0, "Load asset (music.ogg):\t\tFAILED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("missing: ") + c.missing);
        testing::ArchiveEntries entries = testing::GameAssets();
        std::erase_if(entries, [&c](const auto& entry) { return entry.first == c.missing; });
        testing::WriteStoredArchive((dir / "TinselkinData.tkn").string(), entries);
        HeadlessRuntime rt;
        rt.desktop = {640, 360};
        GameContext ctx{rt};
        ctx.paths.gameDir = GameDir();
        EXPECT_EQ(StartGameIn(ctx, {"/LOG"}), c.starts);
        EXPECT_EQ(rt.flips, c.flipsAtStart);
        if (c.flipsAtStart > 0) {
            // That one frame was the studio's logo over the whole screen.
            ASSERT_FALSE(rt.draws.empty());
            EXPECT_EQ(rt.draws.front().slot, kSlotStudioLogo);
            EXPECT_EQ(rt.draws.front().width, 640);
        }
        EXPECT_EQ(rt.messageBoxes.size(), c.starts ? 0u : 1u);
        if (c.starts) {
            EXPECT_EQ(rt.SpriteWidth(kSlotStudioLogo), 640);
            rt.quitSignal = true;
            EXPECT_FALSE(RunPass(ctx));
        }
        const fs::path log = dir / "Log 2017-12-24--18-05-09.log";
        const std::string logText = ReadText(log);
        fs::remove(log);
        if (c.failedLine) {
            EXPECT_NE(logText.find(std::string(c.failedLine) + "\r\n"), std::string::npos) << logText;
            continue;
        }
        // Every picture's line, each once: the logo's last, where it always came.
        const std::size_t logoLine = logText.find("Load asset (logo qgs.png):\t\tOK\r\n");
        ASSERT_NE(logoLine, std::string::npos) << logText;
        EXPECT_EQ(logText.find("Load asset (logo qgs.png):", logoLine + 1), std::string::npos);
        EXPECT_LT(logText.find("Load asset (logo tk.png):\t\tOK\r\n"), logoLine);
    }
}

// Settings that could never open a screen no longer stop every start: the game opens the default
// borderless window over the desktop (or a window the display can hold), says why in the log,
// and the quit saves what worked, so the next start is an ordinary one.
TEST_F(GameDirTest, SettingsThatCannotOpenAScreenAreMendedAndSavedAtQuit) {
    enum Fails { Nothing, FullScreen, FramedWindow };
    const struct {
        const char* gameScreen;
        const char* screenMode;
        Fails fails;
        int opened;  // the game screen that opened, at the size below
        int width, height;
        const char* savedScreenMode;
        const char* logLine;
    } cases[] = {
        {"7", "1280x720", Nothing, kBorderless, 1600, 900, "1280x720",
         "Screen fallback (Borderless):\t\tGameScreen = 7"},
        {"-1", "800x600", Nothing, kBorderless, 1600, 900, "800x600",
         "Screen fallback (Borderless):\t\tGameScreen = -1"},
        {"1", "0x0", Nothing, kBorderless, 1600, 900, "1280x720",
         "Screen fallback (Borderless):\t\tScreenMode = 0x0"},
        {"1", "1280x", Nothing, kBorderless, 1600, 900, "1280x720",
         "Screen fallback (Borderless):\t\tScreenMode = 1280x"},
        {"1", "-5x-5", Nothing, kBorderless, 1600, 900, "1280x720",
         "Screen fallback (Borderless):\t\tScreenMode = -5x-5"},
        {"1", "garbage", Nothing, kBorderless, 1600, 900, "1280x720",
         "Screen fallback (Borderless):\t\tScreenMode = garbage"},
        {"2", "x", Nothing, kBorderless, 1600, 900, "1280x720", "Window size replaced:\t\tx -> 1280x720"},
        // Larger than any mode: the largest mode, wherever it stands in the display's list.
        {"1", "16384x16384", Nothing, kWindowed, 1600, 900, "1600x900",
         "Window size clamped:\t\t16384x16384 -> 1600x900"},
        {"1", "1024x16384", Nothing, kWindowed, 1600, 900, "1600x900",
         "Window size clamped:\t\t1024x16384 -> 1600x900"},
        // Away from a window the size is no window's: it is kept for the next window, not this display.
        {"2", "1920x1080", Nothing, kBorderless, 1600, 900, "1920x1080",
         "Opening screen (Borderless):\t\tOK"},
        {"0", "16384x16384", Nothing, kFullScreen, 1600, 900, "16384x16384",
         "Opening screen (Fullscreen):\t\tOK"},
        {"0", "1280x720", FullScreen, kBorderless, 1600, 900, "1280x720",
         "Screen fallback (Borderless):\t\tFullscreen screen did not open"},
        {"1", "1280x720", FramedWindow, kBorderless, 1600, 900, "1280x720",
         "Screen fallback (Borderless):\t\tWindowed screen did not open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("GameScreen = ") + c.gameScreen + ", ScreenMode = " + c.screenMode);
        std::ofstream(dir / kPreferencesFileName, std::ios::binary)
            << "[Settings]\r\nLanguage = en_GB\r\nGameScreen = " << c.gameScreen
            << "\r\nScreenMode = " << c.screenMode << "\r\n";
        HeadlessRuntime rt;
        rt.desktop = {1600, 900};
        rt.displayModes = {{1280, 720}, {1600, 900}, {1024, 768}};
        rt.failFullScreen = c.fails == FullScreen;
        rt.failFramedWindow = c.fails == FramedWindow;
        GameContext ctx{rt};
        ctx.paths.gameDir = GameDir();
        ASSERT_TRUE(StartGameIn(ctx, {"/LOG"}));
        EXPECT_TRUE(rt.messageBoxes.empty());
        EXPECT_EQ(rt.fullScreen, c.opened == kFullScreen);
        EXPECT_EQ(rt.windowBorderless, c.opened == kBorderless);
        EXPECT_EQ(rt.Screen().width, c.width);
        EXPECT_EQ(rt.Screen().height, c.height);
        EXPECT_EQ(rt.SpriteWidth(kSlotBackground), c.width);
        // The board is laid out for the screen that opened.
        Board expected = ctx.board;
        ComputeBoardGeometry(expected, c.width, c.height);
        EXPECT_EQ(ctx.board.cardSize, expected.cardSize);
        EXPECT_EQ(ctx.board.left, expected.left);

        rt.quitSignal = true;
        EXPECT_FALSE(RunPass(ctx));
        const std::string saved = ReadText(dir / kPreferencesFileName);
        EXPECT_NE(saved.find("GameScreen = " + std::to_string(c.opened) + "\r\n"), std::string::npos)
            << saved;
        EXPECT_NE(saved.find(std::string("ScreenMode = ") + c.savedScreenMode + "\r\n"), std::string::npos)
            << saved;
        const fs::path log = dir / "Log 2017-12-24--18-05-09.log";
        const std::string logText = ReadText(log);
        EXPECT_NE(logText.find(std::string(c.logLine) + "\r\n"), std::string::npos) << logText;
        fs::remove(log);
    }
}

TEST_F(GameDirTest, AskedToEndWhileStartingQuitsInOrderBeforeAnyScreenShows) {
    HeadlessRuntime rt;
    GameContext ctx{rt};
    ctx.paths.gameDir = GameDir();
    rt.quitSignal = true;
    EXPECT_FALSE(StartGameIn(ctx, {}));
    EXPECT_TRUE(rt.messageBoxes.empty());
    EXPECT_EQ(rt.releases, 1);
    EXPECT_FALSE(rt.windowOpen);
    EXPECT_FALSE(rt.screenOpen);
    // The settings in force were saved: the file beside the game now names the language chosen.
    EXPECT_NE(ReadText(dir / kPreferencesFileName).find("Language = en_GB\r\n"), std::string::npos);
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
    // A folder's name with a newline and an escape in it stays on its line, and shows them.
    LogValue(log, "UserDir:", "/home/x\nGameDir:\t\t\x1B[31m/");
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
              "Tinselkin\r\n[PATHS]\r\nGameDir:\t\t/games/\r\nUserDir:\t\t/home/"
              "x\\x0AGameDir:\\x09\\x09\\x1B[31m/\r\n"
              "InitSound:\t\tOK\r\n"
              "Saving screenshot:\t\tFAILED\r\n");
    EXPECT_FALSE(CreateLogFile(log, "/nonexistent-dir/x.log", "Tinselkin"));
    EXPECT_FALSE(log.on);
}

}  // namespace
}  // namespace tk
