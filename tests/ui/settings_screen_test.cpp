/*
 * Tests the settings screen from the list of window sizes up to a whole started game. SettingsTest
 * writes a game folder, starts the game from it and clicks the screen's entries; arrows and boxes
 * change ctx.pending, OK carries that over to ctx.current, and Cancel puts pending back to what is
 * in force. The tests then look at what OK had to redo, from the headless runtime's sprites,
 * sounds and window and from the load lines counted in the log. Clicks need a settings screen that
 * has been entered first, because entering fills the pending values.
 */
#include "ui/settings_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/frame_loop.h"
#include "app/preferences.h"
#include "app/screen_flow.h"
#include "app/startup.h"
#include "content/game_screen.h"
#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "support/scratch_dir.h"
#include "support/test_archive.h"
#include "ui/main_menu.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// Sizes narrower than 1024 are dropped whatever their height, so 1023 x 900 goes, and the doubled
// 1280 x 720 is listed once. The order is that of the text, not of the numbers: "1280x1024" comes
// before "1280x720" because '1' sorts before '7'.
TEST(ScreenModeListTest, OneEntryPerSizeFromTheWideModesInCharacterOrder) {
    const std::vector<Size> modes = {{800, 600},   {1024, 768}, {1280, 720}, {1280, 720},
                                     {1280, 1024}, {1023, 900}, {1920, 1080}};
    EXPECT_EQ(ScreenModeList(modes),
              (std::vector<std::string>{"1024x768", "1280x1024", "1280x720", "1920x1080"}));
    EXPECT_TRUE(ScreenModeList({}).empty());
    EXPECT_EQ(ScreenModeIndex({"1024x768", "1280x720"}, "1280x720"), 1);
    // A size that is not in the list gives row 0, so the result can be used as an index for a list
    // that has entries.
    EXPECT_EQ(ScreenModeIndex({"1024x768", "1280x720"}, "1600x900"), 0);
}

// A window size the display does not list (a desktop that changed, a size written by hand) is
// offered among the others, so that the row shows the size OK applies; one it lists is not doubled.
TEST(ScreenModeListTest, TheWindowSizeInForceIsOfferedWhereTheDisplayLacksIt) {
    HeadlessRuntime rt;
    GameContext ctx{rt};
    struct Case {
        const char* mode;
        std::vector<std::string> offered;
    };
    // A size that is lacking goes in at its sorted place, one already listed changes nothing, and
    // text that is no size is not offered.
    const Case cases[] = {
        {"1280x720", {"1024x768", "1280x720", "1920x1080"}},
        {"1024x768", {"1024x768", "1920x1080"}},
        {"garbage", {"1024x768", "1920x1080"}},
    };
    for (const Case& c : cases) {
        // OfferTheWindowSize adds to the list in place, so each case starts from a new one.
        ctx.screenModes = {"1024x768", "1920x1080"};
        ctx.current.screenMode = c.mode;
        OfferTheWindowSize(ctx);
        EXPECT_EQ(ctx.screenModes, c.offered) << c.mode;
    }
    ctx.screenModes = {"1024x768", "1920x1080"};
    ctx.current.screenMode = "1280x720";
    OfferTheWindowSize(ctx);
    PendFromCurrent(ctx);
    // Once offered, the size has a row of its own. Without that the lookup would fall back to row
    // 0 and show 1024x768.
    EXPECT_EQ(ctx.screenModes[ctx.pending.screenModeRow], ctx.pending.screenMode);
}

// A started game in a folder of its own: two languages, every asset, a window of 1280 x 720 on a
// 1920 x 1080 desktop that offers three window sizes.
class SettingsTest : public ::testing::Test {
protected:
    HeadlessRuntime rt;
    GameContext ctx{rt};
    fs::path dir;

    void SetUp() override {
        dir = testing::FreshTestDir("tk-settings");
        // The languages are files in a folder, while the pictures and sounds sit in one archive
        // file. Both have to exist before StartGameIn reads them.
        fs::create_directories(dir / "TinselkinLanguages.tkn");
        testing::WriteStoredArchive((dir / "TinselkinData.tkn").string(), testing::GameAssets());
        Language("de_DE", "Deutsch", "Spiel");
        Language("en_GB", "English", "Start");
        rt.displayModes = {{1024, 768}, {1280, 720}, {1920, 1080}};
        ctx.paths.gameDir = dir.string() + "/";
        // The settings the game starts with, from its own folder.
        ASSERT_TRUE(WriteSettingsFile(ctx.paths.gameDir, Settings{"en_GB", 1, kWindowed, "1280x720"}));
        ctx.random.Seed(4);
        ASSERT_TRUE(CreateLogFile(ctx.log, (dir / "log.txt").string(), "Tinselkin"));
        // Logging is on before the start because tests count the load lines that the start itself
        // writes.
        EnableLogging(ctx.log);
        ASSERT_TRUE(StartGameIn(ctx, {}));
        GoTo(ctx, GameState::MainMenu);
    }
    void TearDown() override {
        // The log is closed before its folder is removed, since Windows does not delete a file
        // that is still open.
        CloseLogFile(ctx.log);
        fs::remove_all(dir);
    }

    // Writes a language file with a UTF-8 byte order mark and CRLF line ends; binary mode keeps
    // those bytes as they are. Of the menu's words only the one for Start differs between
    // languages, so a change of language shows in that text and in the width of its sprite.
    void Language(const std::string& code, const std::string& name, const std::string& start) {
        std::ofstream(dir / "TinselkinLanguages.tkn" / (code + ".language"), std::ios::binary)
            << "\xEF\xBB\xBF[LANGUAGE FILE]\r\ntLangFileNAME=" << name << "\r\n[Menu]\r\ntMenuSTART=" << start
            << "\r\ntMenuOK=OK\r\ntMenuCANCEL=Cancel\r\n";
    }

    // Clicks just inside an entry's top left corner, because the edge itself does not answer.
    // Entries from kHitLanguagePrevious to kHitScreenModeNext are hit 1 pixel in from the left,
    // the others 2, so this relies on the order of those constants. The entry is read at each
    // click and follows a layout that has moved.
    void Click(int entry) {
        const MenuHitEntry& e = ctx.hits[entry];
        DispatchClick(ctx, e.x + 1 + (entry >= kHitLanguagePrevious && entry <= kHitScreenModeNext ? 0 : 1),
                      e.y + 2);
    }

    // Opens the settings screen from the main menu, as the player does.
    void Enter() {
        // Going back to the main menu first makes this work from any state, for example from a
        // game being played. The state is read only after ApplyRequestedState has carried out the
        // change.
        GoTo(ctx, GameState::MainMenu);
        EnterSettings(ctx);
        ApplyRequestedState(ctx);
        ASSERT_EQ(ctx.loop.state, GameState::Settings);
    }

    int LogLinesStartingWith(const std::string& prefix) {
        // Lines may still sit in the stream's buffer; without the flush the second stream would
        // not see them and the count would be too low.
        if (ctx.log.file) std::fflush(ctx.log.file);
        std::ifstream in(dir / "log.txt", std::ios::binary);
        int count = 0;
        // rfind with position 0 looks for the prefix at the start of the line only, and each match
        // adds 1.
        for (std::string line; std::getline(in, line);) count += line.rfind(prefix, 0) == 0;
        return count;
    }
};

TEST_F(SettingsTest, ArrowsStopAtTheEndsAndChangeOnlyThePendingValues) {
    Enter();
    EXPECT_EQ(ctx.pending.languageRow, 1);  // "English" comes after "Deutsch"
    Click(kHitLanguageNext);                // the last language: nothing
    EXPECT_EQ(ctx.pending.language, "en_GB");
    Click(kHitLanguagePrevious);
    EXPECT_EQ(ctx.pending.language, "de_DE");
    EXPECT_EQ(ctx.pending.languageRow, 0);
    Click(kHitLanguagePrevious);  // the first: nothing
    EXPECT_EQ(ctx.pending.languageRow, 0);

    Click(kHitMusicBox);
    EXPECT_EQ(ctx.pending.music, 0);
    EXPECT_EQ(rt.GetSoundStatus(kMusicSound), SoundStatus::Playing);  // until OK

    EXPECT_EQ(ctx.pending.screenModeRow, 1);
    // The first click goes from row 1 to row 2, the last of three sizes, and the second has
    // nowhere to go.
    Click(kHitScreenModeNext);
    EXPECT_EQ(ctx.pending.screenMode, "1920x1080");
    Click(kHitScreenModeNext);
    EXPECT_EQ(ctx.pending.screenModeRow, 2);
    // The choices run from full screen through window to borderless, so one click from the window
    // reaches the last of them.
    Click(kHitGameScreenNext);
    EXPECT_EQ(ctx.pending.gameScreen, kBorderless);
    Click(kHitGameScreenNext);
    EXPECT_EQ(ctx.pending.gameScreen, kBorderless);
    Click(kHitScreenModePrevious);  // the size is the desktop's away from a window
    EXPECT_EQ(ctx.pending.screenMode, "1920x1080");
    // Two clicks lead from borderless over the window to full screen; the third finds nothing
    // before it.
    Click(kHitGameScreenPrevious);
    Click(kHitGameScreenPrevious);
    EXPECT_EQ(ctx.pending.gameScreen, kFullScreen);
    Click(kHitGameScreenPrevious);
    EXPECT_EQ(ctx.pending.gameScreen, kFullScreen);

    // Nothing has been applied up to here, however many clicks came before.
    EXPECT_EQ(ctx.current.language, "en_GB");
    EXPECT_EQ(ctx.current.music, 1);
    EXPECT_EQ(ctx.loop.state, GameState::Settings);

    // Cancel has to undo the rows along with the values: the size row is back at 1, the place of
    // 1280x720.
    Click(kHitSettingsCancel);
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_EQ(ctx.pending.language, "en_GB");
    EXPECT_EQ(ctx.pending.gameScreen, kWindowed);
    EXPECT_EQ(ctx.pending.screenModeRow, 1);
    EXPECT_EQ(ctx.current.gameScreen, kWindowed);
}

// The Cards row offers the players' sets that fill a board, each with its pictures counted; a set
// of few pictures offers only the boards it fills, and the board chosen comes back with a set
// that fills it.
TEST_F(SettingsTest, ACardSetOffersTheBoardsItFillsAndTheChosenBoardComesBack) {
    // The files hold a single letter, so the sets are counted by their files and need no picture
    // that can be decoded.
    const auto set = [&](const std::string& name, int pictures) {
        fs::create_directories(dir / "Card sets" / name);
        for (int i = 0; i < pictures; ++i)
            std::ofstream(dir / "Card sets" / name / (std::to_string(i) + ".jpg")) << "x";
    };
    set("Few", 8);
    set("Many", 24);
    set("Tiny", 5);  // fills no board: not offered
    // The folders were made after the game had started, so the sets are found only if entering the
    // screen looks for them.
    Enter();
    ASSERT_EQ(ctx.cardSets.size(), 2u);
    EXPECT_EQ(ctx.cardSets[0].name, "Few");
    EXPECT_EQ(ctx.cardSets[0].pictures, 8);
    EXPECT_EQ(ctx.cardSets[1].name, "Many");
    EXPECT_EQ(ctx.pending.boardSize, kBoardLarge);

    // The large board has 48 cards and needs 24 different pictures. Eight fill only the small one,
    // so the board shown drops to that while the player's own choice is kept.
    Click(kHitCardsNext);
    EXPECT_EQ(ctx.pending.cardSet, "Few");
    EXPECT_EQ(ctx.pending.boardSize, kBoardSmall);
    Click(kHitBoardNext);  // the set fills no larger board
    EXPECT_EQ(ctx.pending.boardSize, kBoardSmall);
    Click(kHitCardsNext);
    EXPECT_EQ(ctx.pending.cardSet, "Many");
    EXPECT_EQ(ctx.pending.boardSize, kBoardLarge) << "the board chosen, back with a set that fills it";
    // This click is a choice by the player and replaces the large board as the one to come back
    // to, as the last two steps show: small with "Few", then medium again.
    Click(kHitBoardPrevious);
    EXPECT_EQ(ctx.pending.boardSize, kBoardMedium);
    Click(kHitCardsPrevious);
    EXPECT_EQ(ctx.pending.boardSize, kBoardSmall);
    Click(kHitCardsPrevious);
    EXPECT_EQ(ctx.pending.cardSet, "");
    EXPECT_EQ(ctx.pending.boardSize, kBoardMedium);
    Click(kHitCardsPrevious);  // the game's own cards are the first row
    EXPECT_EQ(ctx.pending.cardSetRow, 0);

    // OK applies the board the set can fill, not the larger one remembered behind it.
    Click(kHitCardsNext);
    Click(kHitSettingsOk);
    EXPECT_EQ(ctx.current.cardSet, "Few");
    EXPECT_EQ(ctx.current.boardSize, kBoardSmall);
}

TEST_F(SettingsTest, OnlyMusicOrOnlyLanguageReopensNothing) {
    // The start has already loaded the pictures once, so the count is compared with this one and
    // not with zero.
    const int picturesBefore = LogLinesStartingWith("Load asset (back.png)");
    Enter();
    Click(kHitMusicBox);
    Click(kHitSettingsOk);
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_EQ(ctx.current.music, 0);
    EXPECT_EQ(rt.GetSoundStatus(kMusicSound), SoundStatus::Stopped);

    // Measured before the language changes, because the new sprite takes the same slot.
    const int startWidth = rt.SpriteWidth(kSlotStart);
    Enter();
    Click(kHitLanguagePrevious);
    Click(kHitSettingsOk);
    EXPECT_EQ(ctx.current.language, "de_DE");
    EXPECT_EQ(Text(ctx, "tMenuSTART"), "Spiel");
    EXPECT_NE(rt.SpriteWidth(kSlotStart), startWidth);  // re-rendered and re-centred
    // The hit entry has to follow the new width, or clicks near the ends of the word would be
    // answered wrongly.
    EXPECT_EQ(ctx.hits[kHitStart].width, rt.SpriteWidth(kSlotStart));
    EXPECT_FALSE(ctx.loop.screenReopened);
    EXPECT_EQ(LogLinesStartingWith("Load asset (back.png)"), picturesBefore);
    // The game started in English, so the one line for German comes from this change.
    EXPECT_EQ(LogLinesStartingWith("Load language (de_DE):"), 1);
}

TEST_F(SettingsTest, NewWindowSizeReopensAndKeepsTheGame) {
    DealNewGame(ctx.board, ctx.loop, ctx.random);
    GoTo(ctx, GameState::Playing);
    // One card lies face up in the middle of a turn, a state that a new deal would wipe out.
    ctx.board.At(2, 3).state = CardState::FaceUp;
    ctx.board.turnedCount = 1;
    Enter();
    Click(kHitScreenModeNext);
    Click(kHitSettingsOk);
    EXPECT_TRUE(ctx.loop.screenReopened);
    // The reopened screen loaded every picture again, the splashes' logos among them: those go.
    EXPECT_FALSE(rt.SpriteExists(kSlotStudioLogo));
    EXPECT_FALSE(rt.SpriteExists(kSlotTitleLogo));
    EXPECT_EQ(ctx.current.screenMode, "1920x1080");
    EXPECT_EQ(ctx.screenWidth, 1920);
    EXPECT_EQ(rt.Screen().width, 1920);
    EXPECT_TRUE(rt.windowShown);
    // The cards are measured anew for the larger screen, while their states stay as they were.
    EXPECT_EQ(ctx.board.cardSize, 170);
    EXPECT_EQ(ctx.board.At(2, 3).state, CardState::FaceUp);
    EXPECT_TRUE(ctx.loop.gameInProgress);
    EXPECT_EQ(rt.SpriteWidth(kSlotOverlay), 1920);
    EXPECT_EQ(rt.SpriteWidth(kSlotBackground), 1920);
    // The item is centred on the new width, so the hit table was rebuilt along with the sprites.
    EXPECT_EQ(ctx.hits[kHitStart].x, (1920 - rt.SpriteWidth(kSlotStart)) / 2);
    // Once at the start and once for the reopened screen. The music does not depend on the screen
    // and is loaded only once.
    EXPECT_EQ(LogLinesStartingWith("Load asset (back.png)"), 2);
    EXPECT_EQ(LogLinesStartingWith("Load asset (music.ogg)"), 1);
    EXPECT_EQ(rt.GetSoundStatus(kMusicSound), SoundStatus::Playing);
    ctx.loop.state = GameState::MainMenu;
    EXPECT_TRUE(RunPass(ctx));
}

// One visit to the settings screen: the entries clicked in order before OK, then the settings, the
// screen width and the reopening expected afterwards.
struct GameScreenCase {
    const char* name;
    std::vector<int> clicks;
    int gameScreen;
    std::string screenMode;
    int width;
    bool reopened;
};

// Adds the parameter to the fixture, so that each case starts its own game in a new folder.
class GameScreenApplyTest : public SettingsTest, public ::testing::WithParamInterface<GameScreenCase> {};

TEST_P(GameScreenApplyTest, TakesThePickedSizeOnlyWhenItReopens) {
    const GameScreenCase& c = GetParam();
    Enter();
    for (int entry : c.clicks) Click(entry);
    Click(kHitSettingsOk);
    EXPECT_EQ(ctx.current.gameScreen, c.gameScreen);
    EXPECT_EQ(ctx.current.screenMode, c.screenMode);
    EXPECT_EQ(ctx.screenWidth, c.width);
    EXPECT_EQ(ctx.loop.screenReopened, c.reopened);
    EXPECT_EQ(rt.fullScreen, c.gameScreen == kFullScreen);
}

// In the second case the window mode goes away and comes back to where it began, but the size has
// moved to 1024x768, and that alone makes the screen reopen. The function at the end turns the
// case's name into part of the test's name, where GoogleTest takes only letters, digits and
// underscores and wants no name twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameScreenApplyTest,
    ::testing::Values(GameScreenCase{"SizeThenFullScreen",
                                     {kHitScreenModeNext, kHitGameScreenPrevious},
                                     kFullScreen,
                                     "1920x1080",
                                     1920,
                                     true},
                      GameScreenCase{"SizeAwayAndBack",
                                     {kHitScreenModePrevious, kHitGameScreenNext, kHitGameScreenPrevious},
                                     kWindowed,
                                     "1024x768",
                                     1024,
                                     true},
                      GameScreenCase{"NothingChanged", {}, kWindowed, "1280x720", 1280, false}),
    [](const ::testing::TestParamInfo<GameScreenCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, FromFullScreenBackToItBeforeOkLeavesTheScreenAlone) {
    Enter();
    // Full screen takes the desktop's width of 1920, while the window size in force stays
    // 1280x720. The second half of the test relies on the two being different.
    Click(kHitGameScreenPrevious);
    Click(kHitSettingsOk);
    ASSERT_TRUE(rt.fullScreen);
    ASSERT_EQ(ctx.screenWidth, 1920);
    rt.sleeps.clear();

    Enter();
    Click(kHitGameScreenNext);      // to a window,
    Click(kHitScreenModeNext);      // a size,
    Click(kHitGameScreenPrevious);  // and back to full screen
    // Drops the waits of the clicks so far, so that only the one after OK is left to compare.
    rt.sleeps.clear();
    Click(kHitSettingsOk);
    EXPECT_FALSE(ctx.loop.screenReopened);
    // The size picked on the way is dropped, because a screen that stays full screen does not use
    // it.
    EXPECT_EQ(ctx.current.screenMode, "1280x720");
    EXPECT_TRUE(rt.fullScreen);
    EXPECT_EQ(rt.sleeps, std::vector<int>{100});  // OK on a full screen waits after applying
}

TEST_F(SettingsTest, ScreenThatCannotReopenEndsTheRunWithoutSaving) {
    int saved = 0;
    // Stands in for the real saving and counts the calls, so a failed reopening can be shown to
    // leave the stored preferences alone.
    ctx.savePreferences = [&saved](GameContext&) { ++saved; };
    Enter();
    Click(kHitGameScreenNext);
    // Set only now, so that the opening during SetUp succeeds and the one caused by OK fails.
    rt.failScreen = true;
    // A copy, so the position is fixed before the events are queued.
    const MenuHitEntry ok = ctx.hits[kHitSettingsOk];
    // The close request waits behind the click in the same pass. Even so the failure is reported
    // in one message box and the runtime is released once.
    rt.QueueEventAt(WindowEventType::LeftClick, ok.x + 2, ok.y + 2);
    rt.QueueEvent(WindowEventType::CloseRequest);
    EXPECT_FALSE(RunPass(ctx));
    EXPECT_EQ(saved, 0);
    ASSERT_EQ(rt.messageBoxes.size(), 1u);
    EXPECT_EQ(rt.releases, 1);
    EXPECT_EQ(LogLinesStartingWith("Opening screen (Borderless):\t\tFAILED"), 1);
}

}  // namespace
}  // namespace tk
