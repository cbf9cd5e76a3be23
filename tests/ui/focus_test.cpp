#include "ui/focus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/frame_loop.h"
#include "app/preferences.h"
#include "app/screen_flow.h"
#include "app/startup.h"
#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "support/scratch_dir.h"
#include "support/test_archive.h"
#include "ui/main_menu.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// A started game in a folder of its own, in a small window (each pass composes every pixel), played only
// through the runtime's keys and pad buttons: each script letter is one press, read by the next pass.
//   U D L R  the arrows     T  Tab     t  Shift+Tab     E  Return     K  the keypad's Enter
//   u d l r  the pad's D-pad           A  the pad's A   B  the pad's B  S  the pad's Start
class FocusTest : public ::testing::Test {
protected:
    HeadlessRuntime rt;
    GameContext ctx{rt};
    fs::path dir;

    void SetUp() override {
        dir = testing::FreshTestDir("tk-focus");
        fs::create_directories(dir / "TinselkinLanguages.tkn");
        testing::WriteStoredArchive((dir / "TinselkinData.tkn").string(), testing::GameAssets());
        std::ofstream(dir / "TinselkinLanguages.tkn" / "en_GB.language", std::ios::binary)
            << "\xEF\xBB\xBF[LANGUAGE FILE]\r\ntLangFileNAME=English\r\n[Menu]\r\ntMenuSTART=Start\r\n"
               "tMenuCONTINUE=Continue\r\ntMenuSETTINGS=Settings\r\ntMenuCREDITS=Credits\r\ntMenuQUIT="
               "Quit\r\n"
               "tMenuOK=OK\r\ntMenuCANCEL=Cancel\r\ntMenuYES=Yes\r\ntMenuNO=No\r\n";
        rt.displayModes = {{640, 360}, {1024, 576}, {1280, 720}, {1920, 1080}};
        ctx.paths.gameDir = dir.string() + "/";
        ASSERT_TRUE(WriteSettingsFile(ctx.paths.gameDir, Settings{"en_GB", 1, kWindowed, "640x360"}));
        ctx.random.Seed(11);
        ASSERT_TRUE(StartGameIn(ctx, {}));
        GoTo(ctx, GameState::MainMenu);
        ASSERT_TRUE(RunPass(ctx));
        // The ring shown, as after a first focus key: the tests are of where the keys move it.
        ctx.focus.shown = true;
    }
    void TearDown() override { fs::remove_all(dir); }

    // One pass per press; false once the game has quit.
    bool Play(const std::string& script) {
        for (const char c : script) {
            switch (c) {
                case 'U':
                    rt.PressFocusKey(ScanCode::Up);
                    break;
                case 'D':
                    rt.PressFocusKey(ScanCode::Down);
                    break;
                case 'L':
                    rt.PressFocusKey(ScanCode::Left);
                    break;
                case 'R':
                    rt.PressFocusKey(ScanCode::Right);
                    break;
                case 'T':
                    rt.PressFocusKey(ScanCode::Tab);
                    break;
                case 't':
                    rt.PressFocusKey(ScanCode::Tab, true);
                    break;
                case 'E':
                    rt.PressFocusKey(ScanCode::Return);
                    break;
                case 'K':
                    rt.PressFocusKey(ScanCode::KeypadEnter);
                    break;
                case 'u':
                    rt.PressPad(PadButton::Up);
                    break;
                case 'd':
                    rt.PressPad(PadButton::Down);
                    break;
                case 'l':
                    rt.PressPad(PadButton::Left);
                    break;
                case 'r':
                    rt.PressPad(PadButton::Right);
                    break;
                case 'A':
                    rt.PressPad(PadButton::A);
                    break;
                case 'B':
                    rt.PressPad(PadButton::B);
                    break;
                case 'S':
                    rt.PressPad(PadButton::Start);
                    break;
                default:
                    ADD_FAILURE() << "no press '" << c << "'";
                    break;
            }
            if (!RunPass(ctx)) return false;
        }
        return true;
    }

    // The hit entry of the focused item, the way the screen names its items, as the next pass
    // will draw it.
    int FocusedHit() {
        const FocusItems items = CurrentFocusItems(ctx);
        if (ctx.focus.item < 0 || ctx.focus.item >= static_cast<int>(items.size())) return -100;
        return items[ctx.focus.item].hit;
    }

    // Passes until the turned pair is settled (turned back, or faded and gone).
    void Settle() {
        for (int pass = 0; pass < 200 && ctx.board.turnedCount != 0; ++pass) ASSERT_TRUE(RunPass(ctx));
        ASSERT_EQ(ctx.board.turnedCount, 0);
    }

    // Arrow presses from one place to another.
    static std::string Path(int fromColumn, int fromRow, int column, int row) {
        std::string path;
        for (int c = fromColumn; c < column; ++c) path += 'R';
        for (int c = fromColumn; c > column; --c) path += 'L';
        for (int r = fromRow; r < row; ++r) path += 'D';
        for (int r = fromRow; r > row; --r) path += 'U';
        return path;
    }
    std::string PathTo(int column, int row) const {
        return Path(ctx.focus.place.column, ctx.focus.place.row, column, row);
    }

    int RingDraws() const {
        int count = 0;
        for (const DrawCall& d : rt.draws)
            count += d.slot >= kSlotFocusTopLeft && d.slot <= kSlotFocusBottomRight;
        return count;
    }
};

// How each menu screen's focus starts and moves: arrows stop at the ends, Tab goes round, greyed
// items are passed over.
TEST_F(FocusTest, MovesOnEveryMenuScreen) {
    struct Case {
        const char* name;
        GameState from;  // the screen shown before
        GameState screen;
        bool inProgress;
        int gameScreen;
        const char* keys;
        int focused;  // the hit entry at the end
    };
    const Case cases[] = {
        {"menu starts on Start", GameState::WellDone, GameState::MainMenu, false, kWindowed, "", kHitStart},
        {"greyed Continue passed", GameState::WellDone, GameState::MainMenu, false, kWindowed, "D",
         kHitSettings},
        {"down stops at Quit", GameState::WellDone, GameState::MainMenu, false, kWindowed, "DDDDDD",
         kHitQuit},
        {"up stops at Start", GameState::WellDone, GameState::MainMenu, false, kWindowed, "DDUUUU",
         kHitStart},
        {"right and left step too", GameState::WellDone, GameState::MainMenu, true, kWindowed, "RRL",
         kHitContinue},
        {"tab goes round", GameState::WellDone, GameState::MainMenu, false, kWindowed, "TTTT", kHitStart},
        {"shift-tab goes round", GameState::WellDone, GameState::MainMenu, false, kWindowed, "t", kHitQuit},
        {"pad steps", GameState::WellDone, GameState::MainMenu, false, kWindowed, "dd", kHitCredits},
        {"from the board: Continue", GameState::Playing, GameState::MainMenu, true, kWindowed, "",
         kHitContinue},
        // Back on the menu, on the item the player came from.
        {"back from the settings", GameState::Settings, GameState::MainMenu, true, kWindowed, "",
         kHitSettings},
        {"back from the credits", GameState::Credits, GameState::MainMenu, false, kWindowed, "", kHitCredits},
        {"back from the quit prompt", GameState::QuitPrompt, GameState::MainMenu, false, kWindowed, "",
         kHitQuit},
        {"back from the new-game prompt", GameState::NewGamePrompt, GameState::MainMenu, true, kWindowed, "",
         kHitStart},
        // A prompt starts on the answer that loses nothing.
        {"new-game prompt", GameState::MainMenu, GameState::NewGamePrompt, true, kWindowed, "", kHitNo},
        {"prompt's No stays", GameState::MainMenu, GameState::NewGamePrompt, true, kWindowed, "RR", kHitNo},
        {"prompt's tab round", GameState::MainMenu, GameState::QuitPrompt, false, kWindowed, "T", kHitYes},
        {"quit prompt", GameState::MainMenu, GameState::QuitPrompt, false, kWindowed, "", kHitNo},
        {"quit prompt up", GameState::MainMenu, GameState::QuitPrompt, false, kWindowed, "DU", kHitYes},
        {"credits' one OK", GameState::MainMenu, GameState::Credits, false, kWindowed, "DRTt", kHitCreditsOk},
        // One language to choose: its row cannot change, and the focus passes it.
        {"settings start", GameState::MainMenu, GameState::Settings, false, kWindowed, "", kHitMusicBox},
        {"settings rows", GameState::MainMenu, GameState::Settings, false, kWindowed, "D", kHitEffectsBox},
        {"window size row", GameState::MainMenu, GameState::Settings, false, kWindowed, "DDD",
         kHitScreenModePrevious},
        {"greyed size row passed", GameState::MainMenu, GameState::Settings, false, kBorderless, "DDD",
         kHitBoardPrevious},
        {"the game's rows", GameState::MainMenu, GameState::Settings, false, kWindowed, "DDDDDD",
         kHitOpponentPrevious},
        // No card sets: the cards' row cannot change either.
        {"from the computer to OK", GameState::MainMenu, GameState::Settings, false, kWindowed, "DDDDDDD",
         kHitSettingsOk},
        {"OK to Cancel", GameState::MainMenu, GameState::Settings, false, kWindowed, "DDDDDDDR",
         kHitSettingsCancel},
        {"down stops at Cancel", GameState::MainMenu, GameState::Settings, false, kWindowed, "DDDDDDDDDD",
         kHitSettingsCancel},
        {"Cancel back to OK", GameState::MainMenu, GameState::Settings, false, kWindowed, "DDDDDDDDDL",
         kHitSettingsOk},
        {"tab round settings", GameState::MainMenu, GameState::Settings, false, kBorderless, "TTTTTTTT",
         kHitMusicBox},
        {"well done's picture", GameState::Playing, GameState::WellDone, false, kWindowed, "DRT", kNoHit},
    };
    for (const Case& c : cases) {
        ctx.loop.gameInProgress = c.inProgress;
        GoTo(ctx, c.from);
        ASSERT_TRUE(RunPass(ctx)) << c.name;
        GoTo(ctx, c.screen);
        if (c.screen == GameState::Settings) ctx.pending.gameScreen = c.gameScreen;
        ASSERT_TRUE(RunPass(ctx)) << c.name;
        ASSERT_TRUE(Play(c.keys)) << c.name;
        EXPECT_EQ(ctx.loop.state, c.screen) << c.name;
        EXPECT_EQ(FocusedHit(), c.focused) << c.name;
    }
}

// Return (or Enter, or A) does what a click on the focused item does, and nothing where a click
// would do nothing.
TEST_F(FocusTest, ReturnActsAsAClickOnTheFocusedItem) {
    struct Case {
        const char* name;
        GameState screen;
        bool inProgress;
        const char* keys;
        GameState to;
        bool quits;
    };
    const Case cases[] = {
        {"Start deals", GameState::MainMenu, false, "E", GameState::Playing, false},
        {"Start asks over a game", GameState::MainMenu, true, "K", GameState::NewGamePrompt, false},
        {"Settings", GameState::MainMenu, false, "DA", GameState::Settings, false},
        {"Credits", GameState::MainMenu, false, "DDE", GameState::Credits, false},
        {"Quit asks", GameState::MainMenu, false, "tE", GameState::QuitPrompt, false},
        {"No goes back", GameState::QuitPrompt, false, "RE", GameState::MainMenu, false},
        {"No by Return", GameState::NewGamePrompt, true, "E", GameState::MainMenu, false},
        {"Yes deals anew", GameState::NewGamePrompt, true, "LE", GameState::Playing, false},
        {"credits' OK", GameState::Credits, false, "E", GameState::MainMenu, false},
        {"well done dismissed", GameState::WellDone, false, "A", GameState::MainMenu, false},
        {"settings' Cancel", GameState::Settings, false, "tE", GameState::MainMenu, false},
        {"settings' OK", GameState::Settings, false, "DDDDDDDE", GameState::MainMenu, false},
        {"a row with arrows: nothing", GameState::Settings, false, "DDE", GameState::Settings, false},
        {"Yes quits", GameState::QuitPrompt, false, "LE", GameState::QuitPrompt, true},  // stays last
    };
    for (const Case& c : cases) {
        GoTo(ctx, GameState::WellDone);
        ctx.loop.gameInProgress = c.inProgress;
        ASSERT_TRUE(RunPass(ctx)) << c.name;
        GoTo(ctx, c.screen);
        ctx.board.cardsLeft = 20;
        EXPECT_EQ(Play(c.keys), !c.quits) << c.name;
        EXPECT_EQ(ctx.loop.quitRequested, c.quits) << c.name;
        if (c.quits) return;  // the runtime is released: the last case
        EXPECT_EQ(ctx.loop.state, c.to) << c.name;
        // Only a deal fills the board again.
        EXPECT_EQ(ctx.board.cardsLeft, c.to == GameState::Playing ? 48 : 20) << c.name;
    }
}

TEST_F(FocusTest, SettingsRowsChangeWithLeftAndRightAsTheirArrowsDo) {
    GoTo(ctx, GameState::MainMenu);
    ASSERT_TRUE(Play("DE"));  // Settings
    ASSERT_EQ(ctx.loop.state, GameState::Settings);
    ASSERT_TRUE(Play("RL"));  // one language: its arrows do nothing
    EXPECT_EQ(ctx.pending.language, "en_GB");
    EXPECT_EQ(ctx.pending.languageRow, 0);
    ASSERT_TRUE(Play("E"));  // the music box, the first row that can change, ticks off
    EXPECT_EQ(ctx.pending.music, 0);
    ASSERT_TRUE(Play("LR"));  // the box has no arrows
    EXPECT_EQ(ctx.pending.music, 0);
    ASSERT_GT(ctx.screenModes.size(), 1u);
    ASSERT_TRUE(Play("DDDLLLLLL"));  // past the sounds and the display mode: the window size, to the first
    EXPECT_EQ(ctx.pending.screenModeRow, 0);
    ASSERT_TRUE(Play("RRRRRR"));  // and at the last
    EXPECT_EQ(ctx.pending.screenModeRow, static_cast<int>(ctx.screenModes.size()) - 1);
    ASSERT_TRUE(Play("UR"));  // the game screen, one to the right: borderless
    EXPECT_EQ(ctx.pending.gameScreen, kBorderless);
    // The size row is greyed now: Down passes it for the game's rows, then OK; Cancel drops it all.
    ASSERT_TRUE(Play("DDDDRE"));
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_EQ(ctx.current.music, 1);
    EXPECT_EQ(ctx.current.gameScreen, kWindowed);
    ASSERT_TRUE(Play("E"));  // Settings again: the menu's focus came back on it
    ASSERT_EQ(ctx.loop.state, GameState::Settings);
    // Music off; the 6 x 4 board (one left of the last), two people, the hard computer (the right
    // arrow stops at it); OK.
    ASSERT_TRUE(Play("EDDDDLDRDRRRRDE"));
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_EQ(ctx.current.music, 0);
    EXPECT_EQ(ctx.current.boardSize, kBoardMedium);
    EXPECT_EQ(ctx.current.people, 2);
    EXPECT_EQ(ctx.current.opponent, kOpponentHard);
}

TEST_F(FocusTest, BoardPlacesStopAtTheEdgesAndReturnTurnsOnlyAFaceDownCard) {
    ASSERT_TRUE(Play("E"));  // Start: a deal, focused on the top-left place
    ASSERT_EQ(ctx.loop.state, GameState::Playing);
    struct Case {
        const char* keys;
        int column, row;
    };
    const Case moves[] = {{"", 0, 0},         {"LU", 0, 0},  {"R", 1, 0},    {"RRRRRRRRR", 7, 0},
                          {"DDDDDDDD", 7, 5}, {"LLD", 5, 5}, {"uuul", 4, 2}, {"Tt", 4, 2}};
    for (const Case& m : moves) {
        ASSERT_TRUE(Play(m.keys)) << m.keys;
        EXPECT_EQ(ctx.focus.place.column, m.column) << m.keys;
        EXPECT_EQ(ctx.focus.place.row, m.row) << m.keys;
    }
    ASSERT_TRUE(Play("E"));
    EXPECT_EQ(ctx.board.At(4, 2).state, CardState::FaceUp);
    ASSERT_TRUE(Play("E"));  // the same card again: nothing
    EXPECT_EQ(ctx.board.turnedCount, 1);
    // A place whose pair is gone: the focus lands there, and Return does nothing.
    ctx.board.At(5, 2).state = CardState::Removed;
    ASSERT_TRUE(Play("RE"));
    EXPECT_EQ(ctx.focus.place.column, 5);
    EXPECT_EQ(ctx.board.turnedCount, 1);

    // The menu over the board and back: the focus is where it was. A new deal starts top-left.
    ASSERT_TRUE(Play("B"));
    ASSERT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_EQ(FocusedHit(), kHitContinue);
    ASSERT_TRUE(Play("E"));
    ASSERT_EQ(ctx.loop.state, GameState::Playing);
    EXPECT_EQ(ctx.focus.place.column, 5);
    EXPECT_EQ(ctx.focus.place.row, 2);
    ASSERT_TRUE(Play("S"));  // Start opens the menu from the board
    ASSERT_EQ(ctx.loop.state, GameState::MainMenu);
    ASSERT_TRUE(Play("S"));  // and nothing on the menu
    ASSERT_EQ(ctx.loop.state, GameState::MainMenu);
    ASSERT_TRUE(Play("UELE"));  // Start, and Yes (left of No, where the prompt starts) to a new game
    ASSERT_EQ(ctx.loop.state, GameState::Playing);
    EXPECT_EQ(ctx.focus.place.column, 0);
    EXPECT_EQ(ctx.focus.place.row, 0);
    EXPECT_EQ(ctx.board.turnedCount, 0);
}

// From the main menu, a whole game by the arrows and Return alone: each pair found from the
// deal (the test knows it, as a player with a perfect memory would), every place visited by the
// arrows, a wrong pair on the way, to the well-done screen and back to the menu.
TEST_F(FocusTest, AWholeGameWonWithTheKeysAlone) {
    ASSERT_TRUE(Play("E"));
    ASSERT_EQ(ctx.loop.state, GameState::Playing);
    const Board dealt = ctx.board;
    // A wrong pair first: the top-left card and the first one that differs from it.
    int other = 1;
    while (dealt.At(other % kColumns, other / kColumns).picture == dealt.At(0, 0).picture) ++other;
    ASSERT_TRUE(Play("E"));
    ASSERT_TRUE(Play(PathTo(other % kColumns, other / kColumns) + "E"));
    EXPECT_EQ(ctx.board.turnedCount, 2);
    Settle();
    EXPECT_EQ(ctx.board.cardsLeft, kCardCount);
    for (int first = 0; first < kCardCount; ++first) {
        const int column = first % kColumns, row = first / kColumns;
        if (ctx.board.At(column, row).state == CardState::Removed) continue;
        int second = first + 1;
        while (dealt.At(second % kColumns, second / kColumns).picture != dealt.At(column, row).picture)
            ++second;
        ASSERT_TRUE(
            Play(PathTo(column, row) + "E" + Path(column, row, second % kColumns, second / kColumns) + "E"));
        Settle();
    }
    EXPECT_EQ(ctx.board.cardsLeft, 0);
    ASSERT_EQ(ctx.loop.state, GameState::WellDone);
    EXPECT_FALSE(ctx.loop.gameInProgress);
    // The ring round the picture stays clear of the result's first line under it.
    rt.ClearDraws();
    ASSERT_TRUE(RunPass(ctx));
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(FocusRectangle(ctx, x, y, width, height));
    const auto moves = std::find_if(rt.draws.begin(), rt.draws.end(),
                                    [](const DrawCall& d) { return d.slot == kSlotResultMoves; });
    ASSERT_NE(moves, rt.draws.end());
    EXPECT_LT(y + height + kFocusMargin, moves->y);
    ASSERT_TRUE(Play("E"));
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_EQ(FocusedHit(), kHitStart);
}

// The ring: not drawn for a player who never presses a focus key, drawn round the focused thing
// from the first press, and gone when the mouse moves.
TEST_F(FocusTest, RingShowsFromTheFirstFocusKeyUntilTheMouseMoves) {
    ctx.focus.shown = false;  // a player who has not pressed a focus key yet
    rt.ClearDraws();
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(RingDraws(), 0);
    rt.PressKey(ScanCode::M);  // an old key shows nothing
    ASSERT_TRUE(RunPass(ctx));
    rt.ClearDraws();
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(RingDraws(), 0);

    // The first arrow shows the ring where the focus starts, and moves nothing; the next moves it.
    ASSERT_TRUE(Play("D"));
    EXPECT_EQ(FocusedHit(), kHitStart);
    rt.ClearDraws();
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(RingDraws(), 8);
    ASSERT_TRUE(Play("D"));
    rt.ClearDraws();
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(RingDraws(), 8);
    // Round the focused item: its corner pieces just outside its rectangle, drawn last.
    const FocusItem settings = CurrentFocusItems(ctx)[ctx.focus.item];
    ASSERT_EQ(settings.hit, kHitSettings);
    const DrawCall& topLeft = rt.draws[rt.draws.size() - 4];
    EXPECT_EQ(topLeft.slot, kSlotFocusTopLeft);
    EXPECT_EQ(topLeft.x, settings.x - kFocusMargin);
    EXPECT_EQ(topLeft.y, settings.y - kFocusMargin);
    const DrawCall& bottomRight = rt.draws.back();
    EXPECT_EQ(bottomRight.x + bottomRight.width, settings.x + settings.width + kFocusMargin);
    EXPECT_EQ(bottomRight.y + bottomRight.height, settings.y + settings.height + kFocusMargin);

    rt.MoveMouse();
    ASSERT_TRUE(RunPass(ctx));
    rt.ClearDraws();
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(RingDraws(), 0);

    // On the board, round the focused place, an empty one too. The first Up shows the ring again.
    ASSERT_TRUE(Play("UUE"));
    ASSERT_TRUE(Play("R"));
    ctx.board.At(1, 0).state = CardState::Removed;
    rt.ClearDraws();
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(RingDraws(), 8);
    const DrawCall& corner = rt.draws[rt.draws.size() - 4];
    EXPECT_EQ(corner.x, ctx.board.At(1, 0).x - kFocusMargin);
    // The top row's ring stays inside the screen, its outer edge 3 pixels below the top.
    ASSERT_LT(ctx.board.At(1, 0).y - kFocusMargin, 3);
    EXPECT_EQ(corner.y, 3);
}

// In full screen a click on a menu waits so that a held button is one click; a key is one press.
TEST_F(FocusTest, KeysNeverWaitInFullScreen) {
    ctx.current.gameScreen = kFullScreen;
    GoTo(ctx, GameState::Credits);
    ASSERT_TRUE(Play("E"));
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    ASSERT_TRUE(Play("EE"));  // the focus back on Credits: Credits and its OK again
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_TRUE(rt.sleeps.empty());
    // The settings' OK, which applies them, neither.
    GoTo(ctx, GameState::Settings);
    ASSERT_TRUE(Play("DDDDDDE"));  // the size row greyed in full screen, the cards' of one choice
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_TRUE(rt.sleeps.empty());
    // A click on the same OK does wait.
    GoTo(ctx, GameState::Credits);
    const MenuHitEntry& ok = ctx.hits[kHitCreditsOk];
    DispatchClick(ctx, ok.x + ok.width / 2, ok.y + 10);
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_EQ(rt.sleeps, std::vector<int>{kHeldClickSleepMs});
}

}  // namespace
}  // namespace tk
