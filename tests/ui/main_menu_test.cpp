/*
 * Drives the main menu, its two prompts and the credits by clicking at screen positions and
 * reading the state that results. The fixture fills the hit table by hand instead of building a
 * screen, so each position can be worked out from the numbers in SetUp. A test puts the loop into
 * a state, clicks through DispatchClick, then checks the state together with what the click may
 * have touched: the board, the pending settings or the sleeps the headless runtime recorded.
 * Changes carry over from one click to the next within a test, so tests set the state again where
 * a click needs it.
 */
#include "ui/main_menu.h"

#include <gtest/gtest.h>

#include "app/frame_loop.h"
#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"

namespace tk {
namespace {

// The menu of a 1280 x 720 screen with a 600 x 620 panel: MenuTop is 50. Items 200 wide.
constexpr int kTop = 50;

class MainMenuTest : public ::testing::Test {
protected:
    // Declared before ctx, which is built on it: members are destroyed in reverse order, so the
    // runtime outlives the context.
    HeadlessRuntime rt;
    GameContext ctx{rt};

    void SetUp() override {
        ctx.random.Seed(8);
        // In a window a click is not followed by the wait that full screen adds; the last test
        // switches this over.
        ctx.current.gameScreen = kWindowed;
        const int items[] = {kSlotStart, kSlotContinue, kSlotSettings, kSlotCredits, kSlotQuit};
        const int rows[] = {150, 230, 310, 390, 480};
        // The loop counter doubles as the hit index, so kHitStart, kHitContinue, kHitSettings,
        // kHitCredits and kHitQuit have to be 0 to 4 in this order. The entry is given a slot, a
        // left edge, a top and a width: Start covers x 540 to 740 from y 200 down.
        for (int i = 0; i < 5; ++i) ctx.hits[i] = {items[i], 540, kTop + rows[i], 200};
        ctx.hits[kHitCreditsOk] = {kSlotOk, 600, kTop + 540, 80};
        ctx.hits[kHitYes] = {kSlotYes, 390, kTop + 300, 90};
        ctx.hits[kHitNo] = {kSlotNo, 800, kTop + 300, 70};
        // The board is filled and laid out because Start, and the Yes of the new game prompt, deal
        // onto it.
        FillBoard(ctx.board);
        ComputeBoardGeometry(ctx.board, 1280, 720);
        PlaceCards(ctx.board);
        ctx.loop.state = GameState::MainMenu;
    }

    // A click in the middle of an item's row.
    void ClickItem(int index, int height) {
        // The height comes from the caller: 80 for a menu item, 40 for a button. Start with 80 is
        // clicked at (640, 240).
        const MenuHitEntry& e = ctx.hits[index];
        DispatchClick(ctx, e.x + e.width / 2, e.y + height / 2);
    }
};

TEST_F(MainMenuTest, EveryItemWithAndWithoutAGameInProgress) {
    struct Case {
        int item;
        bool inProgress;
        GameState to;
    };
    const Case cases[] = {
        {kHitStart, false, GameState::Playing},     {kHitStart, true, GameState::NewGamePrompt},
        {kHitContinue, true, GameState::Playing},   {kHitContinue, false, GameState::MainMenu},
        {kHitSettings, false, GameState::Settings}, {kHitCredits, true, GameState::Credits},
        {kHitQuit, false, GameState::QuitPrompt},
    };
    for (const Case& c : cases) {
        ctx.loop.state = GameState::MainMenu;
        ctx.loop.gameInProgress = c.inProgress;
        // 20 is no full deal, so the count tells whether the click dealt: a fresh start brings it
        // to 48.
        ctx.board.cardsLeft = 20;
        ClickItem(c.item, 80);
        EXPECT_EQ(ctx.loop.state, c.to) << c.item << " " << c.inProgress;
        // Only a fresh start deals: the game in progress is kept otherwise.
        EXPECT_EQ(ctx.board.cardsLeft, c.item == kHitStart && !c.inProgress ? 48 : 20) << c.item;
        // The Quit item only opens its prompt; it takes the prompt's Yes to ask for the end of the
        // run.
        EXPECT_FALSE(ctx.loop.quitRequested);
    }
    EXPECT_TRUE(rt.sleeps.empty());  // no waits in a window
}

TEST_F(MainMenuTest, ClicksBetweenItemsAndOnTheirEdgesDoNothing) {
    const int x = 640;
    // Edges belong to no item. With rows 80 high, 470 is the bottom of Credits and 480 the top of
    // Quit, with 475 in the gap between; 230 is both the bottom of Start and the top of Continue,
    // 150 the top of Start and 560 the bottom of Quit.
    for (const int y : {kTop + 470, kTop + 475, kTop + 480, kTop + 230, kTop + 150, kTop + 560}) {
        ctx.loop.state = GameState::MainMenu;
        DispatchClick(ctx, x, y);
        EXPECT_EQ(ctx.loop.state, GameState::MainMenu) << y;
    }
    DispatchClick(ctx, 540, kTop + 180);  // the left edge of start
    DispatchClick(ctx, 740, kTop + 180);  // its right edge
    DispatchClick(ctx, 500, kTop + 180);  // beside it
    DispatchClick(ctx, -1, -1);           // the pointer outside the window
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_FALSE(ctx.loop.gameInProgress);
}

TEST_F(MainMenuTest, SettingsStartFromTheSettingsInForce) {
    ctx.languages = {{"de_DE", "Deutsch"}, {"en_GB", "English"}};
    ctx.screenModes = {"1024x768", "1280x720", "1920x1080"};
    ctx.current = {"en_GB", 0, kWindowed, "1920x1080"};
    // Each field differs from the settings in force, so one that is not taken over on entry shows
    // up below.
    ctx.pending = {"de_DE", 1, kFullScreen, "1024x768", 0, 0};
    ClickItem(kHitSettings, 80);
    EXPECT_EQ(ctx.loop.state, GameState::Settings);
    EXPECT_EQ(ctx.pending.language, "en_GB");
    EXPECT_EQ(ctx.pending.music, 0);
    EXPECT_EQ(ctx.pending.gameScreen, kWindowed);
    EXPECT_EQ(ctx.pending.screenMode, "1920x1080");
    EXPECT_EQ(ctx.pending.languageRow, 1);
    EXPECT_EQ(ctx.pending.screenModeRow, 2);

    ctx.current.screenMode = "800x600";  // not offered: the first row
    ctx.current.language = "xx_XX";
    ctx.loop.state = GameState::MainMenu;
    ClickItem(kHitSettings, 80);
    EXPECT_EQ(ctx.pending.languageRow, 0);
    EXPECT_EQ(ctx.pending.screenModeRow, 0);
}

TEST_F(MainMenuTest, PromptsAnswerYesAndNo) {
    ctx.loop.gameInProgress = true;
    ctx.board.cardsLeft = 12;
    ctx.loop.state = GameState::NewGamePrompt;
    // Yes ends at x 480 and No begins at 800. The y is inside the buttons' row, so only the x
    // keeps this click from answering.
    DispatchClick(ctx, 640, kTop + 320);  // between the buttons
    EXPECT_EQ(ctx.loop.state, GameState::NewGamePrompt);
    ClickItem(kHitNo, 40);
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_EQ(ctx.board.cardsLeft, 12);
    ctx.loop.state = GameState::NewGamePrompt;
    ClickItem(kHitYes, 40);
    EXPECT_EQ(ctx.loop.state, GameState::Playing);
    EXPECT_EQ(ctx.board.cardsLeft, 48);

    ctx.loop.state = GameState::QuitPrompt;
    ClickItem(kHitNo, 40);
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_FALSE(ctx.loop.quitRequested);
    ctx.loop.state = GameState::QuitPrompt;
    ClickItem(kHitYes, 40);
    EXPECT_TRUE(ctx.loop.quitRequested);
}

TEST_F(MainMenuTest, CreditsLeaveOnlyThroughOk) {
    ctx.loop.state = GameState::Credits;
    const MenuHitEntry ok = ctx.hits[kHitCreditsOk];
    // The first four points lie exactly on the left, right, top and bottom edges of a button 80
    // wide and 40 high; the last is far above it.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{ok.x, ok.y + 5},
                                                               {ok.x + ok.width, ok.y + 5},
                                                               {ok.x + 5, ok.y},
                                                               {ok.x + 5, ok.y + 40},
                                                               {640, kTop + 150}}) {
        DispatchClick(ctx, x, y);
        EXPECT_EQ(ctx.loop.state, GameState::Credits) << x << "," << y;
    }
    ClickItem(kHitCreditsOk, 40);
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
}

TEST_F(MainMenuTest, FullScreenWaitsAfterEachHeldClick) {
    ctx.current.gameScreen = kFullScreen;
    struct Case {
        GameState state;
        int item;
        int height;
        int sleeps;
    };
    // The order counts: the Continue row needs that no game is in progress, and the Yes of the new
    // game prompt further down starts one. The item -1 stands for a click at (10, 10), which hits
    // nothing.
    const Case cases[] = {
        {GameState::MainMenu, kHitContinue, 80, 0},  // the grey continue item is no choice: no wait
        {GameState::MainMenu, kHitCredits, 80, 1},
        {GameState::NewGamePrompt, kHitYes, 40, 1},
        {GameState::NewGamePrompt, kHitNo, 40, 1},
        {GameState::QuitPrompt, kHitNo, 40, 1},
        {GameState::QuitPrompt, kHitYes, 40, 0},
        {GameState::Credits, kHitCreditsOk, 40, 1},
        {GameState::MainMenu, -1, 0, 0},
    };
    for (const Case& c : cases) {
        // The runtime keeps adding to this list, so it is emptied to count the waits of one case
        // alone.
        rt.sleeps.clear();
        ctx.loop.state = c.state;
        if (c.item >= 0)
            ClickItem(c.item, c.height);
        else
            DispatchClick(ctx, 10, 10);
        EXPECT_EQ(rt.sleeps.size(), static_cast<std::size_t>(c.sleeps))
            << static_cast<int>(c.state) << " " << c.item;
        if (c.sleeps) {
            EXPECT_EQ(rt.sleeps[0], 100);
        }
    }
}

}  // namespace
}  // namespace tk
